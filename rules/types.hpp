// The vocabulary of the rules: the board, its slots, the two sides, moves and
// the game phases. Everything here is a plain value; nothing allocates.
#pragma once

#include <array>
#include <cstdint>

// A position: 28 signed 16-bit slots. Points 1..24 hold side X's checkers as
// positive counts and side O's as negative counts; the four extra slots hold
// the bars and the borne-off checkers. A Board is copied by value wherever a
// private copy is needed.
using Board = std::array<std::int16_t, 28>;

constexpr int O_BAR = 0;   // side O's checkers on the bar, a count <= 0
constexpr int X_BAR = 25;  // side X's checkers on the bar, a count >= 0
constexpr int X_OFF = 26;  // side X's borne-off checkers, 0..15
constexpr int O_OFF = 27;  // side O's borne-off checkers, 0..-15

constexpr int FIRST_POINT = 1;
constexpr int LAST_POINT = 24;
constexpr int CHECKERS_PER_SIDE = 15;

// The two sides. Side X is the computer and moves from point 24 towards point
// 1; side O is the human and moves from point 1 towards point 24. The values
// are those the rules have always used for a side (O 0, X 1). Functions name
// the side they mean: the mover (the side about to move, or choosing a Move)
// or the side that moved (the one whose Move led to a position).
enum class Side : std::int8_t { O = 0, X = 1 };
constexpr Side SIDE_X = Side::X;
constexpr Side SIDE_O = Side::O;

// The other side.
constexpr Side opponent(Side side) {
    return side == Side::X ? Side::O : Side::X;
}

// 'X' or 'O', the side's letter in the game's texts.
constexpr char side_letter(Side side) {
    return side == Side::X ? 'X' : 'O';
}

// A Move is its steps written as (from, to) pairs of signed 16-bit values in
// playing order, closed by MOVE_END. An entering step starts at the mover's bar
// slot (25 for X, 0 for O); a bear-off keeps its unclamped destination (<= 0
// for X, >= 25 for O), so it still shows the die that was used.
using MoveValue = std::int16_t;
constexpr MoveValue MOVE_END = -6;

// A die shows 1..6.
constexpr int LOWEST_DIE = 1;
constexpr int HIGHEST_DIE = 6;

// A turn plays at most four dice (a double), so a Move takes at most
// 4 steps * 2 values + MOVE_END = 9 values.
constexpr int MAX_MOVE_STEPS = 4;
constexpr int MAX_MOVE_VALUES = 2 * MAX_MOVE_STEPS + 1;

// Values of classify_position.
constexpr int PHASE_CONTACT = 0;   // may not bear off; the sides are in contact
constexpr int PHASE_X_WON = 1;     // X_OFF is 15
constexpr int PHASE_O_WON = -1;    // O_OFF is -15
constexpr int PHASE_RACE = 2;      // may not bear off; no more contact
constexpr int PHASE_BEAR_OFF = 3;  // the side may bear off
