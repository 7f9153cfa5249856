// Legal move generation: every legal Move of a side for a roll, each set of
// steps once, in the order in which the computer considers them.
#pragma once

#include <span>

#include "rules/types.hpp"

// The capacity of the game's move list, in 16-bit values. Within one pass the
// steps of a Move start at non-decreasing view indices (0..23), and a double
// plays one die four times, so a four-step Move is fixed by its multiset of
// four start indices: at most C(24 + 3, 4) = 17,550 Moves of 9 values. Every
// other kind of roll lists far fewer values (two passes of at most C(25, 2) =
// 300 two-step Moves of 5 values each).
constexpr int MOVE_LIST_CAPACITY = 17550 * MAX_MOVE_VALUES;

// The 24 points as the moving side sees them: index k is point 24 - k for side
// X and point k + 1 for side O, so every step goes from index k to k + die and
// indices 18..23 are the home board. An entry is n > 0 for n of the mover's
// checkers, 0 for an open point (empty or one opposing checker) and -1 for a
// point blocked by two or more opposing checkers.
struct MoverView {
    std::int16_t entry[24];
    int rearmost;  // lowest index holding a checker of the mover, or -1
};

MoverView make_mover_view(const Board& board, int side);

// How many of `steps` dice (1..4; die2 for the second step, die1 otherwise)
// `side` can play from `board`, by a greedy trial that always moves the
// rearmost checker that can move, tried with the dice in both orders. The
// side's bar must be empty.
int count_playable_dice(const Board& board, int die1, int die2, int steps, int side);

// Writes every legal Move of `side` for the roll die1, die2 into `list`, back
// to back, all with the same number of steps, and returns how many it stored.
// Never writes past the end of `list`: when the list is full it stops storing.
// With no legal Move the result is 0 and list[0] is MOVE_END.
int generate_moves(const Board& board, int die1, int die2, int side, std::span<MoveValue> list);
