// The outcome network: the game's 198-unit encoding of a position (ai/
// position_eval.hpp, side X's view with the units telling who moved), one
// layer of OUTCOME_HIDDEN sigmoid units, and five sigmoid outputs, the
// probabilities of the game's outcomes for side X. Unlike the game's network
// it tells winning from winning a gammon or a backgammon, so its estimates can
// be turned into equity for any scoring (outcome_equity).
//
// Its evaluation is float32 with a polynomial exponential, vectorised with the
// fast path's processor variants (ai/fast_network.hpp chooses the variant);
// every variant adds in the same order, so they give the same bits.
#pragma once

#include <bit>
#include <cstdint>
#include <span>

#include "ai/network.hpp"
#include "rules/movegen.hpp"
#include "rules/types.hpp"

constexpr int OUTCOME_HIDDEN = 128;  // hidden units, a multiple of 16
constexpr int OUTCOME_OUTPUTS = 5;
constexpr int OUTCOME_PARTIALS = 16;  // partial sums of an output, see outcome_output_sum

// The outputs, each a probability for side X. A gammon: the loser has borne
// off no checker when the winner bears off the last one; a backgammon: a
// gammon where the loser also has a checker on the bar or in the winner's
// home board. Every backgammon is a gammon and every gammon a win.
constexpr int OUTCOME_WIN = 0;
constexpr int OUTCOME_WIN_GAMMON = 1;
constexpr int OUTCOME_WIN_BACKGAMMON = 2;
constexpr int OUTCOME_LOSE_GAMMON = 3;
constexpr int OUTCOME_LOSE_BACKGAMMON = 4;

// The weight files' sizes in values: OUTCOME_HIDDEN rows of 199 (the weights
// into hidden unit r, bias first, then from input units 1..198), then
// OUTCOME_OUTPUTS rows of OUTCOME_HIDDEN + 1 (into output o, bias first).
constexpr int OUTCOME_LAYER1_COUNT = OUTCOME_HIDDEN * (GAME_INPUTS + 1);
constexpr int OUTCOME_LAYER2_COUNT = OUTCOME_OUTPUTS * (OUTCOME_HIDDEN + 1);

// The weights in the evaluation's layout: the first layer transposed, so an
// input unit adds one contiguous row to the hidden sums.
struct OutcomeWeights {
    alignas(64) float layer1[GAME_INPUTS + 1][OUTCOME_HIDDEN];  // [input unit, 0 = bias][hidden]
    alignas(64) float layer2[OUTCOME_OUTPUTS][OUTCOME_HIDDEN];  // [output][hidden]
    float bias2[OUTCOME_OUTPUTS];
};

// The five probabilities, indexed by OUTCOME_WIN.. .
struct Outcomes {
    float p[OUTCOME_OUTPUTS];
};

// The points of a single win are 1; a gammon and a backgammon are worth these.
struct Scoring {
    float gammon;
    float backgammon;
};
// The game's own scoring: a win counts 1, a double win 2, and a backgammon is
// a double win.
constexpr Scoring GAME_SCORING = {2.0f, 2.0f};
// The usual scoring of money games and matches: gammon 2, backgammon 3.
constexpr Scoring STANDARD_SCORING = {2.0f, 3.0f};

// Side X's expected points under `scoring` from its outcome probabilities:
// 2 P(win) - 1 + (gammon - 1)(P(win gammon) - P(lose gammon))
//   + (backgammon - gammon)(P(win backgammon) - P(lose backgammon)).
inline float outcome_equity(const Outcomes& o, Scoring scoring) {
    return 2.0f * o.p[OUTCOME_WIN] - 1.0f +
           (scoring.gammon - 1.0f) * (o.p[OUTCOME_WIN_GAMMON] - o.p[OUTCOME_LOSE_GAMMON]) +
           (scoring.backgammon - scoring.gammon) *
               (o.p[OUTCOME_WIN_BACKGAMMON] - o.p[OUTCOME_LOSE_BACKGAMMON]);
}

// The outcomes of a finished game (game_result(board) != 0) as 0 and 1; all
// 0 but P(win) = 0.5 for a game that goes on.
Outcomes finished_outcomes(const Board& board);

// The same probabilities seen from the other side (for the mirrored board):
// the wins become losses and the other way round.
inline Outcomes mirror_outcomes(const Outcomes& o) {
    return {{1.0f - o.p[OUTCOME_WIN], o.p[OUTCOME_LOSE_GAMMON], o.p[OUTCOME_LOSE_BACKGAMMON],
             o.p[OUTCOME_WIN_GAMMON], o.p[OUTCOME_WIN_BACKGAMMON]}};
}

// ---- The arithmetic every evaluation shares (the trainer's too) ----

// 1 / (1 + e^-x) in float32: e^-x as 2^n e^r with n = round(-x log2 e) and
// |r| <= ln 2 / 2 from the degree-6 Taylor polynomial (relative error below
// 2^-22), the argument limited to [-80, 80]. The vector variants do the same
// operations lane by lane.
constexpr float SIGMOID_LIMIT = 80.0f;
constexpr float SIGMOID_LOG2E = 1.44269504f;
constexpr float SIGMOID_LN2_HI = 0.693145752f;  // ln 2 with trailing zero bits
constexpr float SIGMOID_LN2_LO = 1.42860677e-6f;
constexpr float SIGMOID_ROUNDER = 12582912.0f;  // 1.5 * 2^23: adding it rounds to an integer
constexpr float SIGMOID_C[7] = {1.0f,         1.0f,          0.5f,         1.0f / 6.0f,
                                1.0f / 24.0f, 1.0f / 120.0f, 1.0f / 720.0f};

inline float outcome_sigmoid(float x) {
    float t = -x;
    t = t >= -SIGMOID_LIMIT ? t : -SIGMOID_LIMIT;  // NaN too
    t = t <= SIGMOID_LIMIT ? t : SIGMOID_LIMIT;
    const float shifted = t * SIGMOID_LOG2E + SIGMOID_ROUNDER;
    const float n = shifted - SIGMOID_ROUNDER;
    const float r = (t - n * SIGMOID_LN2_HI) - n * SIGMOID_LN2_LO;
    float p = SIGMOID_C[6];
    for (int d = 5; d >= 0; --d)
        p = p * r + SIGMOID_C[d];
    const std::int32_t k =
        std::bit_cast<std::int32_t>(shifted) - std::bit_cast<std::int32_t>(SIGMOID_ROUNDER);
    const float scale = std::bit_cast<float>((k + 127) << 23);
    return 1.0f / (1.0f + p * scale);
}

// An output's sum: OUTCOME_PARTIALS partial sums, partial j adding
// weight * hidden for the hidden units r = j, j + 16, j + 32, ... in that
// order, then halved pairwise (j + 8 onto j, j + 4 onto j, ...), then the bias.
inline float outcome_output_sum(const float* weights, const float* hidden, float bias) {
    float partial[OUTCOME_PARTIALS] = {};
    for (int r = 0; r < OUTCOME_HIDDEN; r += OUTCOME_PARTIALS)
        for (int j = 0; j < OUTCOME_PARTIALS; ++j)
            partial[j] = partial[j] + weights[r + j] * hidden[r + j];
    for (int half = OUTCOME_PARTIALS / 2; half >= 1; half /= 2)
        for (int j = 0; j < half; ++j)
            partial[j] = partial[j] + partial[j + half];
    return partial[0] + bias;
}

// ---- Weights ----

// The weights from the files' rows (OUTCOME_LAYER1_COUNT and
// OUTCOME_LAYER2_COUNT values) and back.
void outcome_weights_from_rows(const float* layer1_rows, const float* layer2_rows,
                               OutcomeWeights& weights);
void outcome_weights_to_rows(const OutcomeWeights& weights, float* layer1_rows, float* layer2_rows);

// The weights embedded in the program from ai/weights/outcome/, decoded on first use.
const OutcomeWeights& built_in_outcome_weights();

// ---- Evaluation ----

// out[k]: the outcomes of boards[k] for k < count, encoded as moved by side X
// (moved) or side O; finished games give their finished_outcomes. Uses the
// fast path's selected processor variant; allocates nothing.
void evaluate_outcomes(const OutcomeWeights& weights, const Board* boards, int count, Side moved,
                       Outcomes* out);

// The same through processor variant `variant` (FAST_SCALAR..), which must be
// available (fast_variant_available).
void evaluate_outcomes_with(int variant, const OutcomeWeights& weights, const Board* boards,
                            int count, Side moved, Outcomes* out);

// One position (evaluate_outcomes with count 1).
Outcomes evaluate_outcome(const OutcomeWeights& weights, const Board& board, Side moved);

// ---- Looking ahead ----

// Outcomes on the look-ahead's scale (ai/lookahead.hpp): side X's expected
// points under the game's scoring divided by two, so that a finished single
// win is worth +-0.5 and a double one +-1.0, as finished_value counts them.
inline float outcome_value(const Outcomes& o) {
    return 0.5f * outcome_equity(o, GAME_SCORING);
}

// The outcome network as the look-ahead's evaluator (a PositionEvaluator):
// half the equity of its estimates under `scoring` (outcome_value under the
// game's scoring), a batch through evaluate_outcomes in chunks on the stack;
// finished games are valued under the same scoring. Allocates nothing.
struct OutcomeEvaluator {
    const OutcomeWeights& weights;
    Scoring scoring = GAME_SCORING;

    float position(const Board& board, Side moved) {
        return 0.5f * outcome_equity(evaluate_outcome(weights, board, moved), scoring);
    }
    void positions(const Board* boards, int count, Side moved, float* values) {
        constexpr int CHUNK = 32;
        Outcomes outcomes[CHUNK];
        for (int first = 0; first < count; first += CHUNK) {
            const int size = count - first < CHUNK ? count - first : CHUNK;
            evaluate_outcomes(weights, boards + first, size, moved, outcomes);
            for (int k = 0; k < size; ++k)
                values[first + k] = 0.5f * outcome_equity(outcomes[k], scoring);
        }
    }
    // A finished game (game_result != 0): its points under `scoring`, halved.
    float finished(const Board& board) const {
        return 0.5f * outcome_equity(finished_outcomes(board), scoring);
    }
};

// ---- Choosing ----

// The Move that moves.mover plays from `board` among the Moves of `moves`
// (count >= 1) at zero ply: the one whose position has the best equity under
// `scoring` for the mover (a Move that ends the game counts its exact points),
// the first of the best. Allocates nothing.
const MoveValue* choose_outcome_move(const Board& board, const MoveList& moves,
                                     const OutcomeWeights& weights, Scoring scoring);
