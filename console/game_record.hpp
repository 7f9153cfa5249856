// The record of a game or a match as it is played, in the plain-text match
// format that backgammon analysis programs import:
//
//    5 point match
//
//    Game 1
//    O : 0                           X : 0
//     1) 31: 8/5 6/5                 42: 8/4 6/4
//     2)  Doubles => 2                Takes
//     3) 65: 24/18/13                 Doubles => 4
//     4)  Takes                      64: 24/18 13/9
//     5)  Doubles => 8                Drops
//        Wins 4 points
//
//    Game 2
//    X : 0                           O : 4
//     1) 31: 8/5 6/5
//    ...
//
// The first line gives the match's length in points; a single game without
// the doubling cube, and a money session, are a "0 point match". Each game
// starts with its number and the players' line: the score before the game,
// the side that moves first on the left. A blank line stands before each
// game's number.
//
// Every turn of a game takes one slot, and the slots fill the numbered lines
// two by two, left column then right: a roll (the higher die first) with its
// move in standard notation in the mover's own numbering, or alone when it
// could not be played; a double (" Doubles => 4", the cube's new value); the
// answer to a double (" Takes" or " Drops"). The sides act in turn, a double,
// the other side's answer and the doubler's roll just as rolls do, so the
// side that moved first keeps the left column and the other side the right
// column through the whole game: a double by the left side stands in the left
// column, its answer in the right one, and the doubler's roll starts the next
// line; a double by the right side ends its line, and the answer starts the
// next line on the left, before the doubler's roll on the right.
//
// The game ends with the winner's line " Wins N point(s)", indented into the
// winner's column, on the line after its last turn: after the winning move,
// or after the drop (the doubler wins the cube's value before the double).
//
// Everything is written the moment it is known and flushed, so that a game cut
// short leaves a valid record up to its last turn.
#pragma once

#include <ostream>

#include "ai/cube.hpp"
#include "rules/types.hpp"

// The columns of a turn line: "%3d) " and the first side's turn padded to
// RECORD_TURN_WIDTH characters, then the second side's turn.
constexpr int RECORD_NUMBER_WIDTH = 5;
constexpr int RECORD_TURN_WIDTH = 28;
constexpr int RECORD_SECOND_COLUMN = RECORD_NUMBER_WIDTH + RECORD_TURN_WIDTH;

// The state of a record being written.
struct GameRecord {
    std::ostream* out = nullptr;
    Side first_side = SIDE_O;  // the side in the left column of the game in progress
    int games = 0;             // games started so far
    int turns = 0;             // turn slots of the game in progress written so far
    int line_length = 0;       // characters written on the line in progress
    bool failed = false;       // a write failed; nothing more is written
};

// Starts the record of a single game on `out`, whose first turn is
// `first_side`'s: a "0 point match" and its game 1 at the score 0 to 0
// (record_start_match, then record_start_game). False when the write failed.
bool record_start(GameRecord& record, std::ostream& out, Side first_side);

// Starts the record of a match of `match_length` points (0: a money session)
// on `out`: " 5 point match" and a blank line. False when the write failed.
bool record_start_match(GameRecord& record, std::ostream& out, int match_length);

// Starts game `number` (1, 2, ...) with the score before it and the side that
// moves first, whose turns take the left column: " Game 3" and the players'
// line " O : 2 ... X : 1", the first side first. False when the write failed.
bool record_start_game(GameRecord& record, int number, int score_o, int score_x, Side first_side);

// Adds the turn of `side` with the roll die1, die2, played from `before`:
// `move` (steps closed by MOVE_END), or nullptr when no move was possible.
// False when the write failed (then and on every later call).
bool record_turn(GameRecord& record, const Board& before, Side side, int die1, int die2,
                 const MoveValue* move);

// The cube actions, each a turn of `side`: its double to the cube's new value
// " Doubles => 4", and the other side's answer " Takes" or " Drops". Each must
// come in the turn slot of `side`'s column (the record's turns in the order of
// play); otherwise nothing is written, the record counts as failed, and the
// result is false, as it is when the write failed.
bool record_double(GameRecord& record, Side side, int new_value);
bool record_take(GameRecord& record, Side side);
bool record_drop(GameRecord& record, Side side);

// Closes the game: `winner` wins `points` (1 to 3 times MAX_CUBE).
// False when the write failed.
bool record_win(GameRecord& record, Side winner, int points);
