/*
 * Evaluates the outcome network, chooses Moves with it and trains it, keeping the hidden sums so
 * they can be updated incrementally. outcome_full_sums builds a position's sums once,
 * outcome_update_sums patches them for a candidate by removing and re-adding only the changed
 * slots, and outcome_from_sums turns sums into outputs. outcome_choose ranks candidates by the
 * mover's equity. outcome_lambda_targets derives TD(lambda) targets from a finished game's steps,
 * and outcome_train_position takes one cross-entropy gradient step on all outputs.
 */
#include "tools/train/outcome_net.hpp"

#include <cmath>
#include <cstring>

#include "ai/choose.hpp"
#include "ai/position_eval.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"

namespace train {
namespace {

constexpr int H = OUTCOME_HIDDEN;

inline void add_row(float* __restrict sums, const float* __restrict row, float scale) {
    for (int r = 0; r < H; ++r)
        sums[r] += scale * row[r];
}

// Adds `sign` times the input units of slot `slot` of `board` to the sums.
inline void add_slot(const OutcomeWeights& net, float* sums, const Board& board, int slot,
                     float sign) {
    InputUnit units[MAX_SLOT_UNITS];
    const int count = encode_slot(board, slot, units);
    for (int u = 0; u < count; ++u)
        add_row(sums, net.layer1[units[u].index], sign * units[u].value);
}

// The mover's equity of a candidate: side X's under `scoring`, negated for side O.
inline float mover_equity(const Outcomes& o, Side mover, Scoring scoring) {
    const float equity = outcome_equity(o, scoring);
    // outcome_equity is seen from side X, so negating it makes larger always better for the mover;
    // that is why the chooser's BestForMover is fixed to SIDE_X.
    return mover == SIDE_X ? equity : -equity;
}

}  // namespace

void outcome_full_sums(const OutcomeWeights& net, const Board& board, Side moved, float* sums) {
    // Row 0 is the bias, added as a unit of constant value 1.
    std::memcpy(sums, net.layer1[0], sizeof(float) * H);
    add_row(sums, net.layer1[moved == SIDE_X ? UNIT_X_MOVED : UNIT_O_MOVED], 1.0f);
    for (int slot = O_BAR; slot <= O_OFF; ++slot)
        add_slot(net, sums, board, slot, 1.0f);
}

void outcome_update_sums(const OutcomeWeights& net, const Board& before, const Board& after,
                         const float* before_sums, float* sums) {
    std::memcpy(sums, before_sums, sizeof(float) * H);
    for (int slot = O_BAR; slot <= O_OFF; ++slot) {
        // A slot with an unchanged value encodes the same units, so it is skipped; for changed
        // slots, removing the old encoding and adding the new one matches a full rebuild up to
        // float rounding.
        if (after[slot] == before[slot]) continue;
        add_slot(net, sums, before, slot, -1.0f);
        add_slot(net, sums, after, slot, 1.0f);
    }
}

Outcomes outcome_from_sums(const OutcomeWeights& net, const float* sums, float* hidden) {
    for (int r = 0; r < H; ++r)
        hidden[r] = outcome_sigmoid(sums[r]);
    Outcomes out;
    for (int o = 0; o < OUTCOME_OUTPUTS; ++o)
        out.p[o] = outcome_sigmoid(outcome_output_sum(net.layer2[o], hidden, net.bias2[o]));
    return out;
}

Outcomes outcome_evaluate(const OutcomeWeights& net, const Board& board, Side moved) {
    alignas(64) float sums[H];
    alignas(64) float hidden[H];
    outcome_full_sums(net, board, moved, sums);
    return outcome_from_sums(net, sums, hidden);
}

OutcomeChoice outcome_choose(const OutcomeWeights& net, const Board& board, const MoveList& moves,
                             Scoring scoring) {
    const Side mover = moves.mover;
    alignas(64) float base[H];
    alignas(64) float sums[H];
    alignas(64) float hidden[H];
    outcome_full_sums(net, board, mover, base);
    // With no candidates the choice keeps index -1 and the starting board.
    OutcomeChoice best{-1, board, {}};
    BestForMover best_for_mover{SIDE_X};  // equities seen from the mover
    for (int k = 0; k < moves.count; ++k) {
        const Board after = board_after(board, moves[k], mover);
        Outcomes outcomes;
        if (game_result(after) != 0) {
            // A Move that ends the game takes its exact outcomes instead of the network's.
            outcomes = finished_outcomes(after);
        } else {
            outcome_update_sums(net, board, after, base, sums);
            outcomes = outcome_from_sums(net, sums, hidden);
        }
        if (best_for_mover.offer(k, mover_equity(outcomes, mover, scoring))) {
            best = {k, after, outcomes};
        }
    }
    return best;
}

void outcome_lambda_targets(std::span<const OutcomeStep> steps, float lambda, Outcomes* targets) {
    // With fewer than two steps there is no position before the end, so nothing is written.
    if (steps.size() < 2) return;
    Outcomes target = steps.back().outcomes;
    for (int t = static_cast<int>(steps.size()) - 2; t >= 0; --t) {
        // targets[t] is stored before target is blended with step t's outcomes, and the blend then
        // serves position t - 1. With lambda 0.7 and three steps, targets[1] is the end's outcomes
        // E and targets[0] is 0.3 * step 1's outcomes + 0.7 * E; step 0's own outcomes are never
        // read.
        targets[t] = target;
        for (int k = 0; k < OUTCOME_OUTPUTS; ++k)
            target.p[k] = (1.0f - lambda) * steps[t].outcomes.p[k] + lambda * target.p[k];
    }
}

double outcome_loss(const OutcomeWeights& net, const Board& board, Side moved,
                    const Outcomes& target) {
    const Outcomes out = outcome_evaluate(net, board, moved);
    double loss = 0.0;
    // Each output counts as its own yes-or-no event, so the losses of the outputs add.
    for (int o = 0; o < OUTCOME_OUTPUTS; ++o) {
        const double y = out.p[o], t = target.p[o];
        loss -= t * std::log(y) + (1.0 - t) * std::log(1.0 - y);
    }
    return loss;
}

float outcome_train_position(OutcomeWeights& net, const Board& board, Side moved,
                             const Outcomes& target, float alpha) {
    alignas(64) float sums[H];
    alignas(64) float hidden[H];
    outcome_full_sums(net, board, moved, sums);
    const Outcomes out = outcome_from_sums(net, sums, hidden);
    // With the cross-entropy, the gradient at an output's sum is its error.
    float step[OUTCOME_OUTPUTS];
    // step[o] is alpha times output o's error, the amount that output's bias moves.
    for (int o = 0; o < OUTCOME_OUTPUTS; ++o)
        step[o] = alpha * (target.p[o] - out.p[o]);
    alignas(64) float delta[H];
    // Backpropagates through layer2 before it is updated below, so the hidden deltas use the
    // weights of the forward pass; each is then scaled by hidden * (1 - hidden).
    for (int r = 0; r < H; ++r) {
        float back = 0.0f;
        for (int o = 0; o < OUTCOME_OUTPUTS; ++o)
            back += net.layer2[o][r] * step[o];
        delta[r] = hidden[r] * (1.0f - hidden[r]) * back;
    }
    for (int o = 0; o < OUTCOME_OUTPUTS; ++o) {
        // Each output weight moves by its step times the hidden activation that fed it.
        add_row(net.layer2[o], hidden, step[o]);
        net.bias2[o] += step[o];
    }
    // The weights from the inputs move by delta times each unit's value.
    add_row(net.layer1[0], delta, 1.0f);
    add_row(net.layer1[moved == SIDE_X ? UNIT_X_MOVED : UNIT_O_MOVED], delta, 1.0f);
    // Only the bias, the mover's flag and the board's encoded units were nonzero inputs, so only
    // their rows change.
    for (int slot = O_BAR; slot <= O_OFF; ++slot) {
        InputUnit units[MAX_SLOT_UNITS];
        const int count = encode_slot(board, slot, units);
        for (int u = 0; u < count; ++u)
            add_row(net.layer1[units[u].index], delta, units[u].value);
    }
    // Only the win output's error is returned for reporting, though every output was trained.
    const float error = target.p[OUTCOME_WIN] - out.p[OUTCOME_WIN];
    return error * error;
}

void outcome_randomise(OutcomeWeights& net, float scale) {
    // Zeroes first, then draws in a fixed order: every input's weight for each hidden unit in
    // turn, then each output's bias followed by its row. Reordering these loops changes which
    // weights a given seed produces.
    std::memset(&net, 0, sizeof net);
    for (int r = 0; r < H; ++r)
        for (int i = 0; i <= GAME_INPUTS; ++i)
            net.layer1[i][r] = scale * random_symmetric();
    for (int o = 0; o < OUTCOME_OUTPUTS; ++o) {
        net.bias2[o] = scale * random_symmetric();
        for (int r = 0; r < H; ++r)
            net.layer2[o][r] = scale * random_symmetric();
    }
}

}  // namespace train
