/*
 * Builds, fills, runs and frees the feed-forward networks declared in ai/network.hpp.
 * network_create allocates the record and its five arrays, and network_create_random fills both
 * weight matrices from the generator. create_game_network then overwrites rows 1 onward with the
 * decoded trained weights and copies them into the fast layout through network_prepare.
 * network_forward uses the selected fast kernel when `fast` is set, passing only the non-zero
 * inputs; otherwise layer_forward computes each layer with double-precision steps rounded to
 * float32. The fast copy is a snapshot, so weights changed afterwards need another
 * network_prepare.
 */
#include "ai/network.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>

#include "ai/fast_kernel.hpp"
#include "ai/trained_weights.hpp"
#include "rules/dice.hpp"

namespace {

// The smallest double that rounds to +infinity as a float32: halfway between
// FLT_MAX = 2^128 - 2^104 and 2^128, which rounds away from FLT_MAX's odd
// last bit.
constexpr double FLOAT_OVERFLOW = 0x1.ffffffp+127;

// `x` rounded to the nearest float32, +infinity when it lies beyond the float
// range (a plain conversion of such a value is undefined behaviour).
float round_to_float(double x) {
    // NaN fails this comparison and is converted as it is.
    if (x >= FLOAT_OVERFLOW) return INFINITY;
    return static_cast<float>(x);
}

// One step of a dot product: the float32 running sum plus the product of two
// float32 values, both operations in double precision, rounded to float32.
inline float add_product(float sum, float a, float b) {
    // The product of two float32 values is exact in double (24-bit significands), so only the
    // addition and the final conversion round.
    return static_cast<float>(static_cast<double>(sum) +
                              static_cast<double>(a) * static_cast<double>(b));
}

// The number of elements of each array, as std::size_t to avoid int overflow.
struct NetworkSizes {
    std::size_t input;
    std::size_t hidden;
    std::size_t output;
    std::size_t layer1;
    std::size_t layer2;
};

// For the game's 198-45-2 shape this gives input 199, hidden 46, output 3, layer1 46 * 199 = 9154
// and layer2 3 * 46 = 138.
NetworkSizes network_sizes(int input_count, int hidden_count, int output_count) {
    const std::size_t inputs = static_cast<std::size_t>(input_count) + 1;
    const std::size_t hidden = static_cast<std::size_t>(hidden_count) + 1;
    const std::size_t outputs = static_cast<std::size_t>(output_count) + 1;
    // With no hidden layer the first matrix maps inputs straight to outputs, so it needs
    // output_count + 1 rows; layer2 is still sized outputs * 1.
    const std::size_t first_layer_rows = hidden_count != 0 ? hidden : outputs;
    return {inputs, hidden, outputs, first_layer_rows * inputs, outputs * hidden};
}

// Fills `count` weights with scale * random_symmetric(), in memory order.
void fill_random(float* weights, std::size_t count, float scale) {
    // Row 0 is filled too, so the number of draws depends only on the shape.
    for (std::size_t i = 0; i < count; ++i) {
        weights[i] = static_cast<float>(static_cast<double>(scale) *
                                        static_cast<double>(random_symmetric()));
    }
}

// The first weight of row 1 in a matrix whose rows have `columns` entries:
// the trained weights start there, since row 0 is never read.
constexpr std::size_t GAME_LAYER1_ROW1 = GAME_INPUTS + 1;
// 46 for the game's second matrix, whose rows have GAME_HIDDEN + 1 entries.
constexpr std::size_t GAME_LAYER2_ROW1 = GAME_HIDDEN + 1;

}  // namespace

Network* network_create(int input_count, int hidden_count, int output_count) {
    if (input_count < 0 || hidden_count < 0 || output_count < 1) return nullptr;
    // Value-initialisation leaves every pointer null, so network_destroy can free a partly built
    // record.
    Network* network = new (std::nothrow) Network{};
    if (network == nullptr) return nullptr;
    network->input_count = input_count;
    network->hidden_count = hidden_count;
    network->output_count = output_count;
    const NetworkSizes sizes = network_sizes(input_count, hidden_count, output_count);
    network->input = new (std::nothrow) float[sizes.input];
    network->hidden = new (std::nothrow) float[sizes.hidden];
    network->output = new (std::nothrow) float[sizes.output];
    network->layer1_weights = new (std::nothrow) float[sizes.layer1];
    network->layer2_weights = new (std::nothrow) float[sizes.layer2];
    // Every allocation is tried before checking, and network_destroy frees only the non-null
    // arrays.
    if (network->input == nullptr || network->hidden == nullptr || network->output == nullptr ||
        network->layer1_weights == nullptr || network->layer2_weights == nullptr) {
        network_destroy(network);  // frees whatever was allocated
        return nullptr;
    }
    return network;
}

Network* network_create_random(int input_count, int hidden_count, int output_count, float scale) {
    Network* network = network_create(input_count, hidden_count, output_count);
    if (network == nullptr) return nullptr;
    const NetworkSizes sizes = network_sizes(input_count, hidden_count, output_count);
    fill_random(network->layer1_weights, sizes.layer1, scale);
    fill_random(network->layer2_weights, sizes.layer2, scale);
    return network;
}

bool network_load_trained(Network& network) {
    if (network.input_count != GAME_INPUTS || network.hidden_count != GAME_HIDDEN ||
        network.output_count != GAME_OUTPUTS) {
        return false;
    }
    // Rows 1.. follow each other, so the trained rows are one run of values.
    read_trained_weights(network.layer1_weights + GAME_LAYER1_ROW1,
                         network.layer2_weights + GAME_LAYER2_ROW1);
    // Re-prepares so that the fast copy matches the weights just loaded.
    network_prepare(network);
    return true;
}

// Each value is four bytes read with read_float_le, so the decoded values do not depend on the
// host's byte order.
void read_trained_weights(float* layer1, float* layer2) {
    for (int i = 0; i < TRAINED_LAYER1_COUNT; ++i)
        layer1[i] = read_float_le(&trained_layer1_bytes[4 * i]);
    for (int i = 0; i < TRAINED_LAYER2_COUNT; ++i)
        layer2[i] = read_float_le(&trained_layer2_bytes[4 * i]);
}

NetworkOwner create_game_network() {
    NetworkOwner network{
        network_create_random(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS, GAME_RANDOM_SCALE)};
    // The random draws happen first in every case; the trained rows then replace all but row 0 of
    // each matrix.
    if (network != nullptr) network_load_trained(*network);
    return network;
}

bool network_prepare(Network& network) {
    if (network.input_count != GAME_INPUTS || network.hidden_count != GAME_HIDDEN ||
        network.output_count != GAME_OUTPUTS) {
        return false;
    }
    // A network that is already prepared keeps its FastWeights and has it overwritten; if the
    // first allocation fails, `fast` stays null and the plain path remains.
    if (network.fast == nullptr) network.fast = new (std::nothrow) FastWeights;
    if (network.fast == nullptr) return false;
    FastWeights& fast = *network.fast;
    constexpr std::size_t layer2_columns = GAME_HIDDEN + 1;
    transpose_hidden_rows(network.layer1_weights + GAME_LAYER1_ROW1, fast.layer1);
    // Row o of the second matrix, bias column 0 included, becomes fast.layer2[o - 1]; row 0 is
    // skipped.
    for (int o = 1; o <= GAME_OUTPUTS; ++o) {
        for (int j = 0; j <= GAME_HIDDEN; ++j) {
            fast.layer2[o - 1][j] = network.layer2_weights[o * layer2_columns + j];
        }
    }
    return true;
}

// Example: lanes[3][2] = rows[2 * 199 + 3] = rows[401], the weight from input 3 into hidden unit
// 3; the zero padding lanes add nothing to the padded vectors.
void transpose_hidden_rows(const float* rows, float (*lanes)[GAME_HIDDEN_LANES]) {
    constexpr std::size_t columns = GAME_INPUTS + 1;
    for (std::size_t i = 0; i < columns; ++i) {
        for (int lane = 0; lane < GAME_HIDDEN_LANES; ++lane)
            lanes[i][lane] = lane < GAME_HIDDEN ? rows[lane * columns + i] : 0.0f;
    }
}

void network_forward(Network& network) {
    // The bias unit is written and listed as unit 0, so the kernel adds the bias weights like any
    // other input.
    if (network.fast != nullptr) {
        // The non-zero inputs in index order, the bias unit first.
        network.input[0] = 1.0f;
        FastInputs inputs;
        inputs.count = 0;
        for (int i = 0; i <= GAME_INPUTS; ++i) {
            // Only non-zero units are listed, so the kernel reads only their weight rows.
            if (network.input[i] == 0.0f) continue;
            inputs.unit[inputs.count] = static_cast<std::uint16_t>(i);
            inputs.value[inputs.count] = network.input[i];
            ++inputs.count;
        }
        // Set here as the plain path's layer_forward would, since the kernel writes only from
        // hidden + 1.
        network.hidden[0] = 1.0f;
        selected_fast_kernel().forward(*network.fast, &inputs, 1, network.hidden + 1,
                                       network.output + 1);
    } else {
        network_forward_plain(network);
    }
}

void layer_forward(float* source, float* dest, const float* weights, int source_count,
                   int dest_count) {
    // Writing the bias into the caller's array is why `source` is not const.
    source[0] = 1.0f;
    const std::size_t columns = static_cast<std::size_t>(source_count) + 1;
    for (int r = 1; r <= dest_count; ++r) {
        // Row r starts at r * columns; row 0 is never read.
        const float* row = weights + static_cast<std::size_t>(r) * columns;
        float sum = 0.0f;
        for (std::size_t i = 0; i < columns; ++i)
            sum = add_product(sum, source[i], row[i]);
        dest[r] = sigmoid(sum);
    }
}

void network_forward_plain(Network& network) {
    if (network.hidden_count != 0) {
        layer_forward(network.input, network.hidden, network.layer1_weights, network.input_count,
                      network.hidden_count);
        layer_forward(network.hidden, network.output, network.layer2_weights, network.hidden_count,
                      network.output_count);
    } else {
        layer_forward(network.input, network.output, network.layer1_weights, network.input_count,
                      network.output_count);
    }
}

// Computes 1 / (1 + e^(-x/2)). Example: x = 0 gives e = 1 and 0.5; x = -400 gives exp(200), beyond
// float range, so e = +infinity and the result is 0.
float sigmoid(float x) {
    const float t = x * 0.5f;
    const float e = round_to_float(std::exp(-static_cast<double>(t)));
    return static_cast<float>(1.0 / (1.0 + static_cast<double>(e)));
}

// delete[] and delete accept null, so a record whose allocations partly failed is freed as well.
void network_destroy(Network* network) {
    if (network == nullptr) return;
    delete[] network->input;
    delete[] network->hidden;
    delete[] network->output;
    delete[] network->layer1_weights;
    delete[] network->layer2_weights;
    delete network->fast;
    delete network;
}
