// The engine's analysis for scripts: one position a line in, as JSON, and the
// same line out with what the computer would play, the best few Moves with
// their values, and the coach's verdict on a Move the line gives.
//
// A line in:
//   {"board": [28 slots], "side": "X" or "O", "die1": 1..6, "die2": 1..6,
//    "level": 0..2, "move": [[from, to], ...] (optional)}
// Other keys are kept as they are (an "id", say), except the keys of the
// answer. The answer is the line re-written canonically with, in this order:
//   "choice": the steps of the Move the computer chooses at the level
//             (choose_move at level 0, choose_move_at_level above), or null
//             when the roll has no legal Move;
//   "best": [{"move": steps, "value": points}, ...] the best few Moves as the
//           coach ranks them, looking the level's plies ahead (zero at level
//           0), in points for the side to move; [] without a legal Move;
//   "verdict": {"given_away": points, "best": steps, "value": points} for the
//              given "move", or "error" in its place when that Move is not
//              legal for the roll.
// A malformed line is answered by {"error": "line N: what is wrong"} alone.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "ai/lookahead.hpp"
#include "ai/network.hpp"
#include "rules/movegen.hpp"
#include "tools/json_lines.hpp"

// The longest line read, in bytes; a longer one is refused.
constexpr std::size_t MAX_HINT_LINE = MAX_JSON_LINE;

// How many Moves "best" lists by default, and at most.
constexpr int HINT_LISTED = 3;
constexpr int MOST_HINT_LISTED = MAX_KEPT;

// What the hints share from line to line: the game's network and the working
// space of the search (large; made once).
struct HintContext {
    NetworkOwner network;
    std::unique_ptr<LookaheadScratch> scratch;
    std::unique_ptr<MoveList> moves;
    int listed = HINT_LISTED;  // 1..MOST_HINT_LISTED
};

// A context with the game's network (create_game_network) that lists `listed`
// Moves; its network is empty when memory is short.
HintContext make_hint_context(int listed);

// The answer to `line`, the line_number-th of the input, on one line without
// its '\n'; empty for a line of whitespace alone, which gets no answer. A line
// longer than MAX_HINT_LINE bytes gets an error.
std::string hint_line(const std::string& line, HintContext& context, int line_number);

// Answers every line of `in` on `out`, one line each (none for a blank line),
// flushed at once for a front end that waits for it.
void run_hints(std::istream& in, std::ostream& out, HintContext& context);
