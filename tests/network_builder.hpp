// Small hand-built networks for tests: make_zero_network(198, 0, 2) gives a
// network with every weight 0.0, whose weights a test then sets one by one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

#include "ai/network.hpp"

// The number of weights in each matrix of `network`.
inline std::size_t layer1_size(const Network& network) {
    const int rows = network.hidden_count != 0 ? network.hidden_count : network.output_count;
    return static_cast<std::size_t>(rows + 1) * (network.input_count + 1);
}
inline std::size_t layer2_size(const Network& network) {
    return static_cast<std::size_t>(network.output_count + 1) * (network.hidden_count + 1);
}

inline NetworkOwner make_zero_network(int input_count, int hidden_count, int output_count) {
    NetworkOwner network{network_create(input_count, hidden_count, output_count)};
    std::fill_n(network->layer1_weights, layer1_size(*network), 0.0f);
    std::fill_n(network->layer2_weights, layer2_size(*network), 0.0f);
    std::fill_n(network->input, input_count + 1, 0.0f);
    std::fill_n(network->hidden, hidden_count + 1, 0.0f);
    std::fill_n(network->output, output_count + 1, 0.0f);
    return network;
}

// The weight from source unit `unit` into destination unit `row` of the first
// computed layer.
inline float& layer1_weight(Network& network, int row, int unit) {
    return network.layer1_weights[static_cast<std::size_t>(row) * (network.input_count + 1) + unit];
}
