// What the fuzz targets share: reading the fuzzer's bytes, turning them into a
// legal position, and an independent step-by-step replay of a Move by the
// rules of movement, written out again here so that it does not lean on the
// code under test (only on the sides' geometry of rules/sides.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "rules/board.hpp"
#include "rules/sides.hpp"
#include "rules/types.hpp"

namespace fuzz {

// Reports a broken property with the values that show it and ends the run;
// libFuzzer then saves and prints the input that led here.
[[noreturn]] inline void fail(const char* what, const Board& board, int die1, int die2) {
    std::fprintf(stderr, "property broken: %s\nroll %d:%d, board:", what, die1, die2);
    for (int slot = 0; slot < static_cast<int>(board.size()); ++slot)
        std::fprintf(stderr, " %d", board[slot]);
    std::fprintf(stderr, "\n");
    std::abort();
}

// The fuzzer's bytes, read from the front; zero once they are used up, so
// that every input, however short, decodes to something.
struct ByteReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    std::uint8_t next() { return at < size ? data[at++] : 0; }
    std::size_t left() const { return size - at; }
    const std::uint8_t* rest() const { return data + at; }
};

// A roll from one byte: any of the 36 ordered pairs.
inline void decode_dice(ByteReader& in, int& die1, int& die2) {
    const int roll = in.next() % 36;
    die1 = roll % 6 + 1;
    die2 = roll / 6 + 1;
}

// The bytes that a decoded position takes: one for its shape, one per checker.
constexpr int POSITION_BYTES = 1 + 2 * CHECKERS_PER_SIDE;

// Decodes a legal position in which neither side has borne off all its
// checkers. The first byte gives each side a region (anywhere with bar and
// borne-off checkers, its home board and borne-off checkers, the points only,
// or its home board with bar and borne-off checkers), so that bearing-off
// and bar positions come as often as middle games; then each of the thirty
// checkers, the sides taking turns, goes to the slot its byte picks among
// those of its region that the other side does not hold.
inline Board decode_position(ByteReader& in) {
    Board board{};
    const int shape = in.next();
    for (int checker = 0; checker < 2 * CHECKERS_PER_SIDE; ++checker) {
        const Side side = checker % 2 == 0 ? SIDE_X : SIDE_O;
        const int sign = side == SIDE_X ? 1 : -1;
        const int region = (shape >> (side == SIDE_X ? 0 : 2)) & 3;
        const bool home_only = region == 1 || region == 3;
        const bool bar_allowed = region == 0 || region == 3;
        const bool off_allowed =
            region != 2 && own_count(board, off_slot(side), side) < CHECKERS_PER_SIDE - 1;
        int slots[LAST_POINT + 2];
        int count = 0;
        for (int pass = 0; pass < 2 && count == 0; ++pass) {  // pass 1: the region is full
            for (int point = FIRST_POINT; point <= LAST_POINT; ++point) {
                if (own_count(board, point, side) < 0) continue;  // held by the other side
                if (pass == 0 && home_only && !is_home_point(point, side)) continue;
                slots[count++] = point;
            }
            if (pass == 0 && bar_allowed) slots[count++] = bar_slot(side);
            if (pass == 0 && off_allowed) slots[count++] = off_slot(side);
        }
        const int slot = slots[in.next() % count];
        board[slot] = static_cast<std::int16_t>(board[slot] + sign);
    }
    return board;
}

// Which bearing-off rule a replay applies.
enum class BearOff {
    // Move generation: only while every checker of the side stands in its
    // home board; a die larger than needed only for the rearmost checker.
    STRICT,
    // The check of the player's typed Move (side O): also once the side has
    // borne off a checker; a die larger than needed only when no checker of
    // the side stands on its home points below the start.
    ONCE_BORNE_OFF,
};

// Replays `move` of `side` for the roll step by step on a copy of `board`,
// checking each step by the rules: a checker of the side on the start; the
// step's die one of the roll's, each die used once (a double four times); a
// destination not held by two or more opposing checkers; bearing off only
// when allowed. With BearOff::STRICT every step is an entering step while the
// side has checkers on its bar; otherwise a Move must enter every checker
// from the bar or consist of entering steps alone. Returns the number of
// steps, or -1 (and `why`) when a step breaks a rule.
inline int replay_move(const Board& board, int die1, int die2, Side side, const MoveValue* move,
                       BearOff rule, const char*& why) {
    Board copy = board;
    const int bar = bar_slot(side);
    int unused[7] = {};  // dice of the roll not played yet, by value
    if (die1 == die2) {
        unused[die1] = 4;
    } else {
        ++unused[die1];
        ++unused[die2];
    }
    int steps = 0, entering_steps = 0;
    for (const MoveValue* step = move; *step != MOVE_END; step += 2) {
        if (++steps > MAX_MOVE_STEPS) return why = "more than four steps", -1;
        const int from = step[0], to = step[1];
        const int die = (to - from) * direction(side);
        if (die < 1 || die > 6 || unused[die] == 0) return why = "a die the roll has not left", -1;
        --unused[die];
        const bool entering = from == bar;
        if (!entering && (from < FIRST_POINT || from > LAST_POINT)) return why = "a bad start", -1;
        if (own_count(copy, from, side) <= 0)
            return why = "no checker of the side on the start", -1;
        if (entering) ++entering_steps;
        if (rule == BearOff::STRICT && !entering && own_count(copy, bar, side) > 0) {
            return why = "a checker moves while one is on the bar", -1;
        }
        const bool bears_off = to < FIRST_POINT || to > LAST_POINT;
        if (!bears_off && own_count(copy, to, side) <= -2)
            return why = "a step onto a closed point", -1;
        if (bears_off) {
            bool all_home = own_count(copy, bar, side) == 0;
            for (int point = FIRST_POINT; point <= LAST_POINT; ++point) {
                if (own_count(copy, point, side) > 0 && !is_home_point(point, side))
                    all_home = false;
            }
            const bool allowed = all_home || (rule == BearOff::ONCE_BORNE_OFF &&
                                              own_count(copy, off_slot(side), side) > 0);
            if (!allowed) return why = "bearing off before it is allowed", -1;
            const int exact = side == SIDE_X ? 0 : 25;
            if (to != exact) {  // a larger die than needed
                for (int point = FIRST_POINT; point <= LAST_POINT; ++point) {
                    const bool behind = side == SIDE_X ? point > from : point < from;
                    const bool looked_at = rule == BearOff::STRICT || is_home_point(point, side);
                    if (behind && looked_at && own_count(copy, point, side) > 0) {
                        return why = "a larger die than needed past a checker behind", -1;
                    }
                }
            }
        }
        // Play the step.
        copy[from] = static_cast<std::int16_t>(copy[from] - (side == SIDE_X ? 1 : -1));
        if (bears_off) {
            const int off = off_slot(side);
            copy[off] = static_cast<std::int16_t>(copy[off] + (side == SIDE_X ? 1 : -1));
        } else {
            if (own_count(copy, to, side) == -1) {  // a hit: the opposing checker goes to its bar
                copy[to] = 0;
                const int other_bar = bar_slot(side == SIDE_X ? SIDE_O : SIDE_X);
                copy[other_bar] =
                    static_cast<std::int16_t>(copy[other_bar] + (side == SIDE_X ? -1 : 1));
            }
            copy[to] = static_cast<std::int16_t>(copy[to] + (side == SIDE_X ? 1 : -1));
        }
    }
    if (rule == BearOff::ONCE_BORNE_OFF && own_count(copy, bar, side) > 0 &&
        entering_steps < steps) {
        return why = "checkers left on the bar after other steps", -1;
    }
    if (!is_legal_board(copy)) return why = "an illegal board after the Move", -1;
    return steps;
}

}  // namespace fuzz
