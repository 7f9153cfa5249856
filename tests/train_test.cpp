// The trainer's float32 network, tied to the game: the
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

}  // namespace
