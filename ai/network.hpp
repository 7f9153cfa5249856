// A fully connected feed-forward network of logistic units: inputs, an
// optional hidden layer and outputs, each layer preceded by a bias unit of 1.0.
// The game uses 198 inputs, 45 hidden units and 2 outputs.
#pragma once

#include <cstdint>
#include <memory>

constexpr int GAME_INPUTS = 198;
constexpr int GAME_HIDDEN = 45;
constexpr int GAME_OUTPUTS = 2;

// The weights of the game's network that the trained weights replace: rows
// 1.. of each matrix, 45 rows of 199 (bias first) and 2 rows of 46.
constexpr int GAME_LAYER1_TRAINED = GAME_HIDDEN * (GAME_INPUTS + 1);
constexpr int GAME_LAYER2_TRAINED = GAME_OUTPUTS * (GAME_HIDDEN + 1);

// The range of the game network's random weights before the trained ones
// replace them: [-0.5, 0.5].
constexpr float GAME_RANDOM_SCALE = 0.5f;

// The 45 hidden units padded to whole vectors, in the layouts that keep the
// weights from one input unit into every hidden unit side by side (the fast
// path's and the trainer's).
constexpr int GAME_HIDDEN_LANES = 48;

// The game network's weights regrouped for the fast evaluation path
// (ai/fast_kernel.hpp); only network_prepare fills them.
struct FastWeights;

// Weight matrices are stored row after row, one row per destination unit: the
// weight from source unit i into destination unit r is element
// r * (source count + 1) + i; column 0 is the bias weight, row 0 is never read.
struct Network {
    std::int32_t input_count;
    std::int32_t hidden_count;  // 0: the inputs feed the outputs directly
    std::int32_t output_count;
    float* input;           // input_count + 1 entries, entry 0 the bias unit
    float* hidden;          // hidden_count + 1 entries, entry 0 the bias unit
    float* output;          // output_count + 1 entries, entry 0 unused
    float* layer1_weights;  // (d + 1) x (input_count + 1), d = hidden_count or output_count
    float* layer2_weights;  // (output_count + 1) x (hidden_count + 1)
    FastWeights* fast;      // set by network_prepare, else nullptr: the plain path
};

// A new network with uninitialised arrays, or nullptr when memory is short
// (nothing is leaked then) or a count is out of range (negative counts, no
// output unit).
Network* network_create(int input_count, int hidden_count, int output_count);

// A new network whose weights are scale * random_symmetric(), drawn in memory
// order (layer 1 then layer 2, row 0 included), or nullptr.
Network* network_create_random(int input_count, int hidden_count, int output_count, float scale);

// Copies the built-in trained weights into rows 1 onwards of a 198-45-2
// network, then prepares it (network_prepare); row 0 keeps its values. A
// network of any other shape is left unchanged and the result is false.
bool network_load_trained(Network& network);

// Copies the weights of a 198-45-2 network into the fast path's layout, after
// which every evaluation of it takes the fast path (the same bits, several
// times sooner). The copy does not follow later changes: call it again after
// changing any weight of a prepared network. False, and the network keeps the
// plain path, for any other shape or when memory is short.
bool network_prepare(Network& network);

// Copies the first layer's trained rows (GAME_HIDDEN rows of GAME_INPUTS + 1,
// the weights into hidden units 1..45, bias first) transposed into `lanes`:
// lanes[i][r - 1] is the weight from input unit i into hidden unit r, and
// lanes 45..47 hold 0.
void transpose_hidden_rows(const float* rows, float (*lanes)[GAME_HIDDEN_LANES]);

// Runs the network on its `input` entries 1..input_count; fills hidden and
// output, through the fast path when the network is prepared and otherwise
// by the definition (network_forward_plain).
void network_forward(Network& network);

// The definition itself, the reference of every faster path: network_forward
// with every source unit of every layer taken in index order, zeros included.
void network_forward_plain(Network& network);

// Computes destination units 1..dest_count from the source vector (whose entry
// 0 is set to 1.0) by the definition: every source unit in index order, zeros
// included, each product and addition done in double precision and the sum
// rounded to float32 after each addition.
void layer_forward(float* source, float* dest, const float* weights, int source_count,
                   int dest_count);

// The logistic function of x / 2, with the float32 rounding points of the game.
float sigmoid(float x);

// Releases every array and the record; nullptr is allowed.
void network_destroy(Network* network);

// The owner of a network: releases it with network_destroy.
struct NetworkDestroyer {
    void operator()(Network* network) const { network_destroy(network); }
};
using NetworkOwner = std::unique_ptr<Network, NetworkDestroyer>;

// The game's network, made as the game makes it: 198-45-2 with random weights
// of scale GAME_RANDOM_SCALE drawn from the generator (so it draws as many
// numbers as the game does before the first die), then the trained weights,
// prepared for the fast path. Empty when memory is short.
NetworkOwner create_game_network();

// Decodes the built-in trained weights: GAME_LAYER1_TRAINED values into
// `layer1` and GAME_LAYER2_TRAINED into `layer2`, in the order of the files.
void read_trained_weights(float* layer1, float* layer2);
