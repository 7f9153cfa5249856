// The reference linear evaluator: a fixed linear function of 122 input units,
// with one weight table for contact positions and one for races. Scores are
// seen from side X: higher is better for X.
#pragma once

#include <cstdint>

#include "rules/types.hpp"

constexpr int REFERENCE_INPUTS = 122;

// ---- Weight tables, indexed by input unit ----
// Units 5g .. 5g + 4 describe point 24 - g as side X sees it: a single O
// checker, a single X checker, two or more X checkers, exactly three, and half
// of the X checkers beyond the third. Unit 120 is half of O's checkers on the
// bar, unit 121 X's borne-off checkers / 15.

// For positions in which the sides are still in contact.
inline constexpr float CONTACT_WEIGHTS[REFERENCE_INPUTS] = {
    0.25696f,  -0.66937f, -1.66135f, -2.02487f, -2.53398f,  // point 24
    -0.16092f, -1.11725f, -1.06654f, -0.92830f, -1.99558f,  // point 23
    -1.10388f, -0.80802f, 0.09856f,  -0.62086f, -1.27999f,  // point 22
    -0.59220f, -0.73667f, 0.89032f,  -0.38933f, -1.59847f,  // point 21
    -1.50197f, -0.60966f, 1.56166f,  -0.47389f, -1.80390f,  // point 20
    -0.83425f, -0.97741f, -1.41371f, 0.24500f,  0.10970f,   // point 19
    -1.36476f, -1.05572f, 1.15420f,  0.11069f,  -0.38319f,  // point 18
    -0.74816f, -0.59244f, 0.81116f,  -0.39511f, 0.11424f,   // point 17
    -0.73169f, -0.56074f, 1.09792f,  0.15977f,  0.13786f,   // point 16
    -1.18435f, -0.43363f, 1.06169f,  -0.21329f, 0.04798f,   // point 15
    -0.94373f, -0.22982f, 1.22737f,  -0.13099f, -0.06295f,  // point 14
    -0.75882f, -0.13658f, 1.78389f,  0.30416f,  0.36797f,   // point 13
    -0.69851f, 0.13003f,  1.23070f,  0.40868f,  -0.21081f,  // point 12
    -0.64073f, 0.31061f,  1.59554f,  0.65718f,  0.25429f,   // point 11
    -0.80789f, 0.08240f,  1.78964f,  0.54304f,  0.41174f,   // point 10
    -1.06161f, 0.07851f,  2.01451f,  0.49786f,  0.91936f,   // point 9
    -0.90750f, 0.05941f,  1.83120f,  0.58722f,  1.28777f,   // point 8
    -0.83711f, -0.33248f, 2.64983f,  0.52698f,  0.82132f,   // point 7
    -0.58897f, -1.18223f, 3.35809f,  0.62017f,  0.57353f,   // point 6
    -0.07276f, -0.36214f, 4.37655f,  0.45481f,  0.21746f,   // point 5
    0.10504f,  -0.61977f, 3.54001f,  0.04612f,  -0.18108f,  // point 4
    0.63211f,  -0.87046f, 2.47673f,  -0.48016f, -1.27157f,  // point 3
    0.86505f,  -1.11342f, 1.24612f,  -0.82385f, -2.77082f,  // point 2
    1.23606f,  -1.59529f, 0.10438f,  -1.30206f, -4.11520f,  // point 1
    5.62596f,  -2.75800f,                                   // O's bar, X's borne-off checkers
};

// For races: O's single checkers and O's bar count for nothing here.
inline constexpr float RACE_WEIGHTS[REFERENCE_INPUTS] = {
    0.00000f, -0.17160f, 0.27010f,  0.29906f,  -0.08471f,   // point 24
    0.00000f, -1.40375f, -1.05121f, 0.07217f,  -0.01351f,   // point 23
    0.00000f, -1.29506f, -2.16183f, 0.13246f,  -1.03508f,   // point 22
    0.00000f, -2.29847f, -2.34631f, 0.17253f,  0.08302f,    // point 21
    0.00000f, -1.27266f, -2.87401f, -0.07456f, -0.34240f,   // point 20
    0.00000f, -1.34640f, -2.46556f, -0.13022f, -0.01591f,   // point 19
    0.00000f, 0.27448f,  0.60015f,  0.48302f,  0.25236f,    // point 18
    0.00000f, 0.39521f,  0.68178f,  0.05281f,  0.09266f,    // point 17
    0.00000f, 0.24855f,  -0.06844f, -0.37646f, 0.05685f,    // point 16
    0.00000f, 0.17405f,  0.00430f,  0.74427f,  0.00576f,    // point 15
    0.00000f, 0.12392f,  0.31202f,  -0.91035f, -0.16270f,   // point 14
    0.00000f, 0.01418f,  -0.10839f, -0.02781f, -0.88035f,   // point 13
    0.00000f, 1.07274f,  2.00366f,  1.16242f,  0.22520f,    // point 12
    0.00000f, 0.85631f,  1.06349f,  1.49549f,  0.18966f,    // point 11
    0.00000f, 0.37183f,  -0.50352f, -0.14818f, 0.12039f,    // point 10
    0.00000f, 0.13681f,  0.13978f,  1.11245f,  -0.12707f,   // point 9
    0.00000f, -0.22082f, 0.20178f,  -0.06285f, -0.52728f,   // point 8
    0.00000f, -0.13597f, -0.19412f, -0.09308f, -1.26062f,   // point 7
    0.00000f, 3.05454f,  5.16874f,  1.50680f,  5.35000f,    // point 6
    0.00000f, 2.19605f,  3.85390f,  0.88296f,  2.30052f,    // point 5
    0.00000f, 0.92321f,  1.08744f,  -0.11696f, -0.78560f,   // point 4
    0.00000f, -0.09795f, -0.83050f, -1.09167f, -4.94251f,   // point 3
    0.00000f, -1.00316f, -3.66465f, -2.56906f, -9.67677f,   // point 2
    0.00000f, -2.77982f, -7.26713f, -3.40177f, -12.32252f,  // point 1
    0.00000f, 3.42040f,                                     // O's bar, X's borne-off checkers
};

// The input units of the latest reference_score call.
extern float reference_inputs[REFERENCE_INPUTS];

// Scores `board` after a move of side `moved`: as it stands for side X, and
// for side O mirrored, scored and negated. 99999 when the mover has borne off everything.
float reference_evaluate(const Board& board, Side moved);

// Scores a working position seen from side X (28 slots as on a Board) in the
// given phase: PHASE_CONTACT takes the contact weights, any other the race weights.
float reference_score(int phase, const std::int32_t position[28]);
