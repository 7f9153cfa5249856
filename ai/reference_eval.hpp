// The reference linear evaluator: a fixed linear function of 122 input units,
// with one weight table for contact positions and one for races. Scores are
// seen from side X: higher is better for X.
#pragma once

#include <cstdint>

#include "rules/types.hpp"

constexpr int REFERENCE_INPUTS = 122;

// The input units of the latest reference_score call.
extern float reference_inputs[REFERENCE_INPUTS];

// Scores `board` after a move of side X (x_moved) or of side O (mirrored,
// scored and negated). 99999 when the mover has borne off everything.
float reference_evaluate(const Board& board, bool x_moved);

// Scores a working position seen from side X (28 slots as on a Board) in the
// given phase: PHASE_CONTACT takes the contact weights, any other the race weights.
float reference_score(int phase, const std::int32_t position[28]);
