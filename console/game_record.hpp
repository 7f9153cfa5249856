// The record of a game as it is played, in the plain-text match format that
// backgammon analysis programs import:
//
//    0 point match
//
//    Game 1
//    O : 0                           X : 0
//     1) 31: 8/5 6/5                 42: 24/20 13/11
//     2) 65:                         61: 13/7* 8/7
//    ...
//                                    Wins 1 point
//
// A single game without the doubling cube is a "0 point match". Each numbered
// line holds a pair of turns, the side that moved first in the left column;
// each turn is its roll (the higher die first) and its move in standard
// notation, in the mover's own numbering; a roll that could not be played
// stands alone. The winner's line is indented into the winner's column.
//
// Everything is written the moment it is known and flushed, so that a game cut
// short leaves a valid record up to its last move.
#pragma once

#include <ostream>

#include "rules/types.hpp"

// The columns of a turn line: "%3d) " and the first side's turn padded to
// RECORD_TURN_WIDTH characters, then the second side's turn.
constexpr int RECORD_NUMBER_WIDTH = 5;
constexpr int RECORD_TURN_WIDTH = 28;
constexpr int RECORD_SECOND_COLUMN = RECORD_NUMBER_WIDTH + RECORD_TURN_WIDTH;

// The state of a record being written.
struct GameRecord {
    std::ostream* out = nullptr;
    Side first_side = SIDE_O;  // the side in the left column
    int turns = 0;             // turns written so far
    int line_length = 0;       // characters written on the line in progress
    bool failed = false;       // a write failed; nothing more is written
};

// Starts the record of a game on `out`, whose first turn is `first_side`'s,
// with the match header and the players' line. False when the write failed.
bool record_start(GameRecord& record, std::ostream& out, Side first_side);

// Adds the turn of `side` with the roll die1, die2, played from `before`:
// `move` (steps closed by MOVE_END), or nullptr when no move was possible.
// False when the write failed (then and on every later call).
bool record_turn(GameRecord& record, const Board& before, Side side, int die1, int die2,
                 const MoveValue* move);

// Closes the record: `winner` wins `points` (1 or 2). False when the write failed.
bool record_win(GameRecord& record, Side winner, int points);
