// Where things are for each side: its direction, its bar, its entry points, its
// home board and the points open to it. Every rule that depends on the side
// asks these helpers, so that the two sides' geometry is written once.
#pragma once

#include "rules/types.hpp"

// Each side's home board, the six points from which it bears off: side X's is
// points 1..6, side O's points 19..24.
constexpr int HOME_POINTS = 6;
constexpr int X_HOME_HIGHEST = FIRST_POINT + HOME_POINTS - 1;  // 6
constexpr int O_HOME_LOWEST = LAST_POINT - HOME_POINTS + 1;    // 19

// +1 for side O, which moves up the points, -1 for side X, which moves down.
constexpr int direction(Side side) {
    return side == SIDE_O ? 1 : -1;
}

// The count in `slot` as `side` sees it: positive for its own checkers,
// negative for the opponent's.
constexpr int own_count(const Board& board, int slot, Side side) {
    return side == SIDE_O ? -board[slot] : board[slot];
}

// The slot of the side's bar, where its entering steps start: X_BAR (25) for
// side X, O_BAR (0) for side O.
constexpr int bar_slot(Side side) {
    return side == SIDE_O ? O_BAR : X_BAR;
}

// The slot of the side's borne-off checkers: X_OFF for side X, O_OFF for side O.
constexpr int off_slot(Side side) {
    return side == SIDE_O ? O_OFF : X_OFF;
}

// Whether the point (1..24) lies in the side's home board: points 1..6 for
// side X, 19..24 for side O.
constexpr bool is_home_point(int point, Side side) {
    return side == SIDE_O ? point >= O_HOME_LOWEST : point <= X_HOME_HIGHEST;
}

// The number of the side's checkers on its bar.
constexpr int bar_count(const Board& board, Side side) {
    return own_count(board, bar_slot(side), side);
}

// The point on which a checker of `side` enters from the bar with `die`:
// point 25 - die for side X, point die for side O.
constexpr int entry_point(int die, Side side) {
    return side == SIDE_O ? die : X_BAR - die;
}

// Open to `side`: the point holds no checker, the side's own checkers or
// exactly one opposing checker (which is hit). Two or more opposing checkers
// close it.
constexpr bool is_open(const Board& board, int point, Side side) {
    return own_count(board, point, side) >= -1;
}

// The side's own number of board point `point` (1..24), which is also how
// many pips a checker there is from bearing off: its home board is 1..6 and
// its checkers move down to 1, so board point p is 25 - p for side O and p for
// side X. The numbering is its own inverse: own_point_number(n, side) is the
// board point that the side calls its n point.
constexpr int own_point_number(int point, Side side) {
    return side == SIDE_O ? LAST_POINT + 1 - point : point;
}
