// A tiny builder for sparse test positions: board_with({{13, 2}, {X_BAR, 1}})
// sets point 13 to two X checkers and puts one X checker on the bar; every
// other slot is 0. Counts are signed as on the Board (O negative).
#pragma once

#include <initializer_list>

#include "rules/types.hpp"

struct SlotCount {
    int slot;
    int count;
};

inline Board board_with(std::initializer_list<SlotCount> slots) {
    Board board{};
    for (const SlotCount& s : slots)
        board[s.slot] = static_cast<std::int16_t>(s.count);
    return board;
}

// Fifteen checkers a side, each point holding one side only.
inline bool is_legal_board(const Board& board) {
    int x = board[X_BAR] + board[X_OFF];
    int o = board[O_BAR] + board[O_OFF];
    if (board[X_BAR] < 0 || board[X_OFF] < 0 || board[O_BAR] > 0 || board[O_OFF] > 0) return false;
    for (int p = FIRST_POINT; p <= LAST_POINT; ++p) {
        if (board[p] > 0) x += board[p];
        if (board[p] < 0) o += board[p];
    }
    return x == CHECKERS_PER_SIDE && o == -CHECKERS_PER_SIDE;
}
