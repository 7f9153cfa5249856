// Reading back a record written by console/game_record, to go on with an
// interrupted match or money session, and writing a record read back again.
//
// The reader trusts nothing: it replays every game from the opening position
// and accepts a record only when the writer would have written every one of
// its lines just so (blank lines and trailing blanks aside) for turns that
// the game allows:
// - the match length is 0 (money) to 25 points; the games are numbered 1, 2,
//   3, ..., each players' line gives the score that the games before it make
//   (each finished game's points added to its winner), and no game follows
//   the one that ended the match;
// - every roll is played as the rules allow: side X's move is one of its legal
//   Moves (rules/movegen), side O's (the player's) one that the game accepts
//   from the player (rules/player_move, read as console/notation reads it); a
//   roll without a move must have none;
// - the cube doubles from 1 up to MAX_CUBE, only by a side that may
//   double (the cube in the middle or its own, never in a match's Crawford
//   game: the first game that starts with a side one point from winning the
//   match), each double answered by the other side's take or drop;
// - a finished game ends with its winner's line, for the right side and the
//   right points: the doubler wins the cube's value before the double after a
//   drop; after the winning move the points follow from the final position
//   and the cube (ai/cube.hpp points_for_win), except that in a money session
//   a game won with the cube in the middle may count a gammon or backgammon
//   for less (under the Jacoby rule a single game, and the single game without
//   the cube counts no backgammon), which the record does not say;
// - only the last game may be unfinished; it may stop anywhere, after a double
//   awaiting its answer or after the winning move (before the wins line).
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "ai/cube.hpp"
#include "console/game_record.hpp"
#include "rules/types.hpp"

// Refused: a line longer than this (the writer's longest is under 100
// characters), and a file larger than this (a few thousand games).
constexpr int RECORD_MAX_LINE = 300;
constexpr long RECORD_MAX_BYTES = 4L << 20;

enum class RecordActionKind : std::int8_t { MOVE, NO_MOVE, DOUBLE, TAKE, DROP };

// One turn of a game.
struct RecordAction {
    Side side = SIDE_O;
    RecordActionKind kind = RecordActionKind::MOVE;
    int die1 = 0, die2 = 0;  // MOVE and NO_MOVE: the roll, higher die first as written
    int cube = 0;            // DOUBLE: the cube's new value
    // MOVE: the Move, closed by MOVE_END (NO_MOVE: MOVE_END alone), with its
    // steps in an order in which apply_move plays them to the position the
    // game reached and write_standard_move writes the record's text.
    MoveValue move[MAX_MOVE_VALUES] = {MOVE_END};

    bool operator==(const RecordAction&) const = default;
};

struct RecordGame {
    int number = 0;
    int score_o = 0, score_x = 0;  // before the game
    Side first = SIDE_O;           // the side that moved first (left column)
    bool crawford = false;         // a match's Crawford game: nobody may double
    std::vector<RecordAction> actions;
    bool finished = false;  // a " Wins" line closed it
    Side winner = SIDE_O;
    int points = 0;
    // Where the actions leave the game: the position, and the cube (value 1
    // and CENTRE before any double; a double awaiting its answer is the last
    // action, and leaves the cube as it was).
    Board board{};
    int cube_value = 1;
    CubeOwner cube_owner = CubeOwner::CENTRE;

    bool operator==(const RecordGame&) const = default;
};

struct MatchRecord {
    int match_length = 0;  // 0: money session
    std::vector<RecordGame> games;

    bool operator==(const MatchRecord&) const = default;
};

// Reads a record written by console/game_record. On any malformed, inconsistent
// or truncated content returns false and sets `error` to ONE line naming the
// file and line: "FILE:LINE: what is wrong". Never reads more than
// RECORD_MAX_BYTES (and a line more).
bool read_match_record(std::istream& in, const std::string& file_name, MatchRecord& record,
                       std::string& error);

// Writes `match`, a record read by read_match_record, on `out` as the writer
// wrote it (blank lines and trailing blanks aside), leaving `record` ready to
// add the next turns of its last game when that is unfinished, or the next
// game. False when the write failed.
bool write_match_record(GameRecord& record, std::ostream& out, const MatchRecord& match);
