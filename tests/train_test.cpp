// The trainer's float32 network and bear-off table, tied to the game: the
// trainer must value and choose as the game does, or what it learns is not
// what the game plays.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ai/choose.hpp"
#include "ai/position_eval.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "tests/network_builder.hpp"
#include "tools/random_positions.hpp"
#include "tools/train/bearoff.hpp"
#include "tools/train/choose.hpp"
#include "tools/train/net.hpp"
#include "tools/weight_files.hpp"

namespace {

TEST(TrainerNetwork, ValuesAndChoosesAsTheGameDoesOnPositionsFromRandomGames) {
    // Given the built-in weights in the trainer's layout and in the game's
    static WeightSet weights;
    read_built_in_weights(weights);
    static train::Net net;
    train::weights_to_net(weights, net);
    const NetworkOwner network = network_from_weights(weights);
    const auto moves = std::make_unique<MoveList>();
    MoveList& list = *moves;

    int compared = 0, choices = 0;
    const std::vector<Board> positions = random_reachable_positions(3000, 5);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Board& board = positions[i];
        const Side side = i % 2 == 0 ? SIDE_X : SIDE_O;
        // When a position is valued, the two scores agree to float32 rounding
        const train::Outputs out = train::evaluate(net, board, side);
        EXPECT_NEAR(out.x - out.o, evaluate_position(board, *network, side), 2e-5f);
        ++compared;

        // And when a side chooses with the game's bearing-off penalty, the Move is the game's
        const int die1 = static_cast<int>(i % 6) + 1, die2 = static_cast<int>(i / 6 % 6) + 1;
        const int count = generate_moves(board, die1, die2, side, list);
        if (count < 2) continue;
        const MoveValue* game_choice = choose_move(board, count, list.values, network.get(), 0);
        const train::Choice choice = train::choose_zero_ply(net, board, list, true);
        const Board game_after = board_after(board, game_choice, side);
        // Two Moves can reach one position; a near tie may fall either way.
        if (choice.after != game_after) {
            const float a = evaluate_position(choice.after, *network, side);
            const float b = evaluate_position(game_after, *network, side);
            EXPECT_NEAR(a, b, 2e-5f) << "position " << i;
        }
        ++choices;
    }
    EXPECT_EQ(compared, 3000);
    EXPECT_GT(choices, 1500);
}

class BearOffTableTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        table = std::make_unique<train::BearOffTable>();
        train::build_bear_off_table(*table);
    }
    static const std::array<float, train::MAX_BEAR_OFF_ROLLS + 1>& all_off(train::HomeBoard h) {
        return table->all_off[train::bear_off_index(h)];
    }
    static std::unique_ptr<train::BearOffTable> table;
};
std::unique_ptr<train::BearOffTable> BearOffTableTest::table;

TEST_F(BearOffTableTest, OneCheckerOnTheOnePointNeedsExactlyOneRoll) {
    EXPECT_FLOAT_EQ(all_off({1, 0, 0, 0, 0, 0})[1], 1.0f);
}

TEST_F(BearOffTableTest, TwoCheckersOnTheSixPointNeedOneRollOnlyWithThreesOrMore) {
    // 3-3, 4-4, 5-5 and 6-6 take both off at once; every other roll leaves at
    // least one checker behind.
    const auto& dist = all_off({0, 0, 0, 0, 0, 2});
    EXPECT_NEAR(dist[1], 4.0f / 36.0f, 1e-6f);
    float total = 0.0f;
    for (float p : dist)
        total += p;
    EXPECT_NEAR(total, 1.0f, 1e-5f);
    // After 6-5, say, one checker remains on the 1-point: two rolls in all.
    EXPECT_GT(dist[2], 0.5f);
}

TEST_F(BearOffTableTest, IndexesEveryHomeBoardOnce) {
    std::vector<bool> seen(train::BEAR_OFF_POSITIONS, false);
    train::HomeBoard h{};
    int boards = 0;
    for (h[0] = 0; h[0] <= 15; ++h[0])
        for (h[1] = 0; h[0] + h[1] <= 15; ++h[1])
            for (h[2] = 0; h[0] + h[1] + h[2] <= 15; ++h[2])
                for (h[3] = 0; h[0] + h[1] + h[2] + h[3] <= 15; ++h[3])
                    for (h[4] = 0; h[0] + h[1] + h[2] + h[3] + h[4] <= 15; ++h[4])
                        for (h[5] = 0; h[0] + h[1] + h[2] + h[3] + h[4] + h[5] <= 15; ++h[5]) {
                            const int index = train::bear_off_index(h);
                            ASSERT_GE(index, 0);
                            ASSERT_LT(index, train::BEAR_OFF_POSITIONS);
                            EXPECT_FALSE(seen[index]);
                            seen[index] = true;
                            ++boards;
                        }
    EXPECT_EQ(boards, train::BEAR_OFF_POSITIONS);
}

TEST_F(BearOffTableTest, ARaceOneRollFromTheEndIsWonByTheSideToRoll) {
    // Given X with one checker on its 1-point, O with one checker on its
    // 1-point (point 24), both with the rest off, and O to roll
    Board board{};
    board[1] = 1;
    board[X_OFF] = 14;
    board[24] = -1;
    board[O_OFF] = -14;
    // Then O wins a single game for sure
    const train::Outputs out = train::bear_off_outputs(*table, board, SIDE_X);
    EXPECT_NEAR(out.o, 0.5f, 1e-6f);
    EXPECT_NEAR(out.x, 0.0f, 1e-6f);
    // And with X to roll X wins it
    const train::Outputs swapped = train::bear_off_outputs(*table, board, SIDE_O);
    EXPECT_NEAR(swapped.x, 0.5f, 1e-6f);
}

TEST_F(BearOffTableTest, AWinBeforeTheLoserBearsOffIsDouble) {
    // Given X one roll from the end and O with fifteen checkers on its 6-point,
    // none off, X to roll
    Board board{};
    board[1] = 1;
    board[X_OFF] = 14;
    board[19] = -15;
    const train::Outputs out = train::bear_off_outputs(*table, board, SIDE_O);
    // Then X wins double for sure
    EXPECT_NEAR(out.x, 1.0f, 1e-6f);
    EXPECT_NEAR(out.o, 0.0f, 1e-6f);
}

}  // namespace
