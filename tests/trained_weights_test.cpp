#include "ai/trained_weights.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ai/network.hpp"
#include "tools/match_play.hpp"
#include "tools/weight_files.hpp"

namespace {

TEST(TrainedWeights, AreTheValuesOfTheWeightFiles) {
    // Given the weight files of the source tree and the embedded weights
    static WeightSet from_files;
    static WeightSet built_in;
    ASSERT_TRUE(read_weight_files(WEIGHTS_DIR, from_files));
    read_built_in_weights(built_in);

    // Then they hold the same values, bit for bit
    EXPECT_EQ(std::memcmp(from_files.layer1, built_in.layer1, sizeof built_in.layer1), 0);
    EXPECT_EQ(std::memcmp(from_files.layer2, built_in.layer2, sizeof built_in.layer2), 0);
}

TEST(TrainedWeights, BeatTheReferenceEvaluatorClearly) {
    // Given the game's network with the trained weights on side X
    const NetworkOwner network = create_game_network();
    ASSERT_NE(network, nullptr);
    auto list = std::make_unique<MoveList>();

    // When it plays a fixed series of games against the reference evaluator
    const MatchResult match =
        play_match(network.get(), nullptr, 200, 20261212, false, *list, [](long) {});

    // Then it wins well over half of them and scores points on average; a
    // network with swapped outputs or unloaded weights loses most games
    const MatchTally& tally = match.plain;
    EXPECT_EQ(tally.games, 200);
    EXPECT_EQ(tally.undecided, 0);
    EXPECT_GE(win_percent(tally), 58.0);
    EXPECT_GE(points_per_game(tally), 0.2);
}

}  // namespace
