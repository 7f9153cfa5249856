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
