#include "rules/movegen.hpp"

#include <algorithm>
#include <cassert>

#include "rules/board.hpp"
#include "rules/sides.hpp"

namespace {

constexpr int BORNE_OFF = LAST_POINT;  // a step reaching view index 24 bears off exactly

// The mover's home board in view indices: 18..23. The generator and its count
// of the playable dice let a side bear off only while the rearmost of its
// checkers on the points stands there (rearmost >= HOME_START), checked anew at
// every step. The check of the player's typed Moves (may_bear_off in
// rules/player_move.cpp) asks classify_position instead, which keeps allowing
// it once the side has borne off a checker, even with a checker just entered
// from the bar: more lenient on purpose. Both are the game's rules; keep the
// difference.
constexpr int HOME_START = BORNE_OFF - HOME_POINTS;

// Whether the Moves of a listing go through the duplicate test before they are
// stored: only the second pass of a non-double, whose Moves may repeat the
// first pass's.
enum class Duplicates { KEEP, SKIP };

int find_rearmost(const std::int16_t* entry) {
    for (int k = 0; k < 24; ++k) {
        if (entry[k] > 0) return k;
    }
    return -1;
}

// One greedy trial: every step moves the rearmost checker that can move with
// its die (die2 for the second step, die1 otherwise). Returns the steps played.
int greedy_trial(const MoverView& view, int die1, int die2, int steps) {
    const int r = view.rearmost;
    std::int16_t work[24];
    std::copy(view.entry, view.entry + 24, work);
    bool bearing_off = r >= HOME_START;
    int played = 0;
    for (int i = 0; i < steps; ++i) {
        const int die = i == 1 ? die2 : die1;
        for (int k = r; k < 24; ++k) {
            if (work[k] <= 0) continue;
            const int t = k + die;
            if (t < BORNE_OFF) {
                if (work[t] == -1) continue;
            } else {
                if (!bearing_off) {
                    int lowest = k;
                    for (int j = r; j < k; ++j) {
                        if (work[j] > 0) {
                            lowest = j;
                            break;
                        }
                    }
                    if (lowest < HOME_START) break;  // a checker is still outside home
                    bearing_off = true;
                }
                if (t > BORNE_OFF && std::any_of(work, work + k, [](int c) { return c > 0; })) {
                    break;  // a larger die bears off the rearmost checker only
                }
            }
            --work[k];
            if (t < BORNE_OFF) ++work[t];
            ++played;
            break;
        }
    }
    return played;
}

// The Moves are appended to the caller's list; once the next Move would not
// fit, nothing more is stored (and the count reports only what was stored).
struct MoveWriter {
    std::span<MoveValue> list;
    int position;  // next free value
    int stored;    // Moves stored
};

// Whether every step of `move` (steps pairs) occurs among the steps of one
// Move already in the list.
bool is_duplicate(const MoveWriter& out, const MoveValue* move, int steps) {
    const int stride = 2 * steps + 1;
    for (int m = 0; m < out.stored; ++m) {
        const MoveValue* listed = out.list.data() + m * stride;
        bool all_found = true;
        for (int s = 0; s < steps && all_found; ++s) {
            bool found = false;
            for (int t = 0; t < steps && !found; ++t) {
                found = listed[2 * t] == move[2 * s] && listed[2 * t + 1] == move[2 * s + 1];
            }
            all_found = found;
        }
        if (all_found) return true;
    }
    return false;
}

void store_move(MoveWriter& out, const MoveValue* move, int steps) {
    const int values = 2 * steps + 1;
    if (out.position + values > static_cast<int>(out.list.size())) return;
    std::copy(move, move + values, out.list.data() + out.position);
    out.position += values;
    ++out.stored;
}

// What one listing of further steps shares across its recursion.
struct Listing {
    MoveWriter& out;
    Side side;
    int total_steps;  // entering steps plus further steps: the Move's length
    Duplicates duplicates;
};

void write_step(MoveValue* step, int k, int die, Side side) {
    if (side == SIDE_X) {
        step[0] = static_cast<MoveValue>(24 - k);
        step[1] = static_cast<MoveValue>(24 - k - die);
    } else {
        step[0] = static_cast<MoveValue>(k + 1);
        step[1] = static_cast<MoveValue>(k + 1 + die);
    }
}

// Adds `steps_left` further steps to `move`, whose first `written` steps are
// set: the next one with `die`, every later one with `later_die`, each from a
// view index no lower than `lowest` (so one pass never lists the same set of
// steps twice). Stores every complete Move; returns the number stored.
int extend_move(const Listing& listing, int steps_left, int die, int later_die, MoveValue* move,
                int written, const MoverView& view, int lowest) {
    if (steps_left == 0) {
        if (listing.duplicates == Duplicates::SKIP &&
            is_duplicate(listing.out, move, listing.total_steps)) {
            return 0;
        }
        const int before = listing.out.stored;
        store_move(listing.out, move, listing.total_steps);
        return listing.out.stored - before;
    }
    if (written >= MAX_MOVE_STEPS) return 0;  // a Move never has more than four steps
    const int r = view.rearmost;
    const bool bearing_off = r >= HOME_START;
    int count = 0;
    for (int k = lowest; k < 24; ++k) {
        if (view.entry[k] <= 0) continue;
        const int t = k + die;
        if (t < BORNE_OFF) {
            if (view.entry[t] == -1) continue;
        } else {
            if (!bearing_off) break;            // no checker further on can bear off either
            if (t > BORNE_OFF && r < k) break;  // a larger die only for the rearmost checker
        }
        MoverView next = view;
        --next.entry[k];
        if (t < BORNE_OFF) ++next.entry[t];  // a hit opposing checker simply leaves the view
        next.rearmost = find_rearmost(next.entry);
        write_step(move + 2 * written, k, die, listing.side);
        move[2 * written + 2] = MOVE_END;
        count +=
            extend_move(listing, steps_left - 1, later_die, later_die, move, written + 1, next, k);
    }
    return count;
}

// Lists the Moves of `steps` further steps from `position` after the `written`
// steps already in `move`.
void list_further_steps(MoveWriter& out, const Board& position, Side side, MoveValue* move,
                        int written, int steps, int first_die, int later_die,
                        Duplicates duplicates) {
    const Listing listing{out, side, written + steps, duplicates};
    extend_move(listing, steps, first_die, later_die, move, written,
                make_mover_view(position, side), 0);
}

}  // namespace

MoverView make_mover_view(const Board& board, Side side) {
    MoverView view;
    view.rearmost = -1;
    for (int k = 0; k < 24; ++k) {
        const int c = side == SIDE_X ? board[24 - k] : -board[k + 1];
        view.entry[k] = static_cast<std::int16_t>(c > 0 ? c : (c >= -1 ? 0 : -1));
        if (c > 0 && view.rearmost < 0) view.rearmost = k;
    }
    return view;
}

int count_playable_dice(const Board& board, DiceToPlay dice, Side side) {
    assert(bar_count(board, side) == 0);
    assert(dice.steps >= 1 && dice.steps <= MAX_MOVE_STEPS);
    assert(dice.first >= LOWEST_DIE && dice.first <= HIGHEST_DIE);
    assert(dice.second >= LOWEST_DIE && dice.second <= HIGHEST_DIE);
    const MoverView view = make_mover_view(board, side);
    if (view.rearmost < 0) return 0;
    const int played = greedy_trial(view, dice.first, dice.second, dice.steps);
    if (played == dice.steps || dice.first == dice.second) return played;
    return std::max(played, greedy_trial(view, dice.second, dice.first, dice.steps));
}

int move_list_stride(std::span<const MoveValue> list) {
    const std::size_t limit = std::min<std::size_t>(list.size(), MAX_MOVE_VALUES);
    for (std::size_t i = 0; i < limit; ++i) {
        if (list[i] == MOVE_END) return static_cast<int>(i) + 1;
    }
    return 0;
}

int generate_moves(const Board& board, int die1, int die2, Side side, std::span<MoveValue> list) {
    assert(die1 >= LOWEST_DIE && die1 <= HIGHEST_DIE && die2 >= LOWEST_DIE && die2 <= HIGHEST_DIE);
    if (list.empty()) return 0;
    MoveWriter out{list, 0, 0};
    const bool is_double = die1 == die2;
    const int dice = dice_count(die1, die2);
    const int bar = bar_count(board, side);
    MoveValue move[MAX_MOVE_VALUES] = {MOVE_END};

    if (bar == 0) {
        const int m = count_playable_dice(board, whole_roll(die1, die2), side);
        if (m > 0) {
            list_further_steps(out, board, side, move, 0, m, die1, die2, Duplicates::KEEP);
            if (!is_double) {
                list_further_steps(out, board, side, move, 0, m, die2, die1, Duplicates::SKIP);
            }
        }
    } else {
        // Checkers on the bar enter first, each on the entry point of its die
        // as the position stands before this turn.
        int entered = 0;
        bool exchanged = false;
        while (entered < dice && entered < bar) {
            const int die = entered == 1 ? die2 : die1;
            const int point = entry_point(die, side);
            if (is_open(board, point, side)) {
                move[2 * entered] = static_cast<MoveValue>(bar_slot(side));
                move[2 * entered + 1] = static_cast<MoveValue>(point);
                ++entered;
            } else if (entered == 0 && !is_double && !exchanged) {
                std::swap(die1, die2);
                exchanged = true;
            } else {
                break;
            }
        }
        move[2 * entered] = MOVE_END;

        if (entered < bar || entered == dice) {
            // Either checkers stay on the bar or every die went into entering.
            if (entered > 0) store_move(out, move, entered);
        } else {
            // Every bar checker is in and dice are left; die2 is the die left.
            Board entered_board = board;
            apply_move(entered_board, move, side);
            int m = count_playable_dice(entered_board, same_die(die2, dice - entered), side);

            // A single checker that entered with die1 could have entered with
            // die2 instead, leaving die1 to play.
            bool use_first_entry = true;
            bool use_second_entry = false;
            Board second_board = board;
            const int second_point = entry_point(die2, side);
            if (!is_double && !exchanged && is_open(board, second_point, side)) {
                const MoveValue second_entry[3] = {static_cast<MoveValue>(bar_slot(side)),
                                                   static_cast<MoveValue>(second_point), MOVE_END};
                apply_move(second_board, second_entry, side);
                const int m2 = count_playable_dice(second_board, same_die(die1, 1), side);
                if (m2 > m) {
                    use_first_entry = false;
                    use_second_entry = true;
                    m = m2;
                } else if (m2 == m) {
                    use_second_entry = true;
                }
            }

            if (m == 0) {
                // Nothing can follow the entry: the entry with die1 is the Move.
                store_move(out, move, entered);
            } else {
                if (use_first_entry) {
                    list_further_steps(out, entered_board, side, move, entered, m, die2, die2,
                                       Duplicates::KEEP);
                }
                if (use_second_entry) {
                    move[0] = static_cast<MoveValue>(bar_slot(side));
                    move[1] = static_cast<MoveValue>(second_point);
                    move[2] = MOVE_END;
                    list_further_steps(out, second_board, side, move, 1, m, die1, die1,
                                       Duplicates::KEEP);
                }
            }
        }
    }

    if (out.stored == 0) list[0] = MOVE_END;
    return out.stored;
}

int generate_moves(const Board& board, int die1, int die2, Side side, MoveList& list) {
    list.mover = side;
    list.count = generate_moves(board, die1, die2, side, list.values);
    list.stride = move_list_stride(list.values);
    return list.count;
}

void positions_after_moves(const Board& board, const MoveList& list, Board* after) {
    for (int k = 0; k < list.count; ++k)
        after[k] = board_after(board, list[k], list.mover);
}
