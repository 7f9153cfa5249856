// The trainer's copy of the 198-45-2 network: its own layout and plain
// float32 arithmetic, fast enough for millions of self-play games. The game
// never uses it; weights pass to and from the game's weight files through
// net_to_weights and weights_to_net. The evaluation is inline here so that
// the move choosers, which call it for every candidate, get it inlined.
#pragma once

#include <cmath>
#include <cstring>

#include "ai/position_eval.hpp"
#include "rules/types.hpp"
#include "tools/weight_files.hpp"

constexpr int INPUTS = GAME_INPUTS;
constexpr int HIDDEN = GAME_HIDDEN;
constexpr int HIDDEN_PADDED = 48;  // 45 hidden units rounded up to whole vectors

// The network in the trainer's layout: the first layer transposed so that an
// input unit adds one contiguous row to the hidden sums. Padding stays 0.
struct FastNet {
    alignas(64) float w1[INPUTS + 1][HIDDEN_PADDED];  // [input unit (0 = bias)][hidden unit - 1]
    alignas(64) float w2[2][HIDDEN_PADDED];           // [output - 1][hidden unit - 1]
    float b2[2];                                      // output biases
};

// Network outputs: o1 = side X's expected points / 2, o2 = side O's.
struct Value {
    float o1;
    float o2;
};

// The value of a finished game with `result` (see game_result).
inline Value finished_value(int result) {
    if (result > 0) return {0.5f * static_cast<float>(result), 0.0f};
    return {0.0f, -0.5f * static_cast<float>(result)};
}

inline float logistic_half(float x) {
    return 1.0f / (1.0f + std::exp(-0.5f * x));
}

inline void add_row(float* __restrict sums, const float* __restrict row, float scale) {
    for (int r = 0; r < HIDDEN_PADDED; ++r)
        sums[r] += scale * row[r];
}

// Adds `sign` times the contribution of `slot` holding `count` to the sums.
inline void add_slot(const FastNet& net, float* sums, int slot, int count, float sign) {
    if (count == 0) return;
    if (slot >= FIRST_POINT && slot <= LAST_POINT) {
        const int n = count > 0 ? count : -count;
        const int base =
            UNIT_FIRST_POINT + (count > 0 ? 0 : UNITS_PER_SIDE) + UNITS_PER_POINT * (slot - 1);
        add_row(sums, net.w1[base], sign);
        if (n >= 2) add_row(sums, net.w1[base + 1], sign);
        if (n >= 3) add_row(sums, net.w1[base + 2], sign);
        if (n > 3) add_row(sums, net.w1[base + 3], sign * 0.5f * static_cast<float>(n - 3));
    } else if (slot == X_BAR) {
        add_row(sums, net.w1[UNIT_X_BAR], sign * 0.5f * static_cast<float>(count));
    } else if (slot == O_BAR) {
        add_row(sums, net.w1[UNIT_O_BAR], sign * 0.5f * static_cast<float>(-count));
    } else if (slot == X_OFF) {
        add_row(sums, net.w1[UNIT_X_OFF], sign * static_cast<float>(count) / 15.0f);
    } else {
        add_row(sums, net.w1[UNIT_O_OFF], sign * static_cast<float>(-count) / 15.0f);
    }
}

// The hidden sums of `board` encoded with `x_moved`.
inline void full_sums(const FastNet& net, const Board& board, bool x_moved, float* sums) {
    std::memcpy(sums, net.w1[0], sizeof(float) * HIDDEN_PADDED);
    add_row(sums, net.w1[x_moved ? UNIT_X_MOVED : UNIT_O_MOVED], 1.0f);
    for (int slot = 0; slot < 28; ++slot)
        add_slot(net, sums, slot, board[slot], 1.0f);
}

inline Value outputs_from_sums(const FastNet& net, const float* sums, float* hidden) {
    for (int r = 0; r < HIDDEN_PADDED; ++r)
        hidden[r] = 1.0f / (1.0f + std::exp(-0.5f * sums[r]));
    float z1 = net.b2[0], z2 = net.b2[1];
    for (int r = 0; r < HIDDEN_PADDED; ++r) {
        z1 += net.w2[0][r] * hidden[r];
        z2 += net.w2[1][r] * hidden[r];
    }
    return {logistic_half(z1), logistic_half(z2)};
}

inline Value evaluate(const FastNet& net, const Board& board, bool x_moved) {
    alignas(64) float sums[HIDDEN_PADDED];
    alignas(64) float hidden[HIDDEN_PADDED];
    full_sums(net, board, x_moved, sums);
    return outputs_from_sums(net, sums, hidden);
}

// The same position with the colours swapped: X's checkers become O's on
// the mirrored points, and the other way round.
Board mirror_board(const Board& board);

// Adds `alpha` times the step that moves the outputs of `net` for `board`
// towards `target` (the negative gradient of half the squared error) to
// `into`, which is `net` itself for plain stochastic gradient descent. With
// `cross_entropy` the output error is not scaled by the slope. Returns the
// squared error before the step.
float train_position(const FastNet& net, FastNet& into, const Board& board, bool x_moved,
                     Value target, float alpha, bool cross_entropy);

// The Adam optimiser over mini-batches: `step` gathers the batch's summed
// descent steps (train_position with rate 1), then adam_update moves the
// weights and clears it. Every array is walked as one flat run of floats;
// the padding lanes get no gradient and so stay 0.
struct Adam {
    FastNet step{};
    FastNet mean{};
    FastNet square{};
    long updates = 0;
};

void adam_update(FastNet& net, Adam& adam, float rate, int batch);

void net_to_weights(const FastNet& net, WeightSet& weights);

void weights_to_net(const WeightSet& weights, FastNet& net);

// Small random weights in [-scale, scale] drawn from the game's generator.
void randomise(FastNet& net, float scale);
