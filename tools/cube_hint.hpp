// The cube's analysis for scripts: one position and cube state a line in, as
// JSON, and the same line out with the cube decision of the side on roll.
//
// A line in:
//   {"board": [28 slots], "side": "X" or "O" (the side on roll),
//    "cube": 1 (a power of 2 up to MAX_CUBE),
//    "owner": "centre" | "X" | "O", "match_length": 0 (money) or 1..25,
//    "score_X": 0, "score_O": 0, "crawford": false, "jacoby": true}
// "board" and "side" are required; the rest may be left out and take the
// values shown. The scores, below the match length, and "crawford" (this is
// the Crawford game: one side, and only one, is a point from the match)
// belong to a match; "jacoby" (gammons count single until the cube is
// turned) to money games alone. A cube in the centre is 1 and an owned one
// above 1, and nobody owns the cube in the Crawford game.
//
// Other keys are kept as they are; the answer adds, in this order:
//   "no_double", "double_take", "double_pass": the roller's equities after
//       each action (decide_cube's, per unit of the present cube; in a match
//       the match winning chances on the same scale), null for a doubling
//       action when the roller may not double;
//   "action": "no double" | "double" | "too good", the doubler's best action
//       ("no double" when it may not double);
//   "response": "take" | "pass", the taker's best answer to a double, null
//       when the roller may not double;
//   "take_point": the taker's take point (its cubeless chance of winning at
//       which taking and passing are equal), null when the roller may not double;
//   "efficiency": the position's cube efficiency;
//   "win", "win_gammon", "win_backgammon", "lose_gammon", "lose_backgammon":
//       the cubeless outcome probabilities for the side on roll.
// A malformed or impossible line is answered by {"error": "line N: what is
// wrong"} alone.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "ai/cube.hpp"
#include "ai/outcome_network.hpp"

// What the answers are computed with: the outcome network's weights, looking
// `plies` (0..2) rolls ahead (roller_outcomes).
struct CubeHintContext {
    const OutcomeWeights& weights;
    int plies = 0;
};

// The answer to `line`, the line_number-th of the input, on one line without
// its '\n'; empty for a blank line, which gets no answer.
std::string cube_hint_line(const std::string& line, const CubeHintContext& context,
                           int line_number);

// Answers every line of `in` on `out`, one line each (none for a blank line),
// flushed at once for a front end that waits for it.
void run_cube_hints(std::istream& in, std::ostream& out, const CubeHintContext& context);
