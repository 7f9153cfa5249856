// Legal move generation: every legal Move of a side for a roll, each set of
// steps once, in the order in which the computer considers them.
#pragma once

#include <cstddef>
#include <span>

#include "rules/types.hpp"

// The capacity of the game's move list, in 16-bit values: enough for every
// legal position and roll, so that no legal candidate is ever cut off.
// - A double fills the list most. It is listed in one pass, every step with the
//   same die d and starting at a view index no lower than the step before, so
//   a Move is fixed by the multiset of its start indices. That multiset is in
//   turn fixed by where the Move leaves the mover's checkers: along each chain
//   k, k + d, k + 2d, .. the steps leaving k are the steps arriving at k minus
//   the gain at k, which unwinds from the chain's first index. So different
//   Moves leave the mover's checkers in different places, and where the s steps
//   after any entering steps leave them depends only on how many of the s steps
//   each of its at most 15 checkers on the points took: at most C(15 + s - 1, s)
//   outcomes, C(18, 4) = 3,060 for four steps (9 values each), 680 for three.
// - Any other roll: with no checker on the bar, two passes, each a step from
//   one of at most 15 occupied points and then one from one of at most 15, so at
//   most 450 two-step Moves of 5 values; after an entry at most 2 x 15.
// The most found by search is 2,226 Moves of 1-1, 20,034 values
// (tools/max_moves_search).
constexpr int MOVE_LIST_CAPACITY = 3060 * MAX_MOVE_VALUES;

// The 24 points as the moving side sees them: index k is point 24 - k for side
// X and point k + 1 for side O, so every step goes from index k to k + die and
// indices 18..23 are the home board. An entry is n > 0 for n of the mover's
// checkers, 0 for an open point (empty or one opposing checker) and -1 for a
// point blocked by two or more opposing checkers.
struct MoverView {
    std::int16_t entry[24];
    int rearmost;  // lowest index holding a checker of the mover, or -1
};

MoverView make_mover_view(const Board& board, Side side);

// The dice that count_playable_dice tries to play: `steps` steps (1..4), the
// second with `second` and every other with `first`.
struct DiceToPlay {
    int first;
    int second;
    int steps;
};

// The number of dice that the roll die1, die2 plays: four for a double, else two.
constexpr int dice_count(int die1, int die2) {
    return die1 == die2 ? MAX_MOVE_STEPS : 2;
}

// The whole roll die1, die2: two steps, or four of a double.
constexpr DiceToPlay whole_roll(int die1, int die2) {
    return {die1, die2, dice_count(die1, die2)};
}

// `steps` steps all with `die`, as the dice left after entering from the bar.
constexpr DiceToPlay same_die(int die, int steps) {
    return {die, die, steps};
}

// How many of the dice (0..dice.steps) `side` can play from `board`, by a
// greedy trial that always moves the rearmost checker that can move, tried
// with the two dice in both orders when they differ. The side's bar must be
// empty.
int count_playable_dice(const Board& board, DiceToPlay dice, Side side);

// The number of values that each Move of `list` takes, MOVE_END included (all
// Moves of one list have the same length), found by scanning the first Move;
// 0 when no MOVE_END closes it within MAX_MOVE_VALUES values and the list.
int move_list_stride(std::span<const MoveValue> list);

// Writes every legal Move of `side` for the roll die1, die2 into `list`, back
// to back, all with the same number of steps, and returns how many it stored.
// Never writes past the end of `list`: when the list is full it stops storing.
// With no legal Move the result is 0 and list[0] is MOVE_END.
int generate_moves(const Board& board, int die1, int die2, Side side, std::span<MoveValue> list);

// The most Moves one list can hold: every Move takes three values at least.
constexpr int MAX_MOVES = MOVE_LIST_CAPACITY / 3;

// The legal Moves of one side for one roll, as generate_moves lists them:
// `count` Moves of `stride` values each (MOVE_END included), back to back.
struct MoveList {
    Side mover = SIDE_X;
    int count = 0;
    int stride = 0;
    MoveValue values[MOVE_LIST_CAPACITY];

    // Move k (0 <= k < count).
    const MoveValue* operator[](int k) const {
        return values + static_cast<std::size_t>(k) * static_cast<std::size_t>(stride);
    }
    MoveValue* operator[](int k) {
        return values + static_cast<std::size_t>(k) * static_cast<std::size_t>(stride);
    }
};

// Fills `list` with every legal Move of `side` for the roll die1, die2 (see
// above) and returns their number.
int generate_moves(const Board& board, int die1, int die2, Side side, MoveList& list);

// after[k] = the position after Move k of `list` from `board`, for k < list.count.
void positions_after_moves(const Board& board, const MoveList& list, Board* after);
