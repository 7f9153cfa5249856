/*
 * Trains the float32 network and converts its weights. train_position runs the forward pass, takes
 * one backpropagation step on both layers and returns the squared error from before the step. The
 * two converters move weights between the Net layout (first layer transposed, padded lanes) and
 * the WeightSet layout, where each unit's row begins with its bias.
 */
#include "tools/train/net.hpp"

#include <memory>

#include "rules/dice.hpp"

namespace train {

float train_position(Net& net, const Board& board, Side moved, Outputs target, float alpha) {
    alignas(64) float sums[HIDDEN_PADDED];
    alignas(64) float hidden[HIDDEN_PADDED];
    full_sums(net, board, moved, sums);
    const Outputs out = outputs_from_sums(net, sums, hidden);
    const float e1 = target.x - out.x, e2 = target.o - out.o;
    // The 0.5 comes from logistic_half, whose derivative at output y is 0.5 * y * (1 - y).
    const float d1 = e1 * 0.5f * out.x * (1.0f - out.x);
    const float d2 = e2 * 0.5f * out.o * (1.0f - out.o);
    alignas(64) float delta[HIDDEN_PADDED];
    // delta is taken from w2 before the output weights change below, so the hidden gradient uses
    // the weights of the forward pass.
    for (int r = 0; r < HIDDEN_PADDED; ++r)
        delta[r] =
            alpha * 0.5f * hidden[r] * (1.0f - hidden[r]) * (net.w2[0][r] * d1 + net.w2[1][r] * d2);
    for (int r = 0; r < GAME_HIDDEN; ++r) {
        net.w2[0][r] += alpha * d1 * hidden[r];
        net.w2[1][r] += alpha * d2 * hidden[r];
    }
    net.b2[0] += alpha * d1;
    net.b2[1] += alpha * d2;
    // The padding lanes are zeroed so that adding delta to the input rows leaves their padding at
    // 0.
    for (int r = GAME_HIDDEN; r < HIDDEN_PADDED; ++r)
        delta[r] = 0.0f;
    // The weights from the inputs move by the same delta times each unit.
    add_row(net.w1[0], delta, 1.0f);
    // Only the inputs that were active in the forward pass move: the bias row, the mover's flag
    // row and each slot's encoded units, scaled by their values.
    add_row(net.w1[moved == SIDE_X ? UNIT_X_MOVED : UNIT_O_MOVED], delta, 1.0f);
    for (int slot = O_BAR; slot <= O_OFF; ++slot) {
        InputUnit units[MAX_SLOT_UNITS];
        const int count = encode_slot(board, slot, units);
        for (int u = 0; u < count; ++u)
            add_row(net.w1[units[u].index], delta, units[u].value);
    }
    return e1 * e1 + e2 * e2;
}

void net_to_weights(const Net& net, WeightSet& weights) {
    for (int r = 0; r < GAME_HIDDEN; ++r)
        for (int i = 0; i <= GAME_INPUTS; ++i)
            weights.layer1[r * (GAME_INPUTS + 1) + i] = net.w1[i][r];
    for (int k = 0; k < 2; ++k) {
        // Each output's block in layer2 holds its bias first, then one weight per hidden unit.
        weights.layer2[k * (GAME_HIDDEN + 1)] = net.b2[k];
        for (int r = 0; r < GAME_HIDDEN; ++r)
            weights.layer2[k * (GAME_HIDDEN + 1) + 1 + r] = net.w2[k][r];
    }
}

void weights_to_net(const WeightSet& weights, Net& net) {
    // Zeroing first keeps every padding lane at 0, as Net requires.
    std::memset(&net, 0, sizeof net);
    transpose_hidden_rows(weights.layer1, net.w1);
    for (int k = 0; k < 2; ++k) {
        net.b2[k] = weights.layer2[k * (GAME_HIDDEN + 1)];
        for (int r = 0; r < GAME_HIDDEN; ++r)
            net.w2[k][r] = weights.layer2[k * (GAME_HIDDEN + 1) + 1 + r];
    }
}

void randomise(Net& net, float scale) {
    const auto weights = std::make_unique<WeightSet>();
    // Drawn in file order, first layer then output layer, and only then converted to the Net
    // layout.
    for (float& w : weights->layer1)
        w = scale * random_symmetric();
    for (float& w : weights->layer2)
        w = scale * random_symmetric();
    weights_to_net(*weights, net);
}

}  // namespace train
