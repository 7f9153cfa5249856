/*
 * Encodes positions for the trainer's network, trains it, and converts its weights. encode_units
 * yields the same input rows and values as add_slot and full_sums, so train_position learns on the
 * inputs the choosers evaluate. train_position steps either the net itself or an Adam step buffer,
 * which adam_update averages over the batch and then clears. train_position, weights_to_net and
 * randomise leave FastNet's padding lanes at 0.
 */
#include "tools/train_net.hpp"

#include <cmath>
#include <cstring>

#include "rules/dice.hpp"

namespace {

struct Unit {
    int index;
    float value;
};

// The non-zero input units of `board` with `x_moved`; returns their number.
int encode_units(const Board& board, bool x_moved, Unit* units) {
    int n = 0;
    units[n++] = {x_moved ? UNIT_X_MOVED : UNIT_O_MOVED, 1.0f};
    for (int p = FIRST_POINT; p <= LAST_POINT; ++p) {
        const int count = board[p];
        if (count == 0) continue;
        const int c = count > 0 ? count : -count;
        // Positive counts use the first block of units and negative counts the block
        // UNITS_PER_SIDE later, with four units per point. Five checkers set units base to base +
        // 2 to 1, and base + 3 to 0.5 × 2 = 1.
        const int base =
            UNIT_FIRST_POINT + (count > 0 ? 0 : UNITS_PER_SIDE) + UNITS_PER_POINT * (p - 1);
        units[n++] = {base, 1.0f};
        if (c >= 2) units[n++] = {base + 1, 1.0f};
        if (c >= 3) units[n++] = {base + 2, 1.0f};
        if (c > 3) units[n++] = {base + 3, 0.5f * static_cast<float>(c - 3)};
    }
    if (board[X_BAR] != 0) units[n++] = {UNIT_X_BAR, 0.5f * board[X_BAR]};
    if (board[O_BAR] != 0) units[n++] = {UNIT_O_BAR, -0.5f * board[O_BAR]};
    if (board[X_OFF] != 0) units[n++] = {UNIT_X_OFF, static_cast<float>(board[X_OFF]) / 15.0f};
    if (board[O_OFF] != 0) units[n++] = {UNIT_O_OFF, static_cast<float>(-board[O_OFF]) / 15.0f};
    return n;
}

}  // namespace

Board mirror_board(const Board& board) {
    Board mirrored{};
    for (int p = FIRST_POINT; p <= LAST_POINT; ++p)
        mirrored[p] = static_cast<std::int16_t>(-board[25 - p]);
    mirrored[O_BAR] = static_cast<std::int16_t>(-board[X_BAR]);
    mirrored[X_BAR] = static_cast<std::int16_t>(-board[O_BAR]);
    mirrored[X_OFF] = static_cast<std::int16_t>(-board[O_OFF]);
    mirrored[O_OFF] = static_cast<std::int16_t>(-board[X_OFF]);
    return mirrored;
}

float train_position(const FastNet& net, FastNet& into, const Board& board, bool x_moved,
                     Value target, float alpha, bool cross_entropy) {
    Unit units[2 + 24 * 4 + 4];
    const int unit_count = encode_units(board, x_moved, units);
    alignas(64) float sums[HIDDEN_PADDED];
    alignas(64) float hidden[HIDDEN_PADDED];
    std::memcpy(sums, net.w1[0], sizeof sums);
    for (int u = 0; u < unit_count; ++u)
        add_row(sums, net.w1[units[u].index], units[u].value);
    const Value out = outputs_from_sums(net, sums, hidden);
    const float e1 = target.o1 - out.o1, e2 = target.o2 - out.o2;
    // logistic_half has slope 0.5 o (1 - o), so with squared error the output error is scaled by
    // that slope. With cross_entropy the slope cancels and only the 0.5 remains.
    const float d1 = cross_entropy ? 0.5f * e1 : e1 * 0.5f * out.o1 * (1.0f - out.o1);
    const float d2 = cross_entropy ? 0.5f * e2 : e2 * 0.5f * out.o2 * (1.0f - out.o2);
    alignas(64) float delta[HIDDEN_PADDED];
    // Backpropagates through net.w2 before into.w2 changes below, so when into is net the hidden
    // step still uses the weights that produced the outputs.
    for (int r = 0; r < HIDDEN_PADDED; ++r)
        delta[r] =
            alpha * 0.5f * hidden[r] * (1.0f - hidden[r]) * (net.w2[0][r] * d1 + net.w2[1][r] * d2);
    // Stops at HIDDEN because the padding lanes of hidden hold the logistic of 0, which is 0.5,
    // and would otherwise put weight into w2's padding.
    for (int r = 0; r < HIDDEN; ++r) {
        into.w2[0][r] += alpha * d1 * hidden[r];
        into.w2[1][r] += alpha * d2 * hidden[r];
    }
    into.b2[0] += alpha * d1;
    into.b2[1] += alpha * d2;
    for (int r = HIDDEN; r < HIDDEN_PADDED; ++r)
        delta[r] = 0.0f;
    add_row(into.w1[0], delta, 1.0f);
    for (int u = 0; u < unit_count; ++u)
        add_row(into.w1[units[u].index], delta, units[u].value);
    return e1 * e1 + e2 * e2;
}

void adam_update(FastNet& net, Adam& adam, float rate, int batch) {
    constexpr float BETA1 = 0.9f, BETA2 = 0.999f, EPSILON = 1e-8f;
    ++adam.updates;
    // Bias corrections: on the first update c1 = 0.1 and c2 = 0.001, so a batch-mean step g moves
    // a weight by about rate times the sign of g.
    const float c1 = 1.0f - std::pow(BETA1, static_cast<float>(adam.updates));
    const float c2 = 1.0f - std::pow(BETA2, static_cast<float>(adam.updates));
    // Treats FastNet as one flat run of floats, padding included; the three Adam buffers share
    // that layout index for index.
    constexpr std::size_t count = sizeof(FastNet) / sizeof(float);
    float* weight = reinterpret_cast<float*>(&net);
    float* step = reinterpret_cast<float*>(&adam.step);
    float* mean = reinterpret_cast<float*>(&adam.mean);
    float* square = reinterpret_cast<float*>(&adam.square);
    const float scale = 1.0f / static_cast<float>(batch);
    for (std::size_t i = 0; i < count; ++i) {
        const float g = step[i] * scale;  // a descent direction, minus the gradient
        mean[i] = BETA1 * mean[i] + (1.0f - BETA1) * g;
        square[i] = BETA2 * square[i] + (1.0f - BETA2) * g * g;
        weight[i] += rate * (mean[i] / c1) / (std::sqrt(square[i] / c2) + EPSILON);
        step[i] = 0.0f;
    }
}

void net_to_weights(const FastNet& net, WeightSet& weights) {
    for (int r = 0; r < HIDDEN; ++r)
        for (int i = 0; i <= INPUTS; ++i)
            weights.layer1[r * (INPUTS + 1) + i] = net.w1[i][r];
    for (int k = 0; k < 2; ++k) {
        weights.layer2[k * (HIDDEN + 1)] = net.b2[k];
        for (int r = 0; r < HIDDEN; ++r)
            weights.layer2[k * (HIDDEN + 1) + 1 + r] = net.w2[k][r];
    }
}

void weights_to_net(const WeightSet& weights, FastNet& net) {
    // Clears the padding lanes, which the loops below never write.
    std::memset(&net, 0, sizeof net);
    for (int r = 0; r < HIDDEN; ++r)
        for (int i = 0; i <= INPUTS; ++i)
            net.w1[i][r] = weights.layer1[r * (INPUTS + 1) + i];
    for (int k = 0; k < 2; ++k) {
        net.b2[k] = weights.layer2[k * (HIDDEN + 1)];
        for (int r = 0; r < HIDDEN; ++r)
            net.w2[k][r] = weights.layer2[k * (HIDDEN + 1) + 1 + r];
    }
}

void randomise(FastNet& net, float scale) {
    std::memset(&net, 0, sizeof net);
    for (int r = 0; r < HIDDEN; ++r)
        for (int i = 0; i <= INPUTS; ++i)
            net.w1[i][r] = scale * random_symmetric();
    for (int k = 0; k < 2; ++k) {
        net.b2[k] = scale * random_symmetric();
        for (int r = 0; r < HIDDEN; ++r)
            net.w2[k][r] = scale * random_symmetric();
    }
}
