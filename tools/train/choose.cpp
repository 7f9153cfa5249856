#include "tools/train/choose.hpp"

#include "ai/choose.hpp"
#include "ai/lookahead.hpp"
#include "rules/board.hpp"

namespace train {

Choice choose_zero_ply(const Net& net, const Board& board, bool x_moves, int count,
                       std::span<const MoveValue> moves, bool game_penalty) {
    const bool penalty = game_penalty && bear_off_penalty_armed(board, x_moves, 0);
    alignas(64) float base[HIDDEN_PADDED];
    alignas(64) float sums[HIDDEN_PADDED];
    alignas(64) float hidden[HIDDEN_PADDED];
    full_sums(net, board, x_moves, base);
    const std::size_t stride = move_list_stride(moves);
    Choice best{-1, board, {0.0f, 0.0f}};
    float best_score = 0.0f;
    for (int k = 0; k < count; ++k) {
        const MoveValue* move = moves.data() + static_cast<std::size_t>(k) * stride;
        Board after = board;
        apply_move(after, move);
        const int result = game_result(after);
        Outputs outputs;
        float score;
        if (result != 0) {
            // Above every unfinished score, a double win above a single one.
            outputs = finished_outputs(result);
            score = 10.0f * static_cast<float>(result);
        } else {
            update_sums(net, board, after, base, sums);
            outputs = outputs_from_sums(net, sums, hidden);
            score = outputs.x - outputs.o;
            if (penalty) score -= static_cast<float>(count_bear_off_penalty_steps(move, after));
        }
        if (best.index < 0 || (x_moves ? score > best_score : score < best_score)) {
            best = {k, after, outputs};
            best_score = score;
        }
    }
    return best;
}

void NetEvaluator::candidates(const Board& board, bool x_moves, std::span<const MoveValue> moves,
                              int count, std::size_t stride, float* values) const {
    alignas(64) float base[HIDDEN_PADDED];
    alignas(64) float sums[HIDDEN_PADDED];
    alignas(64) float hidden[HIDDEN_PADDED];
    full_sums(net, board, x_moves, base);
    for (int k = 0; k < count; ++k) {
        Board after = board;
        apply_move(after, moves.data() + static_cast<std::size_t>(k) * stride);
        if (game_result(after) != 0) continue;
        if (table != nullptr && both_sides_home(after)) {
            const Outputs out = bear_off_outputs(*table, after, x_moves);
            values[k] = out.x - out.o;
            continue;
        }
        update_sums(net, board, after, base, sums);
        const Outputs out = outputs_from_sums(net, sums, hidden);
        values[k] = out.x - out.o;
    }
}

}  // namespace train
