// A fully connected feed-forward network of logistic units: inputs, an
// optional hidden layer and outputs, each layer preceded by a bias unit of 1.0.
// The game uses 198 inputs, 45 hidden units and 2 outputs.
#pragma once

#include <cstdint>

constexpr int GAME_INPUTS = 198;
constexpr int GAME_HIDDEN = 45;
constexpr int GAME_OUTPUTS = 2;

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
};

// A new network with uninitialised arrays, or nullptr when memory is short
// (nothing is leaked then) or a count is out of range (negative counts, no
// output unit).
Network* network_create(int input_count, int hidden_count, int output_count);

// A new network whose weights are scale * random_symmetric(), drawn in memory
// order (layer 1 then layer 2, row 0 included), or nullptr.
Network* network_create_random(int input_count, int hidden_count, int output_count, float scale);

// Copies the built-in trained weights into rows 1 onwards of a 198-45-2
// network; row 0 keeps its values. A network of any other shape is left
// unchanged and the result is false.
bool network_load_trained(Network& network);

// Runs the network on its `input` entries 1..input_count; fills hidden and output.
void network_forward(Network& network);

// Computes destination units 1..dest_count from the source vector (whose entry
// 0 is set to 1.0). Every product and addition is done in double precision and
// the sum rounded to float32 after each addition, in index order.
void layer_forward(float* source, float* dest, const float* weights, int source_count,
                   int dest_count);

// The logistic function of x / 2, with the float32 rounding points of the game.
float sigmoid(float x);

// Releases every array and the record; nullptr is allowed.
void network_destroy(Network* network);
