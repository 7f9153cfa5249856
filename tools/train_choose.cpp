/*
 * Chooses a candidate Move with the trainer's network, at zero ply or by one-ply look-ahead.
 * choose_candidate sums the hidden layer of the starting board once and patches those sums for
 * each candidate. one_ply_value calls it for each of the opponent's rolls, and choose_one_ply
 * calls one_ply_value for each candidate. Scores are seen from side X: X takes the highest, O the
 * lowest, and the first found wins a tie.
 */
#include "tools/train_choose.hpp"

#include <cstring>

#include "ai/choose.hpp"
#include "rules/board.hpp"
#include "rules/movegen.hpp"

// Walks only the first Move, two values at a time, up to MOVE_END; every Move of the list is then
// read at that stride. MOVE_END at index 8 gives stride 9.
int move_stride(std::span<const MoveValue> moves) {
    int stride = 0;
    while (moves[stride] != MOVE_END)
        stride += 2;
    return stride + 1;
}

Choice choose_candidate(const FastNet& net, const Board& board, int side, int count,
                        std::span<const MoveValue> moves, bool game_penalty,
                        std::vector<Scored>* scored) {
    const bool x_moved = side == SIDE_X;
    const bool penalty = game_penalty && bear_off_penalty_armed(board, x_moved, 0);
    alignas(64) float base[HIDDEN_PADDED];
    alignas(64) float sums[HIDDEN_PADDED];
    alignas(64) float hidden[HIDDEN_PADDED];
    // The side-to-move unit stays x_moved, so each candidate's position is encoded as left by the
    // mover, and only the slots its Move changes need patching.
    full_sums(net, board, x_moved, base);
    const int stride = move_stride(moves);
    // Index -1 means no candidate yet; a call with count 0 returns it with the unchanged board and
    // a zero value.
    Choice best{-1, board, {0.0f, 0.0f}};
    float best_score = 0.0f;
    for (int k = 0; k < count; ++k) {
        Board after = board;
        apply_move(after, moves.data() + k * stride);
        const int result = game_result(after);
        Value value;
        float score;
        // A result of 2 scores 20, above any o1 - o2 of two logistic outputs, which lies between
        // -1 and 1. Finished candidates are not listed in scored.
        if (result != 0) {
            value = finished_value(result);
            score = FINISHED_SCORE * static_cast<float>(result);
        } else {
            std::memcpy(sums, base, sizeof sums);
            for (int slot = 0; slot < 28; ++slot) {
                if (after[slot] == board[slot]) continue;
                add_slot(net, sums, slot, board[slot], -1.0f);
                add_slot(net, sums, slot, after[slot], 1.0f);
            }
            value = outputs_from_sums(net, sums, hidden);
            score = value.o1 - value.o2;
            if (penalty)
                score -= static_cast<float>(
                    count_bear_off_penalty_steps(moves.data() + k * stride, after));
            if (scored != nullptr) scored->push_back({score, after});
        }
        const bool better = best.index < 0 || (x_moved ? score > best_score : score < best_score);
        if (better) {
            best = {k, after, value};
            best_score = score;
        }
    }
    return best;
}

Value one_ply_value(const FastNet& net, const Board& board, bool x_moved, std::span<MoveValue> list,
                    bool reference_o) {
    const int side = x_moved ? SIDE_O : SIDE_X;
    float o1 = 0.0f, o2 = 0.0f;
    for (int die1 = 1; die1 <= 6; ++die1) {
        for (int die2 = 1; die2 <= die1; ++die2) {
            // There are 21 distinct rolls: 6 doubles weighted 1/36 and 15 others weighted 2/36.
            const float weight = die1 == die2 ? 1.0f / 36.0f : 2.0f / 36.0f;
            const int count = generate_moves(board, die1, die2, side, list);
            Value value;
            // With no legal reply the board stays as it is, encoded as if the replier had moved,
            // so the first mover rolls again.
            if (count == 0) {
                value = evaluate(net, board, side == SIDE_X);
            } else if (reference_o && side == SIDE_O) {
                Board after = board;
                apply_move(after, choose_move(board, count, list, nullptr, 0));
                const int result = game_result(after);
                value = result != 0 ? finished_value(result) : evaluate(net, after, false);
            } else {
                value = choose_candidate(net, board, side, count, list).value;
            }
            o1 += weight * value.o1;
            o2 += weight * value.o2;
        }
    }
    return {o1, o2};
}

int choose_one_ply(const FastNet& net, const Board& board, int side, int count,
                   std::span<const MoveValue> moves, std::span<MoveValue> list) {
    const bool x_moved = side == SIDE_X;
    const bool penalty = bear_off_penalty_armed(board, x_moved, 0);
    const int stride = move_stride(moves);
    int best = 0;
    float best_score = 0.0f;
    for (int k = 0; k < count; ++k) {
        Board after = board;
        apply_move(after, moves.data() + k * stride);
        const int result = game_result(after);
        float score;
        if (result != 0) {
            score = FINISHED_SCORE * static_cast<float>(result);
        } else {
            // list must not share storage with moves, since one_ply_value regenerates replies into
            // it while moves is still being read.
            const Value value = one_ply_value(net, after, x_moved, list);
            score = value.o1 - value.o2;
            if (penalty)
                score -= static_cast<float>(
                    count_bear_off_penalty_steps(moves.data() + k * stride, after));
        }
        if (k == 0 || (x_moved ? score > best_score : score < best_score)) {
            best = k;
            best_score = score;
        }
    }
    return best;
}
