#include "ai/fast_network.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "ai/choose.hpp"
#include "ai/network.hpp"
#include "ai/position_eval.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "tests/network_builder.hpp"
#include "tools/random_positions.hpp"

namespace {

bool same_bits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The variants this processor runs; each test puts back the one in use.
class FastVariants : public testing::Test {
  protected:
    void SetUp() override {
        for (int v = 0; v < FAST_VARIANT_COUNT; ++v) {
            if (fast_variant_available(v)) variants.push_back(v);
        }
    }
    void TearDown() override { select_fast_variant(saved); }

    std::vector<int> variants;
    int saved = selected_fast_variant();
};

// A 198-45-2 network with the built-in weights (scale 0) or random weights of
// the given scale, prepared for the fast path.
NetworkOwner prepared_network(float scale) {
    random_state = 77;
    NetworkOwner network{network_create_random(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS,
                                               scale != 0.0f ? scale : 0.5f)};
    if (scale == 0.0f) {
        EXPECT_TRUE(network_load_trained(*network));
    } else {
        EXPECT_TRUE(network_prepare(*network));
    }
    return network;
}

// The same weights in a network that is not prepared (the plain path).
NetworkOwner unprepared_copy(const Network& network) {
    NetworkOwner copy{network_create(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS)};
    std::copy_n(network.layer1_weights, layer1_size(network), copy->layer1_weights);
    std::copy_n(network.layer2_weights, layer2_size(network), copy->layer2_weights);
    return copy;
}

TEST_F(FastVariants, TheBestIsChosenAtStartAndTheScalarOneRunsEverywhere) {
    EXPECT_TRUE(fast_variant_available(FAST_SCALAR));
    EXPECT_TRUE(fast_variant_available(best_fast_variant()));
    EXPECT_EQ(saved, best_fast_variant());
    EXPECT_FALSE(select_fast_variant(FAST_VARIANT_COUNT));
    EXPECT_EQ(selected_fast_variant(), saved);
}

// Who moved into position k of a test's list: side X for the first 64
// positions, side O for the next 64, and so on.
Side moved_into(std::size_t k) {
    return k / 64 % 2 == 0 ? SIDE_X : SIDE_O;
}

TEST_F(FastVariants, ScorePositionsFromRandomGamesWithThePlainDefinitionsBits) {
    // Given positions of random games and networks from the built-in weights
    // to random ones whose sums saturate the sigmoid
    const std::vector<Board> boards = random_reachable_positions(2000, 5);
    for (float scale : {0.0f, 0.5f, 64.0f}) {
        NetworkOwner network = prepared_network(scale);
        std::vector<float> plain(boards.size());
        for (std::size_t k = 0; k < boards.size(); ++k)
            plain[k] = evaluate_position_plain(boards[k], *network, moved_into(k));
        for (int variant : variants) {
            SCOPED_TRACE(testing::Message() << fast_variant_name(variant) << " scale " << scale);
            ASSERT_TRUE(select_fast_variant(variant));
            // When they are scored one by one, and in batches of 1 to 23
            // positions with one mover
            std::vector<float> batched(boards.size());
            std::size_t size = 0;
            for (std::size_t start = 0; start < boards.size(); start += size) {
                const std::size_t mover_end = std::min(boards.size(), (start / 64 + 1) * 64);
                size = std::min(mover_end - start, start % 23 + 1);
                evaluate_positions(&boards[start], static_cast<int>(size), *network,
                                   moved_into(start), &batched[start]);
            }
            // Then every score has exactly the plain definition's bits
            for (std::size_t k = 0; k < boards.size(); ++k) {
                ASSERT_TRUE(
                    same_bits(evaluate_position(boards[k], *network, moved_into(k)), plain[k]))
                    << "position " << k;
                ASSERT_TRUE(same_bits(batched[k], plain[k])) << "batched position " << k;
            }
        }
    }
}

TEST_F(FastVariants, BatchesOfSixteenGiveTheSingleScores) {
    const std::vector<Board> boards = random_reachable_positions(16 * 40, 6);
    NetworkOwner network = prepared_network(0.0f);
    for (int variant : variants) {
        SCOPED_TRACE(fast_variant_name(variant));
        ASSERT_TRUE(select_fast_variant(variant));
        std::vector<float> batched(boards.size());
        evaluate_positions(boards.data(), static_cast<int>(boards.size()), *network, SIDE_O,
                           batched.data());
        for (std::size_t k = 0; k < boards.size(); ++k) {
            ASSERT_TRUE(same_bits(batched[k], evaluate_position_plain(boards[k], *network, SIDE_O)))
                << k;
        }
    }
}

// The variant's sigmoid of every x against the plain one; returns how many
// took the library's exp, -1 after a difference (reported).
int check_sigmoid(int variant, const std::vector<float>& x) {
    std::vector<float> fast(x.size());
    const int fallbacks =
        fast_sigmoid_many(variant, x.data(), fast.data(), static_cast<int>(x.size()));
    for (std::size_t k = 0; k < x.size(); ++k) {
        if (!same_bits(fast[k], sigmoid(x[k]))) {
            ADD_FAILURE() << "sigmoid(" << x[k] << ") = " << fast[k] << ", plain " << sigmoid(x[k]);
            return -1;
        }
    }
    return fallbacks;
}

TEST_F(FastVariants, TheSigmoidGivesThePlainBitsAtTheEdgesOfItsRanges) {
    // Given the edges of the vector range (|x / 2| <= 80), of the float32
    // results (1.0 above about 34.66, 0.0 below about -177.45) and non-finite
    // values
    constexpr float INF = std::numeric_limits<float>::infinity();
    const std::vector<float> x = {0.0f,       -0.0f,    INF,          -INF,    std::nanf(""),
                                  159.99998f, 160.0f,   -160.0f,      34.6f,   34.7f,
                                  160.00002f, -177.4f,  -177.5f,      FLT_MAX, -FLT_MAX,
                                  FLT_MIN,    -FLT_MIN, FLT_TRUE_MIN, 1e-30f,  -1e-30f};
    for (int variant : variants) {
        SCOPED_TRACE(fast_variant_name(variant));
        // Then every variant gives the plain bits; the three non-finite values
        // and the five beyond 160 in size take the library's exp
        const int fallbacks = check_sigmoid(variant, x);
        EXPECT_EQ(fallbacks, variant == FAST_SCALAR ? static_cast<int>(x.size()) : 8);
    }
}

TEST_F(FastVariants, TheSigmoidLeavesTheHardestRoundingsToTheLibrary) {
    // Given inputs whose exp(-x / 2) lies within 2^-45 to 2^-51 (relative) of
    // a float32 rounding boundary, the closest among 2^27 random float32
    // values: an exp with a slightly larger error could round them either way
    const std::vector<float> x = {
        0x1p-24f,        -0x1.62b666p+2f, -0x1.dffff2p-20f, -0x1.69a056p+2f, 0x1.8p-23f,
        0x1.fffffap-25f, 0x1.90000ap-20f, 0x1.96b488p+3f,   0x1.5458f6p-2f,  0x1.667b5ep-10f};
    for (int variant : variants) {
        SCOPED_TRACE(fast_variant_name(variant));
        // Then every one of them takes the library's exp, and the plain bits
        EXPECT_EQ(check_sigmoid(variant, x), static_cast<int>(x.size()));
    }
}

TEST_F(FastVariants, TheSigmoidFallsBackWhereTheVectorExpIsTooNearARoundingBoundary) {
    // Given two runs of 2^18 consecutive float32 values, among which a few
    // vector results lie too near a float32 rounding boundary to be trusted
    std::vector<float> x;
    for (float start : {1.0f, -3.0f}) {
        float value = start;
        for (int k = 0; k < (1 << 18); ++k) {
            x.push_back(value);
            value = std::nextafter(value, 100.0f);
        }
    }
    for (int variant : variants) {
        SCOPED_TRACE(fast_variant_name(variant));
        // Then every result has the plain bits, and the library's exp was
        // needed for a few of them (all of them for the scalar variant)
        const int fallbacks = check_sigmoid(variant, x);
        if (variant == FAST_SCALAR) {
            EXPECT_EQ(fallbacks, static_cast<int>(x.size()));
        } else {
            EXPECT_GT(fallbacks, 4);
            EXPECT_LT(fallbacks, 100);
        }
    }
}

TEST_F(FastVariants, NetworkForwardGivesThePlainBitsOnAnyInputs) {
    // Given a prepared network and an unprepared copy, and inputs of every kind:
    // zeros, ones, and other values of both signs
    NetworkOwner network = prepared_network(0.5f);
    NetworkOwner plain = unprepared_copy(*network);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> other(-4.0f, 4.0f);
    for (int variant : variants) {
        ASSERT_TRUE(select_fast_variant(variant));
        for (int trial = 0; trial < 200; ++trial) {
            SCOPED_TRACE(testing::Message() << fast_variant_name(variant) << " trial " << trial);
            for (int i = 1; i <= GAME_INPUTS; ++i) {
                const unsigned kind = rng() % 4;
                const float value = kind == 0 ? 0.0f : kind == 1 ? 1.0f : other(rng);
                network->input[i] = plain->input[i] = value;
            }
            // When both run
            network_forward(*network);
            network_forward_plain(*plain);
            // Then the hidden and output units have the same bits
            for (int j = 0; j <= GAME_HIDDEN; ++j) {
                ASSERT_TRUE(same_bits(network->hidden[j], plain->hidden[j])) << "hidden " << j;
            }
            for (int o = 1; o <= GAME_OUTPUTS; ++o) {
                ASSERT_TRUE(same_bits(network->output[o], plain->output[o])) << "output " << o;
            }
            ASSERT_EQ(network->input[0], 1.0f);
        }
    }
}

TEST(NetworkPrepare, RefusesOtherShapesAndTakesNewWeightsWhenCalledAgain) {
    NetworkOwner single_layer = make_zero_network(GAME_INPUTS, 0, GAME_OUTPUTS);
    EXPECT_FALSE(network_prepare(*single_layer));
    EXPECT_EQ(single_layer->fast, nullptr);

    // Given a prepared network whose weights then change
    NetworkOwner network = prepared_network(0.5f);
    const Board board = opening_position();
    const float before = evaluate_position(board, *network, SIDE_X);
    layer1_weight(*network, 7, 0) += 1.0f;  // the bias of hidden unit 7
    // When it is prepared again, the fast path follows the new weights
    ASSERT_TRUE(network_prepare(*network));
    const float after = evaluate_position(board, *network, SIDE_X);
    EXPECT_NE(after, before);
    EXPECT_TRUE(same_bits(after, evaluate_position_plain(board, *network, SIDE_X)));
}

TEST_F(FastVariants, ChooseMovePicksWhatThePlainPathPicks) {
    // Given positions of random games (bearing off and contact, both sides)
    // and a roll for each, with lists of up to hundreds of Moves
    const std::vector<Board> boards = random_reachable_positions(400, 8);
    NetworkOwner network = prepared_network(0.0f);
    NetworkOwner plain = unprepared_copy(*network);
    static MoveValue list[MOVE_LIST_CAPACITY];
    std::mt19937 rng(4);
    for (int variant : variants) {
        ASSERT_TRUE(select_fast_variant(variant));
        for (std::size_t k = 0; k < boards.size(); ++k) {
            const Side side = rng() % 2 == 0 ? SIDE_X : SIDE_O;
            const int count = generate_moves(boards[k], 1 + rng() % 6, 1 + rng() % 6, side, list);
            if (count == 0) continue;
            // When both choose, then they choose the same Move
            ASSERT_EQ(choose_move(boards[k], count, list, network.get(), 0),
                      choose_move(boards[k], count, list, plain.get(), 0))
                << fast_variant_name(variant) << " position " << k;
        }
    }
}

}  // namespace
