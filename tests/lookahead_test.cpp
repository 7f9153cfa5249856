#include "ai/lookahead.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/choose.hpp"
#include "ai/levels.hpp"
#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "tests/board_builder.hpp"
#include "tests/network_builder.hpp"
#include "tools/random_positions.hpp"

namespace {

// An evaluator that values every unfinished position alike, so that only the
// finished games a search reaches tell positions apart.
struct ConstantEvaluator {
    float value;

    float position(const Board&, Side) { return value; }
    void positions(const Board*, int count, Side, float* values) {
        for (int k = 0; k < count; ++k)
            values[k] = value;
    }
};
static_assert(PositionEvaluator<ConstantEvaluator>);

class LookingAhead : public testing::Test {
  protected:
    std::unique_ptr<LookaheadScratch> scratch = std::make_unique<LookaheadScratch>();
    std::unique_ptr<MoveList> moves = std::make_unique<MoveList>();
    MoveList& list = *moves;
    LookaheadSettings settings;

    // A look-ahead of `evaluator` with this fixture's scratch.
    template <typename Evaluator>
    Lookahead<Evaluator> with(Evaluator& evaluator, const LookaheadSettings& with_settings) {
        return {evaluator, *scratch, with_settings};
    }
};

constexpr float C = 0.125f;  // the constant evaluator's value

// X's last two checkers on points 4 and 3; 17 of the 36 throws bear both off
// (4-3, 5-3, 6-3, 5-4, 6-4, 6-5 either way, and the doubles 2-2 to 6-6).
constexpr int X_WINNING_THROWS = 17;

TEST_F(LookingAhead, EveryRollThatEndsTheGameIsWorthItsResult) {
    // Given X's last checker on point 1: every roll bears it off
    for (const int o_off : {0, -3}) {
        const Board board = board_with({{1, 1}, {X_OFF, 14}, {20, -(15 + o_off)}, {O_OFF, o_off}});
        // When the position after O's move is looked at one and two plies deep
        for (const int plies : {1, 2}) {
            ConstantEvaluator evaluator{C};
            auto lookahead = with(evaluator, settings);
            const float value = lookahead_value(lookahead, board, SIDE_O, plies);
            // Then it is X's win, double while O has borne off none
            EXPECT_EQ(value, o_off == 0 ? 1.0f : 0.5f) << plies;
        }
    }
}

TEST_F(LookingAhead, ARaceOfOneRollWeighsTheWinningThrows) {
    // Given X on points 4 and 3, O far from home with three checkers off
    const Board board = board_with({{4, 1}, {3, 1}, {X_OFF, 13}, {12, -12}, {O_OFF, -3}});
    // When X is to roll, one ply deep
    ConstantEvaluator evaluator{C};
    auto lookahead = with(evaluator, settings);
    const float value = lookahead_value(lookahead, board, SIDE_O, 1);
    // Then the single win's 0.5 is weighed by 17/36 and the evaluator's value by the rest
    const double expected = (X_WINNING_THROWS * 0.5 + (36 - X_WINNING_THROWS) * C) / 36.0;
    EXPECT_NEAR(value, expected, 1e-6);
}

TEST_F(LookingAhead, TwoPliesSeeTheOpponentsWinOneRollLater) {
    // Given the same race, but O's last checker on point 24: O wins with any roll
    const Board board = board_with({{4, 1}, {3, 1}, {X_OFF, 13}, {24, -1}, {O_OFF, -14}});
    ConstantEvaluator evaluator{C};
    auto lookahead = with(evaluator, settings);
    // When X is to roll: one ply stops at the evaluator, two plies see O win
    const float one = lookahead_value(lookahead, board, SIDE_O, 1);
    const float two = lookahead_value(lookahead, board, SIDE_O, 2);
    // Then two plies are exact: 17/36 of X's single wins against 19/36 of O's
    EXPECT_NEAR(one, (X_WINNING_THROWS * 0.5 + (36 - X_WINNING_THROWS) * C) / 36.0, 1e-6);
    EXPECT_NEAR(two, (X_WINNING_THROWS * 0.5 - (36 - X_WINNING_THROWS) * 0.5) / 36.0, 1e-6);
    // And the real network, never consulted at two plies here, gives the same
    NetworkOwner network{network_create_random(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS, 0.5f)};
    network_load_trained(*network);
    NetworkEvaluator network_evaluator{*network};
    auto network_lookahead = with(network_evaluator, LEVEL_SETTINGS[2]);
    EXPECT_EQ(lookahead_value(network_lookahead, board, SIDE_O, 2), two);
}

TEST_F(LookingAhead, ASingleCandidateIsValuedAtTheAskedDepth) {
    // Given the race where O wins with any roll, and X rolling 2:1 (no win)
    const Board board = board_with({{4, 1}, {3, 1}, {X_OFF, 13}, {24, -1}, {O_OFF, -14}});
    const int count = generate_moves(board, 2, 1, SIDE_X, list);
    ASSERT_GT(count, 0);
    ConstantEvaluator evaluator{C};
    auto lookahead = with(evaluator, settings);
    // When X chooses among one candidate only, one ply deep
    list.count = 1;
    const LookaheadChoice choice = lookahead_choose(lookahead, board, list, 1);
    // Then its value is O's certain win, not the evaluator's zero-ply value
    EXPECT_EQ(choice.index, 0);
    EXPECT_EQ(choice.value, -0.5f);
}

TEST_F(LookingAhead, AMoveThatWinsAtOnceIsTakenWhateverTheOthersAreWorth) {
    // Given X on points 4 and 3, the roll 4:3, and an evaluator that values
    // every unfinished position above a double win
    const Board board = board_with({{4, 1}, {3, 1}, {X_OFF, 13}, {12, -12}, {O_OFF, -3}});
    const int count = generate_moves(board, 4, 3, SIDE_X, list);
    ASSERT_GT(count, 1);
    ConstantEvaluator evaluator{5.0f};
    auto lookahead = with(evaluator, settings);
    for (const int plies : {0, 1, 2}) {
        // When X chooses
        const LookaheadChoice choice = lookahead_choose(lookahead, board, list, plies);
        // Then it bears both checkers off
        EXPECT_EQ(game_result(board_after(board, list[choice.index], SIDE_X)), 1) << plies;
        EXPECT_EQ(choice.value, 0.5f);
    }
}

TEST_F(LookingAhead, EqualValuesGoToTheEarlierMove) {
    // Given the opening position and an evaluator that cannot tell moves apart
    ConstantEvaluator evaluator{C};
    auto lookahead = with(evaluator, settings);
    for (const Side side : {SIDE_X, SIDE_O}) {
        generate_moves(opening_position(), 3, 1, side, list);
        // When either side chooses, one ply deep
        const LookaheadChoice choice = lookahead_choose(lookahead, opening_position(), list, 1);
        // Then the first Move is taken
        EXPECT_EQ(choice.index, 0);
        EXPECT_EQ(choice.value, C);
    }
}

TEST_F(LookingAhead, AtZeroPlyChoosesAsTheGamesChooser) {
    // Given the game's network and positions of real games, both sides and every roll
    NetworkOwner network{network_create_random(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS, 0.5f)};
    network_load_trained(*network);
    NetworkEvaluator evaluator{*network};
    auto lookahead = with(evaluator, settings);
    int checked = 0;
    for (const Board& board : random_reachable_positions(50, 4)) {
        for (const WeightedRoll& roll : ROLLS) {
            for (const Side side : {SIDE_X, SIDE_O}) {
                const int count = generate_moves(board, roll.die1, roll.die2, side, list);
                if (count == 0) continue;
                // When the look-ahead chooses at zero ply, and the game's chooser chooses
                const LookaheadChoice choice = lookahead_choose(lookahead, board, list, 0);
                const MoveValue* game_choice =
                    choose_move(board, count, list.values, network.get(), 0);
                // Then both take the same Move, bearing-off penalty and ties included
                ASSERT_EQ(list[choice.index], game_choice);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1500);
}

TEST_F(LookingAhead, RankedCandidatesComeBestFirstAndMatchTheChoice) {
    // Given the game's network and the opening position with X to play 6:4
    NetworkOwner network{network_create_random(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS, 0.5f)};
    network_load_trained(*network);
    NetworkEvaluator evaluator{*network};
    generate_moves(opening_position(), 6, 4, SIDE_X, list);
    const LookaheadSettings& level = LEVEL_SETTINGS[1];
    auto lookahead = with(evaluator, level);
    // When its candidates are ranked one ply deep, and X chooses with the same pruning
    LookaheadChoice ranked[MAX_KEPT];
    const int ranked_count =
        lookahead_rank(lookahead, opening_position(), list, 1, level.top, ranked);
    const LookaheadChoice choice = lookahead_choose(lookahead, opening_position(), list, 1);
    // Then the values fall, each is that of its position, the first is the choice,
    // and no two ranked Moves reach the same position
    ASSERT_GE(ranked_count, 2);
    EXPECT_EQ(ranked[0].index, choice.index);
    EXPECT_EQ(ranked[0].value, choice.value);
    for (int j = 0; j < ranked_count; ++j) {
        const Board after = board_after(opening_position(), list[ranked[j].index], SIDE_X);
        EXPECT_EQ(ranked[j].value, lookahead_value(lookahead, after, SIDE_X, 1));
        if (j > 0) {
            EXPECT_GE(ranked[j - 1].value, ranked[j].value);
        }
        for (int i = 0; i < j; ++i)
            EXPECT_NE(after, board_after(opening_position(), list[ranked[i].index], SIDE_X));
    }
}

}  // namespace
