// Searches for the position and roll with the most legal Moves, to check the
// size of the game's move list against what positions really need: hill
// climbing with random restarts over legal positions (fifteen checkers a side,
// each point holding one side only, neither side finished), scoring each
// position by the most values any of the 21 rolls fills for side X.
//
// Usage: max_moves_search [seed] [restarts] [steps per restart]
#include <cstdio>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "rules/movegen.hpp"
#include "rules/sides.hpp"
#include "tools/tool_options.hpp"

namespace {

// Room for far more than the list capacity, so that a position that would
// overflow the game's list shows instead of being cut short.
constexpr int SEARCH_LIST_VALUES = 4 * MOVE_LIST_CAPACITY;

struct Best {
    int values = 0;  // values of the fullest list
    int moves = 0;
    int die1 = 0;
    int die2 = 0;
};

// The fullest list of side X over all 21 rolls of `board`, generated into `list`.
Best fullest_list(const Board& board, std::span<MoveValue> list) {
    Best best;
    for (int die1 = 1; die1 <= 6; ++die1) {
        for (int die2 = 1; die2 <= die1; ++die2) {
            const int n = generate_moves(board, die1, die2, SIDE_X, list);
            const int stride = move_list_stride(list);
            if (n * stride > best.values) best = {n * stride, n, die1, die2};
        }
    }
    return best;
}

// The slots a checker of `side` may stand in: the points, its bar, its tray.
constexpr int SLOTS = 27;
int slot_of(int index, Side side) {
    if (index < LAST_POINT) return index + 1;
    return index == LAST_POINT ? bar_slot(side) : off_slot(side);
}

// Moves one checker of a random side from one slot it holds to another that
// is empty or its own. Returns false when the drawn move is not possible.
bool move_random_checker(Board& board, std::mt19937& rng) {
    const Side side = rng() % 2 == 0 ? SIDE_X : SIDE_O;
    const int sign = side == SIDE_X ? 1 : -1;
    const int from = slot_of(static_cast<int>(rng() % SLOTS), side);
    const int to = slot_of(static_cast<int>(rng() % SLOTS), side);
    if (from == to || own_count(board, from, side) <= 0 || own_count(board, to, side) < 0)
        return false;
    const int off = off_slot(side);
    if (to == off && own_count(board, off, side) == CHECKERS_PER_SIDE - 1)
        return false;  // not finished
    board[from] = static_cast<std::int16_t>(board[from] - sign);
    board[to] = static_cast<std::int16_t>(board[to] + sign);
    return true;
}

Board random_position(std::mt19937& rng) {
    Board board{};
    for (int c = 0; c < CHECKERS_PER_SIDE; ++c) {
        for (Side side : {SIDE_X, SIDE_O}) {
            const int sign = side == SIDE_X ? 1 : -1;
            int slot;
            do {
                slot = 1 + static_cast<int>(rng() % 24);
            } while (own_count(board, slot, side) < 0);
            board[slot] = static_cast<std::int16_t>(board[slot] + sign);
        }
    }
    return board;
}

void print_position(const Board& board) {
    std::printf("board_with({");
    const char* separator = "";
    for (int slot = 0; slot < 28; ++slot) {
        if (board[slot] != 0) {
            std::printf("%s{%d, %d}", separator, slot, board[slot]);
            separator = ", ";
        }
    }
    std::printf("})\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Three optional operands, in order: the seed, the restarts, the steps.
    long numbers[] = {1, 20, 20000};
    const long highest[] = {std::numeric_limits<unsigned>::max(), std::numeric_limits<int>::max(),
                            std::numeric_limits<int>::max()};
    std::vector<std::string> operands;
    bool ok = read_tool_options(argc, argv, {}, operands) && operands.size() <= std::size(numbers);
    for (std::size_t i = 0; ok && i < operands.size(); ++i)
        ok = read_whole_number(operands[i], numbers[i]) && numbers[i] >= 0 &&
             numbers[i] <= highest[i];
    if (!ok) {
        std::fprintf(stderr, "usage: max_moves_search [seed] [restarts] [steps per restart]\n");
        return 2;
    }
    const auto seed = static_cast<unsigned>(numbers[0]);
    const auto restarts = static_cast<int>(numbers[1]);
    const auto steps = static_cast<int>(numbers[2]);
    std::mt19937 rng(seed);
    std::vector<MoveValue> list(SEARCH_LIST_VALUES);

    Board best_board{};
    Best best;
    for (int restart = 0; restart < restarts; ++restart) {
        Board board = random_position(rng);
        Best current = fullest_list(board, list);
        for (int step = 0; step < steps; ++step) {
            Board next = board;
            if (!move_random_checker(next, rng)) continue;
            if (rng() % 2 == 0) move_random_checker(next, rng);  // sometimes two at once
            const Best tried = fullest_list(next, list);
            if (tried.values >= current.values) {  // plateaus are walked freely
                board = next;
                current = tried;
            }
        }
        std::printf("restart %d: %d Moves (%d values) with %d-%d\n", restart, current.moves,
                    current.values, current.die1, current.die2);
        if (current.values > best.values) {
            best = current;
            best_board = board;
        }
    }
    std::printf("most found: %d Moves, %d values, roll %d-%d, list capacity %d values\n",
                best.moves, best.values, best.die1, best.die2, MOVE_LIST_CAPACITY);
    print_position(best_board);
    return best.values <= MOVE_LIST_CAPACITY ? 0 : 1;
}
