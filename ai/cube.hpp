// The doubling cube: its state, the rules of who may double, and the
// computer's cube decisions from the outcome network's estimates.
//
// Cube decisions follow Janowski's model: the equity with the cube is
// interpolated between the dead cube (the cubeless equity, as if nobody could
// double again) and the fully live cube (where every double comes exactly at
// the opponent's take point, so the owner cashes at the best moment), by the
// cube efficiency x of the game's phase: cubeful = x live + (1 - x) dead. In a
// money game with W and L the average points of a win and of a loss (gammons
// 2, backgammons 3), the taker's take point is TP = (L - 1/2) / (W + L + x/2).
// In a match the same model runs on match winning chances from the match
// equity table (ai/match_equity.hpp) in place of points.
#pragma once

#include "ai/outcome_network.hpp"
#include "rules/movegen.hpp"
#include "rules/types.hpp"

// Who holds the cube: nobody yet (it lies in the middle), or one side, who
// alone may double next.
enum class CubeOwner : std::int8_t { CENTRE, O, X };

constexpr CubeOwner owner_of(Side side) {
    return side == SIDE_X ? CubeOwner::X : CubeOwner::O;
}

// The highest cube the game plays with: a cube of 64 cannot be doubled.
constexpr int MAX_CUBE = 64;

// Everything the cube's decisions depend on besides the position. In a money
// session match_length is 0 and the score plays no part.
struct CubeState {
    int value = 1;
    CubeOwner owner = CubeOwner::CENTRE;
    int match_length = 0;   // 0: money; otherwise the points to win the match
    int score[2] = {0, 0};  // points won so far, indexed by int(Side)
    bool crawford = false;  // this is the Crawford game: nobody may double
    bool jacoby = false;    // money: gammons count single until the cube is turned
};

// Whether `side` may double before its roll: the cube is in the middle or
// its own, and this is not the Crawford game. In a match a side that has
// already won enough points never rolls, so no other limit applies.
bool may_double(const CubeState& cube, Side side);

// The points a game ends with for its winner: the cube's value times 1, 2
// for a gammon or 3 for a backgammon (`result` is game_result's +-1 single,
// +-2 gammon; `backgammon` whether the loser was backgammoned), gammons
// counting single in a money game under the Jacoby rule while the cube is in
// the middle.
int points_for_win(const CubeState& cube, int result, bool backgammon);

// Whether the loser of a finished game (game_result != 0) is backgammoned: a
// gammon where the loser still has a checker on the bar or in the winner's
// home board.
bool is_backgammon(const Board& board);

// The doubler's choice, and the taker's.
enum class DoublerAction : std::int8_t { NO_DOUBLE, DOUBLE, TOO_GOOD };
enum class TakerAction : std::int8_t { TAKE, PASS };

// A cube decision seen from the side on roll (the would-be doubler). The
// equities are per unit of the cube's present value in a money game: +1 is
// winning the cube's value now; in a match they are match winning chances
// mapped onto the same scale (+1 the chance after winning the cube's value
// now, -1 after losing it). `take_point` is the taker's take point (its
// chance of winning at which take and pass are equal), cubeless chances.
struct CubeDecision {
    float no_double;
    float double_take;
    float double_pass;
    DoublerAction doubler;
    TakerAction taker;
    float take_point;
};

// The cube efficiency of a position: CONTACT_CUBE_EFFICIENCY while the sides
// are in contact, RACE_CUBE_EFFICIENCY in a race.
constexpr float CONTACT_CUBE_EFFICIENCY = 0.68f;
constexpr float RACE_CUBE_EFFICIENCY = 0.72f;
float cube_efficiency(const Board& board);

// The decision of `roller` (about to roll, and allowed to double: may_double)
// from its cubeless outcome probabilities `outcomes` (p[OUTCOME_WIN]: the
// roller wins), with cube efficiency `efficiency`.
CubeDecision decide_cube(const Outcomes& outcomes, const CubeState& cube, Side roller,
                         float efficiency);

// The cubeless outcomes of `board` for `roller`, about to roll, from the
// outcome network `weights` looking `plies` (0..2) rolls ahead: at zero ply
// the network's estimate of the position (the mean of its estimates from
// either side's chair, the colours swapped); deeper, the average over the 21
// rolls of the outcomes after the roller's best Move for each (chosen at zero
// ply by equity under standard scoring), themselves looked at plies - 1
// deep for the other side. A race with both sides home is read exactly from
// the bear-off table instead. p[OUTCOME_WIN] is the roller's chance of winning.
Outcomes roller_outcomes(const OutcomeWeights& weights, const Board& board, Side roller, int plies);

// The decision of `roller` from `board`: decide_cube on roller_outcomes
// looking `plies` ahead, with the position's cube efficiency.
CubeDecision decide_cube_at(const OutcomeWeights& weights, const Board& board,
                            const CubeState& cube, Side roller, int plies);

// The naive cube of the tests and the match tool's yardstick: double when
// the cubeless chance of winning is at least NAIVE_DOUBLE_AT (and doubling is
// allowed), take whenever it is at least NAIVE_TAKE_AT.
constexpr float NAIVE_DOUBLE_AT = 0.70f;
constexpr float NAIVE_TAKE_AT = 0.25f;

// What a cube action cost the side that took it, against the best action of
// `decision`, in the decision's units (>= 0): the roller doubling or not, and
// the taker taking or passing (the taker's equities are the negatives of the
// roller's).
float doubler_error(const CubeDecision& decision, bool doubled);
float taker_error(const CubeDecision& decision, bool took);
