#include "tools/weight_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// A fresh directory under the system's temporary directory, removed again
// when the test ends.
class WeightDirectory : public testing::Test {
  protected:
    void SetUp() override {
        directory = std::filesystem::temp_directory_path() /
                    (std::string("backgammon_weight_files_") +
                     testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::filesystem::path directory;
};

// Distinct values, so that a misplaced or reordered value shows.
void fill_pattern(WeightSet& weights) {
    for (int i = 0; i < TRAINED_LAYER1_COUNT; ++i)
        weights.layer1[i] = 0.001f * i - 3.0f;
    for (int i = 0; i < TRAINED_LAYER2_COUNT; ++i)
        weights.layer2[i] = -0.25f * i + 1.0f;
}

TEST_F(WeightDirectory, WrittenWeightsReadBackUnchanged) {
    // Given a set of distinct weights
    static WeightSet written, read;
    fill_pattern(written);

    // When they are written and read back
    ASSERT_TRUE(write_weight_files(directory.string(), written));
    ASSERT_TRUE(read_weight_files(directory.string(), read));

    // Then the files have the network's sizes and every value is unchanged
    EXPECT_EQ(std::filesystem::file_size(directory / "hidden.f32"), 35820u);
    EXPECT_EQ(std::filesystem::file_size(directory / "output.f32"), 368u);
    for (int i = 0; i < TRAINED_LAYER1_COUNT; ++i)
        ASSERT_EQ(read.layer1[i], written.layer1[i]);
    for (int i = 0; i < TRAINED_LAYER2_COUNT; ++i)
        ASSERT_EQ(read.layer2[i], written.layer2[i]);
}

TEST_F(WeightDirectory, FilesOfTheWrongSizeOrMissingAreRejected) {
    // Given weight files that were written correctly
    static WeightSet weights;
    fill_pattern(weights);
    ASSERT_TRUE(write_weight_files(directory.string(), weights));

    // Then a file one value short
    std::filesystem::resize_file(directory / "output.f32", 364);
    EXPECT_FALSE(read_weight_files(directory.string(), weights));
    // A file one byte too long
    std::filesystem::resize_file(directory / "output.f32", 369);
    EXPECT_FALSE(read_weight_files(directory.string(), weights));
    // and a directory without the files are refused
    EXPECT_FALSE(read_weight_files((directory / "missing").string(), weights));
}

TEST(NetworkFromWeights, PutsTheRowsFromRowOneOnAndClearsRowZero) {
    // Given a set of distinct weights
    static WeightSet weights;
    fill_pattern(weights);

    // When a network is made from them
    const NetworkOwner network(network_from_weights(weights));

    // Then row 0 of each matrix is zero and the rows from 1 on hold the weights in order
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->layer1_weights[0], 0.0f);
    EXPECT_EQ(network->layer1_weights[198], 0.0f);
    EXPECT_EQ(network->layer1_weights[199], weights.layer1[0]);
    EXPECT_EQ(network->layer1_weights[199 + TRAINED_LAYER1_COUNT - 1],
              weights.layer1[TRAINED_LAYER1_COUNT - 1]);
    EXPECT_EQ(network->layer2_weights[45], 0.0f);
    EXPECT_EQ(network->layer2_weights[46], weights.layer2[0]);
    EXPECT_EQ(network->layer2_weights[46 + TRAINED_LAYER2_COUNT - 1],
              weights.layer2[TRAINED_LAYER2_COUNT - 1]);
}

}  // namespace
