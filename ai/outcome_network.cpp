/*
 * Evaluates positions with the outcome network. Finished games get exact 0 and 1 outcomes from
 * finished_outcomes. The others are encoded as their non-zero input units and sent in batches of
 * 16 to the kernel of the chosen processor variant, and the results are scattered back by index.
 * The weights convert between the files' rows and OutcomeWeights's transposed layout, and the
 * built-in ones are decoded once on first use. choose_outcome_move evaluates the position after
 * each move in chunks and keeps the best equity for the mover.
 */
#include "ai/outcome_network.hpp"

#include <algorithm>
#include <vector>

#include "ai/choose.hpp"
#include "ai/fast_network.hpp"
#include "ai/outcome_kernel.hpp"
#include "ai/outcome_weights.hpp"
#include "ai/position_eval.hpp"
#include "ai/trained_weights.hpp"
#include "rules/board.hpp"
#include "rules/movegen.hpp"

namespace {

// 199 columns: the bias, then input units 1..198.
constexpr int LAYER1_COLUMNS = GAME_INPUTS + 1;
constexpr int LAYER2_COLUMNS = OUTCOME_HIDDEN + 1;

// The variant's routines, or nullptr when this program was built without it.
const OutcomeKernel* outcome_kernel_of(int variant) {
    // evaluate_outcomes_with dereferences the result without a check, so the variant passed there
    // must be built in.
    switch (variant) {
        case FAST_SCALAR:
            return &OUTCOME_KERNEL_SCALAR;
#if defined(BACKGAMMON_X86_KERNELS)
        case FAST_SSE2:
            return &OUTCOME_KERNEL_SSE2;
        case FAST_AVX2:
            return &OUTCOME_KERNEL_AVX2;
        case FAST_AVX512:
            return &OUTCOME_KERNEL_AVX512;
#endif
        default:
            return nullptr;
    }
}

// The non-zero input units of `board` after the bias: the mover's unit, then
// the slots from O's bar to O's borne-off checkers, in the order in which the
// trainer adds them.
void encode_outcome_inputs(const Board& board, Side moved, FastInputs& inputs) {
    int n = 0;
    // The mover's unit comes first, with value 1.
    inputs.unit[n] = static_cast<std::uint16_t>(moved == SIDE_X ? UNIT_X_MOVED : UNIT_O_MOVED);
    inputs.value[n++] = 1.0f;
    InputUnit units[MAX_SLOT_UNITS];
    // Slots are taken in increasing order, each adding up to MAX_SLOT_UNITS units, so the kernel
    // sees units in the trainer's order.
    for (int slot = O_BAR; slot <= O_OFF; ++slot) {
        const int count = encode_slot(board, slot, units);
        for (int u = 0; u < count; ++u) {
            inputs.unit[n] = static_cast<std::uint16_t>(units[u].index);
            inputs.value[n++] = units[u].value;
        }
    }
    inputs.count = n;
}

// Whether side O (x_won) or side X has a checker on its bar or in the
// winner's home board (points 1..6 for X, 19..24 for O).
bool loser_left_behind(const Board& board, bool x_won) {
    // The code treats X's checkers as positive counts and O's as negative.
    if (x_won) {
        if (board[O_BAR] != 0) return true;
        for (int p = 1; p <= 6; ++p)
            if (board[p] < 0) return true;
        return false;
    }
    if (board[X_BAR] != 0) return true;
    for (int p = 19; p <= 24; ++p)
        if (board[p] > 0) return true;
    return false;
}

}  // namespace

// A positive game_result is an X win and a magnitude of 2 is a gammon. Example: -2 gives P(win) =
// 0 and P(lose gammon) = 1, and P(lose backgammon) = 1 only if X has a checker on its bar or on
// points 19..24.
Outcomes finished_outcomes(const Board& board) {
    Outcomes o{};
    const int result = game_result(board);
    if (result == 0) {
        o.p[OUTCOME_WIN] = 0.5f;
        return o;
    }
    const bool x_won = result > 0;
    const bool gammon = result == 2 || result == -2;
    const bool backgammon = gammon && loser_left_behind(board, x_won);
    o.p[OUTCOME_WIN] = x_won ? 1.0f : 0.0f;
    // Only the winner's gammon and backgammon entries are written; the loser's side stays 0 from
    // the value-initialisation.
    o.p[x_won ? OUTCOME_WIN_GAMMON : OUTCOME_LOSE_GAMMON] = gammon ? 1.0f : 0.0f;
    o.p[x_won ? OUTCOME_WIN_BACKGAMMON : OUTCOME_LOSE_BACKGAMMON] = backgammon ? 1.0f : 0.0f;
    return o;
}

// Example: rows[r * 199 + i] goes to layer1[i][r]; for output 1, column 0 (index 129) goes to
// bias2[1] and index 130 to layer2[1][0].
void outcome_weights_from_rows(const float* layer1_rows, const float* layer2_rows,
                               OutcomeWeights& weights) {
    for (int r = 0; r < OUTCOME_HIDDEN; ++r)
        for (int i = 0; i < LAYER1_COLUMNS; ++i)
            weights.layer1[i][r] = layer1_rows[r * LAYER1_COLUMNS + i];
    for (int o = 0; o < OUTCOME_OUTPUTS; ++o) {
        weights.bias2[o] = layer2_rows[o * LAYER2_COLUMNS];
        for (int r = 0; r < OUTCOME_HIDDEN; ++r)
            weights.layer2[o][r] = layer2_rows[o * LAYER2_COLUMNS + 1 + r];
    }
}

// The exact inverse of outcome_weights_from_rows, element for element.
void outcome_weights_to_rows(const OutcomeWeights& weights, float* layer1_rows,
                             float* layer2_rows) {
    for (int r = 0; r < OUTCOME_HIDDEN; ++r)
        for (int i = 0; i < LAYER1_COLUMNS; ++i)
            layer1_rows[r * LAYER1_COLUMNS + i] = weights.layer1[i][r];
    for (int o = 0; o < OUTCOME_OUTPUTS; ++o) {
        layer2_rows[o * LAYER2_COLUMNS] = weights.bias2[o];
        for (int r = 0; r < OUTCOME_HIDDEN; ++r)
            layer2_rows[o * LAYER2_COLUMNS + 1 + r] = weights.layer2[o][r];
    }
}

const OutcomeWeights& built_in_outcome_weights() {
    // The static local is initialised once, thread-safely, on first call; the vectors are
    // temporary and the decoded weights are never freed, so the returned reference stays valid.
    static const OutcomeWeights* const weights = [] {
        std::vector<float> layer1(OUTCOME_LAYER1_COUNT), layer2(OUTCOME_LAYER2_COUNT);
        for (int i = 0; i < OUTCOME_LAYER1_COUNT; ++i)
            layer1[i] = read_float_le(outcome_layer1_bytes + 4 * i);
        for (int i = 0; i < OUTCOME_LAYER2_COUNT; ++i)
            layer2[i] = read_float_le(outcome_layer2_bytes + 4 * i);
        auto* decoded = new OutcomeWeights;  // lives as long as the program
        outcome_weights_from_rows(layer1.data(), layer2.data(), *decoded);
        return decoded;
    }();
    return *weights;
}

void evaluate_outcomes_with(int variant, const OutcomeWeights& weights, const Board* boards,
                            int count, Side moved, Outcomes* out) {
    const OutcomeKernel& kernel = *outcome_kernel_of(variant);
    // Fixed-size stack arrays, so a batch allocates nothing.
    constexpr int BATCH = 16;
    FastInputs inputs[BATCH];
    int position_of[BATCH];
    Outcomes batch_out[BATCH];
    for (int start = 0; start < count; start += BATCH) {
        const int end = std::min(count, start + BATCH);
        int unfinished = 0;
        // Finished positions are written at once, and unfinished ones are packed to the front with
        // position_of recording where each result goes.
        for (int k = start; k < end; ++k) {
            if (game_result(boards[k]) != 0) {
                out[k] = finished_outcomes(boards[k]);
            } else {
                encode_outcome_inputs(boards[k], moved, inputs[unfinished]);
                position_of[unfinished++] = k;
            }
        }
        // Skips the kernel call when every position of the batch has finished.
        if (unfinished == 0) continue;
        kernel.forward(weights, inputs, unfinished, batch_out);
        for (int q = 0; q < unfinished; ++q)
            out[position_of[q]] = batch_out[q];
    }
}

void evaluate_outcomes(const OutcomeWeights& weights, const Board* boards, int count, Side moved,
                       Outcomes* out) {
    evaluate_outcomes_with(selected_fast_variant(), weights, boards, count, moved, out);
}

Outcomes evaluate_outcome(const OutcomeWeights& weights, const Board& board, Side moved) {
    Outcomes out;
    evaluate_outcomes(weights, &board, 1, moved, &out);
    return out;
}

const MoveValue* choose_outcome_move(const Board& board, const MoveList& moves,
                                     const OutcomeWeights& weights, Scoring scoring) {
    // Each chunk builds the positions after up to 16 moves and evaluates them in one call; equity
    // is side X's, and BestForMover is built with the mover.
    constexpr int CHUNK = 16;
    BestForMover best{moves.mover};
    Board after[CHUNK];
    Outcomes out[CHUNK];
    for (int start = 0; start < moves.count; start += CHUNK) {
        const int n = std::min(CHUNK, moves.count - start);
        for (int k = 0; k < n; ++k)
            after[k] = board_after(board, moves[start + k], moves.mover);
        evaluate_outcomes(weights, after, n, moves.mover, out);
        for (int k = 0; k < n; ++k)
            best.offer(start + k, outcome_equity(out[k], scoring));
    }
    return moves[best.index];
}
