// The one-sided bear-off table: for every way of spreading up to fifteen
// checkers over a side's six home points, how many rolls the side needs to
// bear them all off, and to bear off its first one, playing each roll so as
// to need the fewest rolls on average. Two such distributions give the value
// of a race in which both sides have every checker at home, since then
// neither side's play can touch the other's: the computer's levels above 0
// and the coach value such positions by the table instead of the network,
// and the trainer labels them with it.
#pragma once

#include <array>
#include <vector>

#include "ai/lookahead.hpp"
#include "ai/network.hpp"
#include "ai/position_eval.hpp"
#include "rules/types.hpp"

// The points the table covers: a side's home board. Seven points would take
// 170,544 positions instead of 54,264, three times the time and memory, for
// races that seldom last while a checker stands on the 7 point.
constexpr int BEAR_OFF_POINTS = 6;

// Longer bear-offs are counted in the last entry (none needs this many).
constexpr int MAX_BEAR_OFF_ROLLS = 32;

// The number of one-sided home positions: C(15 + 6, 6).
constexpr int BEAR_OFF_POSITIONS = 54264;

// Home points as the side sees them: home[0] holds its checkers one pip from
// off, home[5] those six pips away.
using HomeBoard = std::array<int, BEAR_OFF_POINTS>;

// dist[n]: the chance that something takes n rolls.
using RollDistribution = std::array<float, MAX_BEAR_OFF_ROLLS + 1>;

struct BearOffTable {
    // all_off[index][n]: the chance that bearing everything off takes n rolls.
    std::vector<RollDistribution> all_off;
    // first_off[index][n]: the chance that the first checker comes off on roll n
    // (n = 0 when one is off already: an empty position), playing as for all_off.
    std::vector<RollDistribution> first_off;
};

// The mean of `dist`, summed in float from n = 0 up.
float mean_rolls(const RollDistribution& dist);

// The index of `home` (at most 15 checkers) in the table (0 for no checker).
int bear_off_index(const HomeBoard& home);

// The home board of `side` on `board`; checkers elsewhere are left out.
HomeBoard home_board(const Board& board, Side side);

// The mean number of rolls to bear off all, and the first, of every position
// (indexed as the table).
struct BearOffMeans {
    const float* all_off;
    const float* first_off;
};

// The index of the position that the roll die1, die2 leaves from `home` when
// the side plays to need the fewest rolls on average to bear off all, and of
// equal plays the fewest to bear off the first, then the lowest index (every
// successor of `home` must be filled in `means`).
int best_bear_off_play(const HomeBoard& home, int die1, int die2, const BearOffMeans& means);

// Fills `table` by working up from the empty position (a fraction of a second).
void build_bear_off_table(BearOffTable& table);

// The game's table, built on the first call (about 14 MB); later calls return
// the same one. Safe to call from several threads.
const BearOffTable& bear_off_table();

// True when both sides have all their checkers in their home boards (or off):
// the race is then settled by the table alone.
bool both_sides_home(const Board& board);

// Each side's expected points divided by two, as the network's two outputs.
struct RaceOutputs {
    float x;
    float o;
};

// The chances of a race on `board` (both sides home, neither finished) just
// after a Move of the side `moved`, seen from the other side, the side to
// roll: that it finishes first, that it does so before the other has borne
// off a checker (a gammon), and that the other does so against it.
struct RaceChances {
    float roller_wins;
    float roller_gammons;
    float waiter_gammons;
};
RaceChances bear_off_chances(const BearOffTable& table, const Board& board, Side moved);

// The outputs of `board` (both sides home, neither finished) just after a Move
// of the side `moved`, the other side to roll: who finishes first, and a
// double win when the loser has no checker off by then.
RaceOutputs bear_off_outputs(const BearOffTable& table, const Board& board, Side moved);

// bear_off_outputs on the network's scale: x - o, side X's view, +-0.5 for a
// sure single win and +-1.0 for a sure double one.
float bear_off_value(const BearOffTable& table, const Board& board, Side moved);

// An evaluator for the look-ahead (ai/lookahead) that values races in which
// both sides are home exactly by the bear-off table, and every other position
// by `base`: the levels above 0 and the coach wrap the network they look
// ahead with in it.
template <PositionEvaluator Base>
struct WithBearOff {
    Base base;
    const BearOffTable& table;

    float position(const Board& board, Side moved) {
        if (both_sides_home(board)) return bear_off_value(table, board, moved);
        return base.position(board, moved);
    }

    // values[k] = position(boards[k], moved); the base scores the batch only
    // when one position at least is not a bear-off.
    void positions(const Board* boards, int count, Side moved, float* values) {
        bool all_home = true;
        for (int k = 0; k < count && all_home; ++k)
            all_home = both_sides_home(boards[k]);
        if (!all_home) base.positions(boards, count, moved, values);
        for (int k = 0; k < count; ++k) {
            if (all_home || both_sides_home(boards[k]))
                values[k] = bear_off_value(table, boards[k], moved);
        }
    }
};

// The game's network with the table in bear-offs.
using BearOffEvaluator = WithBearOff<NetworkEvaluator>;
