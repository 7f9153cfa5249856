#include "ai/position_eval.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "rules/board.hpp"
#include "tests/board_builder.hpp"
#include "tests/named_cases.hpp"
#include "tests/network_builder.hpp"

namespace {

constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

// The network's input units 1..input_count after encoding `board`, with every
// unit first set to a stale value that the encoding must overwrite.
std::vector<float> encoded(const Board& board, Network& network, Side moved) {
    std::fill_n(network.input, network.input_count + 1, 9.0f);
    encode_position(board, network, moved);
    return {network.input + 1, network.input + 1 + network.input_count};
}

// The 198 game units with `ones` set to 1.0, then the listed units set.
std::vector<float> game_units(std::initializer_list<int> ones,
                              std::initializer_list<std::pair<int, float>> others = {}) {
    std::vector<float> units(GAME_INPUTS, 0.0f);
    for (int unit : ones)
        units[unit - 1] = 1.0f;
    for (const auto& [unit, value] : others)
        units[unit - 1] = value;
    return units;
}

TEST(EncodePosition, WritesTheOpeningPositionUnitByUnit) {
    NetworkOwner network = make_zero_network(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS);

    const std::vector<float> units = encoded(opening_position(), *network, SIDE_X);

    EXPECT_EQ(units, game_units({1,   7,   8,         // two O checkers on point 1
                                 43,  44,  45,  46,   // five X checkers on point 6
                                 59,  60,  61,        // three X checkers on point 8
                                 95,  96,  97,  98,   // five O checkers on point 12
                                 99,  100, 101, 102,  // five X checkers on point 13
                                 135, 136, 137,       // three O checkers on point 17
                                 151, 152, 153, 154,  // five O checkers on point 19
                                 187, 188}));         // two X checkers on point 24
}

TEST(EncodePosition, TheMoverChangesOnlyTheFirstTwoUnits) {
    NetworkOwner network = make_zero_network(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS);
    std::vector<float> x_moved = encoded(opening_position(), *network, SIDE_X);
    const std::vector<float> o_moved = encoded(opening_position(), *network, SIDE_O);

    EXPECT_EQ(o_moved[0], 0.0f);
    EXPECT_EQ(o_moved[1], 1.0f);
    x_moved[0] = 0.0f;
    x_moved[1] = 1.0f;
    EXPECT_EQ(o_moved, x_moved);
}

struct PointCase {
    int checkers;
    float units[4];
};

TEST(EncodePosition, DescribesTheCheckersOnAPointInFourUnits) {
    NetworkOwner network = make_zero_network(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS);
    const PointCase cases[] = {{1, {1, 0, 0, 0}},
                               {2, {1, 1, 0, 0}},
                               {3, {1, 1, 1, 0}},
                               {5, {1, 1, 1, 1.0f}},
                               {15, {1, 1, 1, 6.0f}}};
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.checkers);
        // Given X's checkers on point 2 (units 11..14) and O's on point 23
        // (units 183..186)
        const Board board = board_with({{2, c.checkers}, {23, -c.checkers}});

        const std::vector<float> units = encoded(board, *network, SIDE_X);

        EXPECT_EQ(units, game_units({1}, {{11, c.units[0]},
                                          {12, c.units[1]},
                                          {13, c.units[2]},
                                          {14, c.units[3]},
                                          {183, c.units[0]},
                                          {184, c.units[1]},
                                          {185, c.units[2]},
                                          {186, c.units[3]}}));
    }
}

TEST(EncodePosition, WritesTheBarsAndTheBorneOffCheckersAsPositiveValues) {
    NetworkOwner network = make_zero_network(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS);
    const Board board = board_with({{X_BAR, 2}, {O_BAR, -3}, {X_OFF, 7}, {O_OFF, -15}});

    const std::vector<float> units = encoded(board, *network, SIDE_O);

    EXPECT_EQ(units[195 - 1], 1.0f);
    EXPECT_EQ(units[196 - 1], 1.5f);
    EXPECT_EQ(units[197 - 1], 0.46666667f);
    EXPECT_EQ(units[198 - 1], 1.0f);
}

TEST(EncodePosition, GivesOtherNetworksTheRawSignedSlots) {
    // Given a 30-input network: the raw encoding fills units 1..29 only
    NetworkOwner network = make_zero_network(30, 0, 1);
    const Board board =
        board_with({{O_BAR, -1}, {1, 3}, {12, -4}, {24, 2}, {X_BAR, 1}, {X_OFF, 9}, {O_OFF, -10}});

    const std::vector<float> units = encoded(board, *network, SIDE_O);

    std::vector<float> expected(30, 0.0f);
    expected[0] = -1.0f;       // unit 1: side O moved
    expected[1] = -1.0f;       // unit 2: O's bar
    expected[2] = 3.0f;        // unit 3: point 1
    expected[13] = -4.0f;      // unit 14: point 12
    expected[25] = 2.0f;       // unit 26: point 24
    expected[26] = 1.0f;       // unit 27: X's bar
    expected[27] = 0.6f;       // unit 28: 9 / 15
    expected[28] = -2.0f / 3;  // unit 29: -10 / 15
    expected[29] = 9.0f;       // unit 30 is not part of the encoding
    EXPECT_EQ(units, expected);
    EXPECT_EQ(encoded(board, *network, SIDE_X)[0], 1.0f);
}

TEST(EncodePosition, NeverWritesPastTheInputsOfASmallNetwork) {
    // Given a network with fewer inputs than the raw encoding has units
    NetworkOwner network = make_zero_network(4, 0, 1);

    const std::vector<float> units = encoded(board_with({{1, 15}, {24, -15}}), *network, SIDE_X);

    EXPECT_EQ(units, (std::vector<float>{1.0f, 0.0f, 15.0f, 0.0f}));
}

struct FinishedCase {
    std::string name;
    Board board;
    float score;
};

class EvaluateFinishedGame : public testing::TestWithParam<FinishedCase> {};

TEST_P(EvaluateFinishedGame, ScoresTheResultWithoutTouchingTheNetwork) {
    // Given a network whose every activation is NaN
    NetworkOwner network = make_zero_network(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS);
    std::fill_n(network->input, GAME_INPUTS + 1, NOT_A_NUMBER);
    std::fill_n(network->output, GAME_OUTPUTS + 1, NOT_A_NUMBER);

    EXPECT_EQ(evaluate_position(GetParam().board, *network, SIDE_X), GetParam().score);
    EXPECT_EQ(evaluate_position(GetParam().board, *network, SIDE_O), GetParam().score);

    EXPECT_TRUE(std::all_of(network->input, network->input + GAME_INPUTS + 1,
                            [](float unit) { return unit != unit; }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EvaluateFinishedGame,
    testing::Values(FinishedCase{"XDouble", board_with({{X_OFF, 15}, {3, -15}}), 18.0f},
                    FinishedCase{"XSingle", board_with({{X_OFF, 15}, {O_OFF, -3}, {3, -12}}), 9.0f},
                    FinishedCase{"ODouble", board_with({{O_OFF, -15}, {20, 15}}), -18.0f},
                    FinishedCase{"OSingle", board_with({{O_OFF, -15}, {X_OFF, 2}, {20, 13}}),
                                 -9.0f}),
    case_name);

TEST(EvaluatePosition, CombinesTheOutputsByTheirCount) {
    // Given networks without a hidden layer whose outputs are sigmoid(bias):
    // 2, -2, 0 and 10 give 0.7310586, 0.26894143, 0.5 and 0.9933072
    const float biases[] = {2.0f, -2.0f, 0.0f, 10.0f};
    struct Case {
        int outputs;
        float score;
    };
    const Case cases[] = {{1, 0.7310586f},       // output 1 itself
                          {2, 0.462117165f},     // output 1 - output 2
                          {4, -0.0311900079f}};  // (3 - 4) + (1 - 2)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputs);
        NetworkOwner network = make_zero_network(GAME_INPUTS, 0, c.outputs);
        for (int r = 1; r <= c.outputs; ++r)
            layer1_weight(*network, r, 0) = biases[r - 1];

        EXPECT_EQ(evaluate_position(opening_position(), *network, SIDE_X), c.score);
    }
}

TEST(EvaluatePosition, EncodesWhoMovedBeforeRunningTheNetwork) {
    // Given a network that looks only at unit 1 (side X moved)
    NetworkOwner network = make_zero_network(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS);
    for (int h = 1; h <= GAME_HIDDEN; ++h)
        layer1_weight(*network, h, 1) = 4.0f;
    network->layer2_weights[GAME_HIDDEN + 2] = 4.0f;  // hidden unit 1 into output 1

    const float after_x = evaluate_position(opening_position(), *network, SIDE_X);
    const float after_o = evaluate_position(opening_position(), *network, SIDE_O);

    EXPECT_GT(after_x, 0.3f);
    EXPECT_EQ(after_o, sigmoid(2.0f) - 0.5f);
}

}  // namespace
