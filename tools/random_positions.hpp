// Positions that real games reach: random play from the opening position, both
// sides choosing uniformly among their generated Moves. Deterministic from the
// seed; independent of the game's own random generator.
#pragma once

#include <memory>
#include <random>
#include <vector>

#include "rules/board.hpp"
#include "rules/movegen.hpp"

// Up to `count` positions, each taken before a turn (so both sides' turns and
// bar, contact, race and bear-off positions all appear).
inline std::vector<Board> random_reachable_positions(int count, unsigned seed) {
    const auto list = std::make_unique<MoveList>();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> die(1, 6);
    std::vector<Board> positions;
    positions.reserve(count);
    while (static_cast<int>(positions.size()) < count) {
        Board board = opening_position();
        Side side = rng() % 2 == 0 ? SIDE_X : SIDE_O;
        while (game_result(board) == 0 && static_cast<int>(positions.size()) < count) {
            positions.push_back(board);
            const int die1 = die(rng), die2 = die(rng);
            const int n = generate_moves(board, die1, die2, side, *list);
            if (n > 0) apply_move(board, (*list)[static_cast<int>(rng() % n)], side);
            side = opponent(side);
        }
    }
    return positions;
}
