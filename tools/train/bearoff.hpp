// The one-sided bear-off table: for every way of spreading up to fifteen
// checkers over a side's six home points, how many rolls the side needs to
// bear them all off, and to bear off its first one, playing each roll so as
// to need the fewest rolls on average. Two such distributions give the exact
// value of a race in which both sides have every checker at home, since then
// neither side's play can touch the other's.
#pragma once

#include <vector>

#include "rules/types.hpp"
#include "tools/train/net.hpp"

namespace train {

// Longer bear-offs are counted in the last entry (no position needs this many).
constexpr int MAX_BEAR_OFF_ROLLS = 32;

// The number of one-sided home positions: C(15 + 6, 6).
constexpr int BEAR_OFF_POSITIONS = 54264;

// Home points as the side sees them: home[0] holds its checkers one pip from
// off, home[5] those six pips away.
using HomeBoard = std::array<int, 6>;

struct BearOffTable {
    // all_off[index][n]: the chance that bearing everything off takes n rolls.
    std::vector<std::array<float, MAX_BEAR_OFF_ROLLS + 1>> all_off;
    // first_off[index][n]: the chance that the first checker comes off on roll n
    // (n = 0 when one is off already: an empty position).
    std::vector<std::array<float, MAX_BEAR_OFF_ROLLS + 1>> first_off;
};

// The index of `home` in the table (0 for no checker).
int bear_off_index(const HomeBoard& home);

// Fills `table` by working up from the empty position (a few seconds).
void build_bear_off_table(BearOffTable& table);

// True when both sides have all their checkers in their home boards (or off):
// the race is then settled by the table alone.
bool both_sides_home(const Board& board);

// The exact outputs of `board` (both sides home) just after a Move of the side
// `moved`, the other side to roll.
Outputs bear_off_outputs(const BearOffTable& table, const Board& board, Side moved);

}  // namespace train
