// The move-generation regression: a committed file of positions
// (tests/movegen_positions.txt, its format described at its top) and the exact
// number of Moves, with a checksum of the lists, that generate_moves makes of
// them over both sides and all 21 rolls. The unit tests check both figures;
// bench/movegen_bench checks them before it times the same work.
#pragma once

#include <cstdint>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "rules/board.hpp"
#include "rules/movegen.hpp"

// What generate_moves makes of the committed positions.
constexpr long MOVEGEN_POSITIONS_MOVES = 1223679;
constexpr std::uint64_t MOVEGEN_POSITIONS_CHECKSUM = 17976563778885101418u;

// Reads the positions of the file at `path` into `positions`. Each line holds
// the 28 slots of one Board in slot order; `#` starts a comment, and empty
// lines are skipped. False, with `error` naming the line, when the file cannot
// be read or a line is not a legal Board (fifteen checkers a side).
inline bool read_positions(const char* path, std::vector<Board>& positions, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = std::string("cannot read ") + path;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        Board board{};
        int slots = 0;
        long value = 0;
        while (fields >> value) {
            if (slots == static_cast<int>(board.size()) || value < -CHECKERS_PER_SIDE ||
                value > CHECKERS_PER_SIDE) {
                slots = -1;
                break;
            }
            board[slots++] = static_cast<std::int16_t>(value);
        }
        if (slots == 0 && fields.eof()) continue;  // an empty or comment line
        if (slots != static_cast<int>(board.size()) || !fields.eof() || !is_legal_board(board)) {
            error = std::string(path) + ":" + std::to_string(number) + ": not a legal position";
            return false;
        }
        positions.push_back(board);
    }
    return true;
}

struct MovegenTotals {
    long cases = 0;  // position x side x roll
    long moves = 0;
    std::uint64_t checksum = 14695981039346656037u;  // FNV-1a 64 of nothing
};

// Generates the Moves of both sides (X first) and the 21 rolls (die1 = 1..6,
// die2 = 1..die1) of every position, in file order, into `list`. The checksum
// is FNV-1a 64 over the bytes of each case's count and then of its stored
// values, every value as 16 bits, low byte first.
inline MovegenTotals generate_over_positions(const std::vector<Board>& positions,
                                             std::span<MoveValue> list) {
    MovegenTotals totals;
    const auto add = [&](std::uint16_t value) {
        for (const int shift : {0, 8}) {
            totals.checksum ^= (value >> shift) & 0xffu;
            totals.checksum *= 1099511628211u;
        }
    };
    for (const Board& board : positions) {
        for (const Side side : {SIDE_X, SIDE_O}) {
            for (int die1 = 1; die1 <= HIGHEST_DIE; ++die1) {
                for (int die2 = 1; die2 <= die1; ++die2) {
                    const int n = generate_moves(board, die1, die2, side, list);
                    ++totals.cases;
                    totals.moves += n;
                    add(static_cast<std::uint16_t>(n));
                    const int values = n == 0 ? 0 : n * move_list_stride(list);
                    for (int i = 0; i < values; ++i)
                        add(static_cast<std::uint16_t>(list[i]));
                }
            }
        }
    }
    return totals;
}
