// The facts that set two moves apart, measured on the positions they reach:
// the opponent's rolls that hit a blot the move leaves, the points it makes
// and breaks, the checkers it hits and bears off, and the pip counts. Every
// fact is counted from the positions, never estimated; the coach turns a few
// of them into words (console/coach_words).
#pragma once

#include <cstdint>

#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "rules/sides.hpp"
#include "rules/types.hpp"

// Room for a blot on every point: a side's 15 checkers make at most 15, and
// no board, however it was filled, makes more than 24.
constexpr int MAX_BLOTS = LAST_POINT;

// The shots against a side's blots (single checkers on points): for each
// blot and in total, how many of the opponent's 36 throws hit it, the
// opponent being on roll in the position and playing by the game's rules.
struct ShotCount {
    int total;                      // throws that hit at least one blot, 0..36
    int blots;                      // how many blots the side has
    std::int8_t points[MAX_BLOTS];  // each blot's board point, lowest first
    std::int8_t throws[MAX_BLOTS];  // the throws that hit that blot, 0..36
};

// Working space of the fact finder: one full move list (about 55 KB; keep it
// off the stack).
struct MoveFactsScratch {
    MoveValue moves[MOVE_LIST_CAPACITY];
};

// The shots against `side`'s blots in `board`, where the opponent is to roll.
// For each of the 36 throws (die1, die2 in both orders, as the game shows
// them) every legal Move of the opponent is listed by generate_moves, and a
// throw hits a blot when some Move has a step that lands on it. So a checker
// on the bar enters first, a point blocked by two or more of the side's
// checkers stops a combination shot midway, and a double moves up to four
// times, all exactly as the game plays them.
ShotCount count_shots(const Board& board, Side side, MoveFactsScratch& scratch);

// What a point is to a side.
enum class PointKind : std::uint8_t {
    Home,      // in the side's home board (its 1..6 points)
    BarPoint,  // the side's 7 point, just outside its home board
    Anchor,    // in the opponent's home board (the side's 19..24 points)
    Other,     // the side's 8..18 points
};

// The kind of board point `point` (1..24) for `side`.
PointKind point_kind(int point, Side side);

// A set of board points: bit p stands for point p (1..24).
using PointSet = std::uint32_t;

// The points that `side` holds in `board`: two or more of its checkers.
PointSet held_points(const Board& board, Side side);

// The facts of a move of `side` that led from `before` to `after`.
struct PositionFacts {
    ShotCount shots;    // against the side's blots, the opponent to roll
    PointSet held;      // the points the side holds after the move
    PointSet made;      // held after the move and not before
    PointSet broken;    // held before the move and not after
    int hits;           // opposing checkers the move sent to the bar
    int borne_off;      // the side's checkers the move bore off
    int own_pips;       // the side's pip count after the move
    int opponent_pips;  // the opponent's pip count after the move
};

// The facts of the move of `side` from `before` to `after` (a position that
// one of its Moves reaches from `before`).
PositionFacts find_position_facts(const Board& before, const Board& after, Side side,
                                  MoveFactsScratch& scratch);

// The kinds of fact that set two moves apart, in the order of the ranking of
// compare_move_facts.
enum class FactKind : std::uint8_t {
    Shots,        // the throws of 36 that hit a blot the move leaves
    PointMade,    // one move makes a point that the other does not
    PointBroken,  // one move breaks a point that the other keeps
    Hits,         // the opposing checkers sent to the bar
    BorneOff,     // the side's checkers borne off
    Pips,         // the pip counts after the move
};

// One measured difference between the move played and the best move, both
// moves of `side` from the same position. `played` and `best` are the two
// measures: throws that hit (Shots), checkers (Hits, BorneOff), the side's
// pip count (Pips, with the opponent's in the *_opponent fields), or 1 for
// the move that makes or breaks `point` and 0 for the other (PointMade,
// PointBroken).
struct MoveFact {
    FactKind kind;
    PointKind point_kind;  // for PointMade and PointBroken; Other otherwise
    Side side;
    int point;  // the board point (1..24) of PointMade and PointBroken; else 0
    int played;
    int best;
    int played_opponent;  // the opponent's pip count after each move (Pips)
    int best_opponent;
};

// How many facts a comparison gives at most.
constexpr int MAX_MOVE_FACTS = 2;

// The smallest difference in shots that counts as a first fact: 4 of 36 rolls
// (one double and a non-double more or less, 11 %). Smaller differences are
// still told, after everything else but the pip counts.
constexpr int SHOTS_THAT_MATTER = 4;

// Writes to `facts` up to MAX_MOVE_FACTS facts that differ between the move
// played and the best move of the same side from the same position, most
// important first, and returns how many. The ranking:
//   1. shots, when they differ by SHOTS_THAT_MATTER or more;
//   2. points made or broken in the home board, then the bar point, then
//      anchors, each kind from the side's highest point down;
//   3. checkers hit;
//   4. checkers borne off;
//   5. other points made or broken, from the side's highest point down;
//   6. shots that differ by less than SHOTS_THAT_MATTER;
//   7. the pip counts.
// Each fact is told once; equal positions give no fact.
int compare_move_facts(const PositionFacts& played, const PositionFacts& best, Side side,
                       MoveFact (&facts)[MAX_MOVE_FACTS]);
