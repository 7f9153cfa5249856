#include "rules/player_move.hpp"

#include <algorithm>

#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "rules/sides.hpp"

namespace {

// The point just past the board where side O's checkers leave it; side X's
// leave it at point 0.
constexpr int O_OFF_EXACT = 25;
constexpr int X_OFF_EXACT = 0;

bool is_die(int die) {
    return die >= LOWEST_DIE && die <= HIGHEST_DIE;
}

bool is_point(int slot) {
    return slot >= FIRST_POINT && slot <= LAST_POINT;
}

// Plays the single step from -> to of `side` on `board`.
void play_step(Board& board, int from, int to, Side side) {
    const MoveValue step[] = {static_cast<MoveValue>(from), static_cast<MoveValue>(to), MOVE_END};
    apply_move(board, step, side);
}

// Whether `side` may bear a checker off from `from` to the off-board
// destination `to` on `board`. A die larger than needed may only move the
// rearmost checker of the home board.
//
// Bearing off is allowed here whenever classify_position says so, which stays
// true for the rest of the game once the side has borne off a checker, even
// while another of its checkers stands outside the home board (one just
// entered from the bar, say). The move generator and its count of the playable
// dice (rules/movegen.cpp) ask instead that the side's rearmost checker stand in
// its home board, so this check is more lenient on purpose. Both are the game's
// rules; keep the difference.
bool may_bear_off(const Board& board, int from, int to, Side side) {
    if (classify_position(board, side) != PHASE_BEAR_OFF) return false;
    if (side == SIDE_O) {
        if (to == O_OFF_EXACT) return true;
        int rearmost = O_HOME_LOWEST;
        while (rearmost < LAST_POINT && board[rearmost] >= 0)
            ++rearmost;
        return rearmost >= from;
    }
    if (to == X_OFF_EXACT) return true;
    int rearmost = X_HOME_HIGHEST;
    while (rearmost > FIRST_POINT && board[rearmost] <= 0)
        --rearmost;
    return rearmost <= from;
}

// The number of steps of `move`, read from the starts up to MOVE_END; -1 when
// no MOVE_END closes the first MAX_MOVE_STEPS steps.
int count_steps(const MoveValue* move) {
    for (int steps = 0; steps <= MAX_MOVE_STEPS; ++steps) {
        if (move[2 * steps] == MOVE_END) return steps;
    }
    return -1;
}

// Plays the `steps` starts of `move` on a copy of `board`, the second step with
// `second` and every other step with `first`, writing each destination into
// `move` as it passes. True when every step is legal and the bar is dealt with:
// either all the side's bar checkers enter, or every step is an entering step.
bool try_dice_order(const Board& board, int first, int second, Side side, MoveValue* move,
                    int steps) {
    Board copy = board;
    int entering = 0;
    for (int j = 0; j < steps; ++j) {
        const int from = move[2 * j];
        if (from < O_BAR || from > X_BAR) return false;
        if (from == O_BAR || from == X_BAR) ++entering;
        if (own_count(copy, from, side) <= 0) return false;
        const int to = from + direction(side) * (j == 1 ? second : first);
        if (is_point(to)) {
            if (!is_open(copy, to, side)) return false;
        } else if (!may_bear_off(copy, from, to, side)) {
            return false;
        }
        move[2 * j + 1] = static_cast<MoveValue>(to);
        play_step(copy, from, to, side);
    }
    return entering == bar_count(board, side) || entering >= steps;
}

}  // namespace

int count_obliged_moves(const Board& board, int die1, int die2, Side side) {
    if (!is_die(die1) || !is_die(die2)) return 0;
    const int dice = dice_count(die1, die2);
    const int bar = bar_count(board, side);
    if (bar == 0) return count_playable_dice(board, whole_roll(die1, die2), side);

    // The first die enters first; when only one die's entry point is open,
    // that die is the first. With both open and one checker to enter, either
    // die may enter and the better order counts.
    int first = die1;
    int second = die2;
    const bool first_open = is_open(board, entry_point(die1, side), side);
    const bool second_open = is_open(board, entry_point(die2, side), side);
    if (!first_open && !second_open) return 0;
    if (!first_open) std::swap(first, second);
    const bool both_orders = die1 != die2 && first_open && second_open;

    Board entered = board;
    int steps = 0;
    while (steps < dice && steps < bar) {
        const int point = entry_point(steps == 1 ? second : first, side);
        if (!is_open(board, point, side)) break;
        play_step(entered, bar_slot(side), point, side);
        ++steps;
    }
    if (steps < bar || steps == dice) return steps;

    // Every bar checker is in and dice are left: they are all the second die.
    int best = count_playable_dice(entered, same_die(second, dice - steps), side);
    if (both_orders) {
        Board other = board;
        play_step(other, bar_slot(side), entry_point(second, side), side);
        best = std::max(best, count_playable_dice(other, same_die(first, 1), side));
    }
    return steps + best;
}

int check_player_move(const Board& board, int die1, int die2, Side side, MoveValue* move) {
    const int steps = count_steps(move);
    if (steps < 0 || !is_die(die1) || !is_die(die2) || steps > dice_count(die1, die2)) return 0;
    if (try_dice_order(board, die1, die2, side, move, steps)) return 1;
    if (die1 == die2) return 0;

    // A second start typed as the first checker's landing point with die1 means
    // that same checker moving on; with die2 played first it lands elsewhere.
    // The start stays when a checker of the side already stands there.
    if (steps >= 2) {
        const int landing = move[0] + direction(side) * die1;
        const bool own_checker_there = is_point(landing) && own_count(board, landing, side) > 0;
        if (move[2] == landing && !own_checker_there) {
            move[2] = static_cast<MoveValue>(move[0] + direction(side) * die2);
        }
    }
    return try_dice_order(board, die2, die1, side, move, steps);
}
