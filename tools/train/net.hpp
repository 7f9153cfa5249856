// The trainer's float32 copy of the game's 198-45-2 network: its own layout
// and plain float32 arithmetic, fast enough for millions of self-play games.
// Positions are encoded by the game's own encoder (ai/position_eval), unit by
// unit. Weights pass to and from the game's weight files through
// net_to_weights and weights_to_net. The evaluation is inline here so that the
// move choosers, which call it for every candidate, get it inlined.
#pragma once

#include <cmath>
#include <cstring>

#include "ai/position_eval.hpp"
#include "rules/types.hpp"
#include "tools/weight_files.hpp"

namespace train {

constexpr int HIDDEN_PADDED = GAME_HIDDEN_LANES;  // 45 hidden units rounded up to whole vectors

// The network in the trainer's layout: the first layer transposed so that an
// input unit adds one contiguous row to the hidden sums. Padding stays 0.
struct Net {
    alignas(64) float w1[GAME_INPUTS + 1][HIDDEN_PADDED];  // [input unit (0 = bias)][hidden - 1]
    alignas(64) float w2[2][HIDDEN_PADDED];                // [output - 1][hidden unit - 1]
    float b2[2];                                           // output biases
};

// The two outputs: side X's expected points / 2, and side O's.
struct Outputs {
    float x;
    float o;
};

// The outputs of a finished game with game_result `result`.
inline Outputs finished_outputs(int result) {
    if (result > 0) return {finished_value(result), 0.0f};
    return {0.0f, -finished_value(result)};
}

inline float logistic_half(float x) {
    return 1.0f / (1.0f + std::exp(-0.5f * x));
}

inline void add_row(float* __restrict sums, const float* __restrict row, float scale) {
    for (int r = 0; r < HIDDEN_PADDED; ++r)
        sums[r] += scale * row[r];
}

// Adds `sign` times the input units of slot `slot` of `board` to the sums.
inline void add_slot(const Net& net, float* sums, const Board& board, int slot, float sign) {
    InputUnit units[MAX_SLOT_UNITS];
    const int count = encode_slot(board, slot, units);
    for (int u = 0; u < count; ++u)
        add_row(sums, net.w1[units[u].index], sign * units[u].value);
}

// The hidden sums of `board` reached by a Move of the side `moved`.
inline void full_sums(const Net& net, const Board& board, Side moved, float* sums) {
    std::memcpy(sums, net.w1[0], sizeof(float) * HIDDEN_PADDED);
    add_row(sums, net.w1[moved == SIDE_X ? UNIT_X_MOVED : UNIT_O_MOVED], 1.0f);
    for (int slot = O_BAR; slot <= O_OFF; ++slot)
        add_slot(net, sums, board, slot, 1.0f);
}

// The sums of `after` from those of `before` (the same mover flag): only the
// slots that changed are taken out and put back.
inline void update_sums(const Net& net, const Board& before, const Board& after,
                        const float* before_sums, float* sums) {
    std::memcpy(sums, before_sums, sizeof(float) * HIDDEN_PADDED);
    for (int slot = O_BAR; slot <= O_OFF; ++slot) {
        if (after[slot] == before[slot]) continue;
        add_slot(net, sums, before, slot, -1.0f);
        add_slot(net, sums, after, slot, 1.0f);
    }
}

inline Outputs outputs_from_sums(const Net& net, const float* sums, float* hidden) {
    for (int r = 0; r < HIDDEN_PADDED; ++r)
        hidden[r] = 1.0f / (1.0f + std::exp(-0.5f * sums[r]));
    float z1 = net.b2[0], z2 = net.b2[1];
    for (int r = 0; r < HIDDEN_PADDED; ++r) {
        z1 += net.w2[0][r] * hidden[r];
        z2 += net.w2[1][r] * hidden[r];
    }
    return {logistic_half(z1), logistic_half(z2)};
}

inline Outputs evaluate(const Net& net, const Board& board, Side moved) {
    alignas(64) float sums[HIDDEN_PADDED];
    alignas(64) float hidden[HIDDEN_PADDED];
    full_sums(net, board, moved, sums);
    return outputs_from_sums(net, sums, hidden);
}

// Moves the outputs of `net` for `board` towards `target` by `alpha` times the
// negative gradient of half the squared error. Returns the squared error
// before the step.
float train_position(Net& net, const Board& board, Side moved, Outputs target, float alpha);

void net_to_weights(const Net& net, WeightSet& weights);

void weights_to_net(const WeightSet& weights, Net& net);

// Small random weights in [-scale, scale] drawn from the game's generator, in
// the order of the weight files.
void randomise(Net& net, float scale);

}  // namespace train
