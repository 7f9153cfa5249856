#include "ai/network.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "ai/trained_weights.hpp"
#include "rules/dice.hpp"
#include "tests/network_builder.hpp"

namespace {

constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// Bitwise equality, so that NaN and signed zeros are compared exactly.
bool same_bits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(Sigmoid, GivesTheLogisticOfHalfItsArgument) {
    struct Case {
        float x;
        float expected;
    };
    const Case cases[] = {{0.0f, 0.5f},        {2.0f, 0.7310586f},   {-2.0f, 0.26894143f},
                          {10.0f, 0.9933072f}, {34.6f, 0.99999994f}, {34.7f, 1.0f},
                          {1000.0f, 1.0f},     {INF, 1.0f},          {-177.4f, 3.00663579e-39f},
                          {-177.5f, 0.0f},     {-1000.0f, 0.0f},     {-INF, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(sigmoid(c.x), c.expected);
    }
}

TEST(LayerForward, RoundsTheSumToFloatAfterEveryAddition) {
    // Given a dot product whose float32 sum depends on where it is rounded:
    // the product at index 1 is not a float32 (a plain float product would
    // round it up), and the two 2^-21 terms are each half a float32 step at
    // the sum's size (a plain double sum would keep them).
    float source[6] = {7.0f, 1.0f + 0x1p-12f, 0.0f, 0.0f, 1.0f, 1.0f};
    const float w = 32.0f * (1.0f - 0x1p-12f + 0x1p-23f);
    const float weights[12] = {NOT_A_NUMBER, NOT_A_NUMBER,
                               NOT_A_NUMBER, NOT_A_NUMBER,
                               NOT_A_NUMBER, NOT_A_NUMBER,  // row 0 is never read
                               -48.0f,       w,
                               0.0f,         0.0f,
                               0x1p-21f,     0x1p-21f};
    float dest[2] = {NOT_A_NUMBER, 0.0f};

    // When the layer is computed
    layer_forward(source, dest, weights, 5, 1);

    // Then the sum is -16 + 2^-19, not -16 + 2^-18 (float products and sums)
    // nor -16 + 2^-19 + 2^-20 (a double sum rounded once)
    EXPECT_EQ(dest[1], sigmoid(-0x1.fffffcp+3f));
    EXPECT_NE(dest[1], sigmoid(-0x1.fffff8p+3f));
    EXPECT_NE(dest[1], sigmoid(-0x1.fffffap+3f));
    EXPECT_EQ(source[0], 1.0f);
    EXPECT_TRUE(same_bits(dest[0], NOT_A_NUMBER));
}

// The plain definition of one layer: every source unit in index order, the
// sum rounded to float32 after each addition.
void plain_layer_forward(const float* source, float* dest, const float* weights, int source_count,
                         int dest_count) {
    for (int r = 1; r <= dest_count; ++r) {
        float sum = 0.0f;
        for (int i = 0; i <= source_count; ++i) {
            sum = static_cast<float>(static_cast<double>(sum) +
                                     static_cast<double>(source[i]) *
                                         static_cast<double>(weights[r * (source_count + 1) + i]));
        }
        dest[r] = sigmoid(sum);
    }
}

TEST(LayerForward, GivesThePlainDefinitionsBitsOnSparseInputs) {
    // Given the game's network with random weights and inputs that are mostly
    // zero, as a position's encoding is, with odd row counts
    random_state = 12345;
    Network* network = network_create_random(198, 45, 2, 0.5f);
    ASSERT_NE(network, nullptr);
    std::vector<float> source(199), fast(46), plain(46);
    for (int trial = 0; trial < 200; ++trial) {
        for (int i = 1; i <= 198; ++i) {
            const float u = random_uniform();
            source[i] = u < 0.8f ? 0.0f : (u < 0.9f ? 1.0f : random_symmetric() * 3.0f);
        }
        for (int rows : {45, 2, 3}) {
            // When the layer is computed
            layer_forward(source.data(), fast.data(), network->layer1_weights, 198, rows);
            plain_layer_forward(source.data(), plain.data(), network->layer1_weights, 198, rows);
            // Then every unit has exactly the plain definition's bits
            for (int r = 1; r <= rows; ++r) {
                ASSERT_TRUE(same_bits(fast[r], plain[r])) << "trial " << trial << " unit " << r;
            }
        }
    }
    network_destroy(network);
}

TEST(NetworkForward, ZeroWeightsGiveOneHalfInEveryUnit) {
    NetworkOwner network = make_zero_network(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS);
    for (int i = 1; i <= GAME_INPUTS; ++i)
        network->input[i] = static_cast<float>(i % 7);

    network_forward(*network);

    for (int h = 1; h <= GAME_HIDDEN; ++h)
        EXPECT_EQ(network->hidden[h], 0.5f) << h;
    EXPECT_EQ(network->output[1], 0.5f);
    EXPECT_EQ(network->output[2], 0.5f);
}

TEST(NetworkForward, ResetsTheBiasUnitsAndLeavesOutputZeroAlone) {
    NetworkOwner network = make_zero_network(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS);
    network->input[0] = 7.0f;
    network->hidden[0] = 7.0f;
    network->output[0] = 7.0f;

    network_forward(*network);

    EXPECT_EQ(network->input[0], 1.0f);
    EXPECT_EQ(network->hidden[0], 1.0f);
    EXPECT_EQ(network->output[0], 7.0f);
}

TEST(NetworkForward, WithoutAHiddenLayerFeedsTheInputsToTheOutputs) {
    // Given a 2-0-2 network whose second matrix would poison any result
    NetworkOwner network = make_zero_network(2, 0, 2);
    network->layer2_weights[0] = network->layer2_weights[1] = network->layer2_weights[2] =
        NOT_A_NUMBER;
    network->hidden[0] = 7.0f;
    layer1_weight(*network, 1, 1) = 2.0f;   // output 1 = sigmoid(2 * input 1)
    layer1_weight(*network, 2, 0) = -2.0f;  // output 2 = sigmoid(bias -2)
    network->input[1] = 1.0f;

    network_forward(*network);

    EXPECT_EQ(network->output[1], 0.7310586f);
    EXPECT_EQ(network->output[2], 0.26894143f);
    EXPECT_EQ(network->hidden[0], 7.0f);
}

TEST(NetworkCreateRandom, DrawsTheGameWeightsFromTheSharedGenerator) {
    random_state = 1;

    NetworkOwner network{network_create_random(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS, 0.5f)};

    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->layer1_weights[0], -0.49999216f);
    EXPECT_EQ(network->layer1_weights[1], -0.3684622f);
    EXPECT_EQ(network->layer1_weights[2], 0.25560534f);
    // 199 x 46 + 46 x 3 = 9,292 draws, after which the dice go on from here.
    EXPECT_EQ(random_state, 1478583188);
    int first = 0, second = 0;
    roll_dice(first, second);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(second, 3);
}

TEST(NetworkCreateRandom, FillsBothMatricesInMemoryOrderAlsoWithoutAHiddenLayer) {
    // Given the draws a 3-0-2 network should take: 3 x 4 for the first matrix,
    // 3 x 1 for the unused second one
    random_state = 12345;
    std::vector<float> expected;
    for (int i = 0; i < 15; ++i)
        expected.push_back(0.25f * random_symmetric());
    const std::int32_t state_after = random_state;

    random_state = 12345;
    NetworkOwner network{network_create_random(3, 0, 2, 0.25f)};

    ASSERT_NE(network, nullptr);
    std::vector<float> drawn(network->layer1_weights, network->layer1_weights + 12);
    drawn.insert(drawn.end(), network->layer2_weights, network->layer2_weights + 3);
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(random_state, state_after);
}

TEST(NetworkCreate, RefusesCountsThatMakeNoNetwork) {
    EXPECT_EQ(network_create(-1, 45, 2), nullptr);
    EXPECT_EQ(network_create(198, -1, 2), nullptr);
    EXPECT_EQ(network_create(198, 45, 0), nullptr);
    random_state = 1;
    EXPECT_EQ(network_create_random(198, 45, -2, 0.5f), nullptr);
    EXPECT_EQ(random_state, 1);
}

TEST(NetworkDestroy, AcceptsNoNetwork) {
    network_destroy(nullptr);
}

class LoadedNetwork : public testing::Test {
  protected:
    void SetUp() override {
        random_state = 1;
        network.reset(network_create_random(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS, 0.5f));
        random_layer1.assign(network->layer1_weights,
                             network->layer1_weights + layer1_size(*network));
        random_layer2.assign(network->layer2_weights,
                             network->layer2_weights + layer2_size(*network));
        ASSERT_TRUE(network_load_trained(*network));
    }

    // Runs the network on a fixed input pattern and returns both outputs.
    std::vector<float> outputs() {
        for (int i = 1; i <= GAME_INPUTS; ++i)
            network->input[i] = (i % 5) * 0.25f;
        network_forward(*network);
        return {network->output[1], network->output[2]};
    }

    NetworkOwner network;
    std::vector<float> random_layer1;
    std::vector<float> random_layer2;
};

TEST_F(LoadedNetwork, PutsTheTrainedWeightsFromRowOneOnAndKeepsRowZero) {
    const float* layer1 = network->layer1_weights;
    const float* layer2 = network->layer2_weights;
    for (int i = 0; i <= GAME_INPUTS; ++i) {
        ASSERT_TRUE(same_bits(layer1[i], random_layer1[i])) << i;
    }
    for (int i = 0; i < TRAINED_LAYER1_COUNT; ++i) {
        ASSERT_TRUE(
            same_bits(layer1[GAME_INPUTS + 1 + i], read_float_le(&trained_layer1_bytes[4 * i])))
            << i;
    }
    for (int i = 0; i <= GAME_HIDDEN; ++i) {
        ASSERT_TRUE(same_bits(layer2[i], random_layer2[i])) << i;
    }
    for (int i = 0; i < TRAINED_LAYER2_COUNT; ++i) {
        ASSERT_TRUE(
            same_bits(layer2[GAME_HIDDEN + 1 + i], read_float_le(&trained_layer2_bytes[4 * i])))
            << i;
    }
}

TEST_F(LoadedNetwork, IgnoresRowZeroOfBothMatrices) {
    const std::vector<float> before = outputs();

    for (int i = 0; i <= GAME_INPUTS; ++i)
        network->layer1_weights[i] = 1000.0f;
    for (int i = 0; i <= GAME_HIDDEN; ++i)
        network->layer2_weights[i] = -1000.0f;

    EXPECT_EQ(outputs(), before);
}

TEST(NetworkLoadTrained, LeavesANetworkOfAnotherShapeAlone) {
    NetworkOwner network = make_zero_network(GAME_INPUTS, 0, GAME_OUTPUTS);

    EXPECT_FALSE(network_load_trained(*network));

    for (std::size_t i = 0; i < layer1_size(*network); ++i) {
        ASSERT_EQ(network->layer1_weights[i], 0.0f) << i;
    }
}

}  // namespace
