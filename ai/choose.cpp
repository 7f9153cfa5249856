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

// Every score either evaluator gives lies strictly inside (-100000, 100000),
// so the first candidate always replaces this starting best.
constexpr float WORST_SCORE_FOR_X = -100000.0f;
constexpr float WORST_SCORE_FOR_O = 100000.0f;

// The charge for each step that moves within the board while a checker stays
// on the point it could have borne off from with the same die.
constexpr double BEAR_OFF_PENALTY = 1.0;

// Candidates played and scored together: one batch of the fast evaluation.
constexpr int CANDIDATE_GROUP = 16;

constexpr int PERCENT = 100;

// Subtracts the penalty from `score` once for each penalised step.
float charge_bear_off_penalty(float score, const MoveValue* move, const Board& after) {
    for (int steps = count_bear_off_penalty_steps(move, after); steps > 0; --steps) {
        score = static_cast<float>(static_cast<double>(score) - BEAR_OFF_PENALTY);
    }
    return score;
}

}  // namespace

bool bear_off_penalty_armed(const Board& board, bool x_moves, int explore_percent) {
    if (explore_percent != 0 || !x_moves) return false;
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
    const bool x_moves = board[first_from] > 0;
    const bool penalty_armed =
        network != nullptr && bear_off_penalty_armed(board, x_moves, explore_percent);

    // The candidates go in groups, so that a prepared network scores a group's
    // positions side by side; the scores and the comparisons stay in list order.
    float best = x_moves ? WORST_SCORE_FOR_X : WORST_SCORE_FOR_O;
    const MoveValue* chosen = first;
    Board after[CANDIDATE_GROUP];
    float scores[CANDIDATE_GROUP];
    for (int start = 0; start < option_count; start += CANDIDATE_GROUP) {
        const int count = std::min(CANDIDATE_GROUP, option_count - start);
        const MoveValue* group = first + static_cast<std::size_t>(start) * stride;
        for (int k = 0; k < count; ++k) {
            after[k] = board;
            apply_move(after[k], group + static_cast<std::size_t>(k) * stride);
        }
        if (network != nullptr) {
            evaluate_positions(after, count, *network, x_moves, scores);
        } else {
            for (int k = 0; k < count; ++k)
                scores[k] = reference_evaluate(after[k], x_moves);
        }
        for (int k = 0; k < count; ++k) {
            const MoveValue* move = group + static_cast<std::size_t>(k) * stride;
            float score = scores[k];
            if (penalty_armed) score = charge_bear_off_penalty(score, move, after[k]);
            if (x_moves ? score > best : score < best) {
                best = score;
                chosen = move;
            }
        }
    }
    return chosen;
}
