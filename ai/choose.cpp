#include "ai/choose.hpp"

#include <algorithm>
#include <cstddef>

#include "ai/position_eval.hpp"
#include "ai/reference_eval.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "rules/sides.hpp"

namespace {

// Candidates played and scored together: one batch of the fast evaluation.
constexpr int CANDIDATE_GROUP = 16;

constexpr int PERCENT = 100;

}  // namespace

bool bear_off_penalty_armed(const Board& board, Side mover, int explore_percent) {
    if (explore_percent != 0 || mover != SIDE_X) return false;
    if (classify_position(board, SIDE_X) != PHASE_BEAR_OFF) return false;
    for (int slot = O_BAR; slot < X_HOME_HIGHEST; ++slot) {  // O's bar and points 1..5
        if (board[slot] < 0) return false;
    }
    return true;
}

int count_bear_off_penalty_steps(const MoveValue* move, const Board& after) {
    int steps = 0;
    for (const MoveValue* step = move; step[0] != MOVE_END; step += 2) {
        const int from = step[0];
        const int to = step[1];
        const int die = from - to;
        if (to > 0 && die >= LOWEST_DIE && die <= HIGHEST_DIE && after[die] > 0) ++steps;
    }
    return steps;
}

const MoveValue* choose_move(const Board& board, int option_count, std::span<const MoveValue> moves,
                             Network* network, int explore_percent) {
    const MoveValue* first = moves.data();
    if (option_count <= 1) return first;
    const std::size_t stride = move_list_stride(moves);
    if (stride == 0) return first;
    // Never read past the caller's list, whatever count it claims.
    if (static_cast<std::size_t>(option_count) > moves.size() / stride) {
        option_count = static_cast<int>(moves.size() / stride);
    }
    if (option_count <= 1) return first;

    if (explore_percent != 0) {
        if (random_next() % PERCENT <= explore_percent) {
            return first + static_cast<std::size_t>(random_next() % option_count) * stride;
        }
    }

    // The mover owns the checker that the first step of the first Move takes.
    const int first_from = first[0];
    if (first_from < 0 || first_from > X_BAR) return first;  // empty or malformed Moves
    const Side mover = board[first_from] > 0 ? SIDE_X : SIDE_O;
    const bool penalty_armed =
        network != nullptr && bear_off_penalty_armed(board, mover, explore_percent);

    // The candidates go in groups, so that a prepared network scores a group's
    // positions side by side; the scores and the comparisons stay in list order.
    BestForMover best{mover};
    Board after[CANDIDATE_GROUP];
    float scores[CANDIDATE_GROUP];
    for (int start = 0; start < option_count; start += CANDIDATE_GROUP) {
        const int count = std::min(CANDIDATE_GROUP, option_count - start);
        const MoveValue* group = first + static_cast<std::size_t>(start) * stride;
        for (int k = 0; k < count; ++k)
            after[k] = board_after(board, group + static_cast<std::size_t>(k) * stride, mover);
        if (network != nullptr) {
            evaluate_positions(after, count, *network, mover, scores);
        } else {
            for (int k = 0; k < count; ++k)
                scores[k] = reference_evaluate(after[k], mover);
        }
        for (int k = 0; k < count; ++k) {
            const MoveValue* move = group + static_cast<std::size_t>(k) * stride;
            const int steps = penalty_armed ? count_bear_off_penalty_steps(move, after[k]) : 0;
            best.offer(start + k, charge_bear_off_penalty(scores[k], steps));
        }
    }
    return first + static_cast<std::size_t>(best.index) * stride;
}
