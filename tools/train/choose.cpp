/*
 * Picks the network's zero-ply Move and fills in values for the look-ahead. choose_zero_ply
 * computes the hidden sums of the starting board once. For each candidate it changes only the
 * slots that Move touched, scores the result by output x minus output o (or by the fixed score of
 * a finished game), and lets BestForMover keep the winner. NetEvaluator::positions fills values
 * for unfinished boards only.
 */
#include "tools/train/choose.hpp"

#include "ai/choose.hpp"
#include "ai/lookahead.hpp"
#include "rules/board.hpp"

namespace train {

Choice choose_zero_ply(const Net& net, const Board& board, const MoveList& moves,
                       bool game_penalty) {
    const Side mover = moves.mover;
    const bool penalty = game_penalty && bear_off_penalty_armed(board, mover, 0);
    alignas(64) float base[HIDDEN_PADDED];
    alignas(64) float sums[HIDDEN_PADDED];
    alignas(64) float hidden[HIDDEN_PADDED];
    // These are the sums of the starting board under the mover's flag; each candidate's sums are
    // derived from them, which update_sums allows because the mover flag is the same.
    full_sums(net, board, mover, base);
    Choice best{-1, board, {0.0f, 0.0f}};
    BestForMover best_for_mover{mover};
    for (int k = 0; k < moves.count; ++k) {
        const MoveValue* move = moves[k];
        const Board after = board_after(board, move, mover);
        const int result = game_result(after);
        Outputs outputs;
        float score;
        if (result != 0) {
            // Above every unfinished score, a double win above a single one.
            outputs = finished_outputs(result);
            score = finished_game_score(result);
        } else {
            update_sums(net, board, after, base, sums);
            outputs = outputs_from_sums(net, sums, hidden);
            score = outputs.x - outputs.o;
            // The penalty lowers only the score used for ranking, so best.outputs keeps the
            // network's own values for the chosen position.
            if (penalty) score -= static_cast<float>(count_bear_off_penalty_steps(move, after));
        }
        // offer ranks by the mover's side; on acceptance best records that index with its board
        // and outputs.
        if (best_for_mover.offer(k, score)) best = {k, after, outputs};
    }
    return best;
}

void NetEvaluator::positions(const Board* boards, int count, Side moved, float* values) const {
    for (int k = 0; k < count; ++k) {
        // Finished boards are skipped, so their entries in values keep whatever the caller stored
        // there.
        if (game_result(boards[k]) == 0) values[k] = position(boards[k], moved);
    }
}

}  // namespace train
