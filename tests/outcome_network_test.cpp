// The outcome network: the outcomes of finished games, equity under the two
// scorings, and the evaluation's processor variants against the trainer's
// definition.
#include "ai/outcome_network.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ai/fast_network.hpp"
#include "ai/levels.hpp"
#include "ai/lookahead.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "tests/board_builder.hpp"
#include "tools/outcome_files.hpp"
#include "tools/random_positions.hpp"
#include "tools/train/outcome_net.hpp"

namespace {

// 1 for the outcomes that happened, in the order win, win gammon, win
// backgammon, lose gammon, lose backgammon.
Outcomes outcomes_of(int win, int win_gammon, int win_bg, int lose_gammon, int lose_bg) {
    return {{static_cast<float>(win), static_cast<float>(win_gammon), static_cast<float>(win_bg),
             static_cast<float>(lose_gammon), static_cast<float>(lose_bg)}};
}

void expect_outcomes(const Outcomes& actual, const Outcomes& expected, const char* what) {
    for (int k = 0; k < OUTCOME_OUTPUTS; ++k)
        EXPECT_EQ(actual.p[k], expected.p[k]) << what << ", output " << k;
}

struct FinishedCase {
    const char* name;
    Board board;
    Outcomes expected;
};

TEST(FinishedOutcomes, TellSingleGammonAndBackgammonWinsOfEitherSide) {
    // Given finished games: X has borne off all fifteen (X moves home to
    // points 1..6), or O has (home 19..24), the loser's checkers where they stand
    const FinishedCase cases[] = {
        {"X single", board_with({{X_OFF, 15}, {O_OFF, -1}, {20, -14}}), outcomes_of(1, 0, 0, 0, 0)},
        {"X gammon", board_with({{X_OFF, 15}, {20, -15}}), outcomes_of(1, 1, 0, 0, 0)},
        {"X backgammon, O in X's home", board_with({{X_OFF, 15}, {20, -14}, {6, -1}}),
         outcomes_of(1, 1, 1, 0, 0)},
        {"X backgammon, O on the bar", board_with({{X_OFF, 15}, {20, -14}, {O_BAR, -1}}),
         outcomes_of(1, 1, 1, 0, 0)},
        {"X single although O is back", board_with({{X_OFF, 15}, {O_OFF, -14}, {1, -1}}),
         outcomes_of(1, 0, 0, 0, 0)},
        {"O single", board_with({{O_OFF, -15}, {X_OFF, 3}, {5, 12}}), outcomes_of(0, 0, 0, 0, 0)},
        {"O gammon", board_with({{O_OFF, -15}, {7, 15}}), outcomes_of(0, 0, 0, 1, 0)},
        {"O backgammon, X in O's home", board_with({{O_OFF, -15}, {7, 14}, {19, 1}}),
         outcomes_of(0, 0, 0, 1, 1)},
        {"O backgammon, X on the bar", board_with({{O_OFF, -15}, {7, 14}, {X_BAR, 1}}),
         outcomes_of(0, 0, 0, 1, 1)},
    };
    for (const FinishedCase& c : cases) {
        // When the outcomes are read, they are the expected ones
        expect_outcomes(finished_outcomes(c.board), c.expected, c.name);
        // And the mirrored game gives the same outcomes seen from the other side
        expect_outcomes(finished_outcomes(mirror_board(c.board)), mirror_outcomes(c.expected),
                        c.name);
    }
}

struct EquityCase {
    const char* name;
    Outcomes outcomes;
    float game;      // the game's scoring: a backgammon is a double win
    float standard;  // gammon 2, backgammon 3
};

TEST(OutcomeEvaluator, ValuesFinishedGamesAsTheLookaheadCounts) {
    static_assert(PositionEvaluator<OutcomeEvaluator>);
    // Given finished games of each kind and the built-in outcome network
    const FinishedCase cases[] = {
        {"X single", board_with({{X_OFF, 15}, {O_OFF, -1}, {20, -14}}), {}},
        {"X gammon", board_with({{X_OFF, 15}, {20, -15}}), {}},
        {"X backgammon", board_with({{X_OFF, 15}, {20, -14}, {O_BAR, -1}}), {}},
        {"O single", board_with({{O_OFF, -15}, {X_OFF, 3}, {5, 12}}), {}},
        {"O gammon", board_with({{O_OFF, -15}, {7, 15}}), {}},
        {"O backgammon", board_with({{O_OFF, -15}, {7, 14}, {19, 1}}), {}},
    };
    OutcomeEvaluator evaluator{built_in_outcome_weights()};
    for (const FinishedCase& c : cases) {
        for (const Side moved : {SIDE_X, SIDE_O}) {
            // When the evaluator values them, alone and in a batch
            float batch[1];
            evaluator.positions(&c.board, 1, moved, batch);
            // Then each is worth its result on the look-ahead's scale: +-0.5
            // for a single win, +-1.0 for a double one (a backgammon too)
            const float expected = finished_value(game_result(c.board));
            EXPECT_EQ(evaluator.position(c.board, moved), expected) << c.name;
            EXPECT_EQ(batch[0], expected) << c.name;
            EXPECT_EQ(outcome_value(finished_outcomes(c.board)), expected) << c.name;
        }
    }
}

TEST(OutcomeEquity, CountsGammonsAndBackgammonsAsEachScoringDoes) {
    const EquityCase cases[] = {
        {"sure single win", outcomes_of(1, 0, 0, 0, 0), 1.0f, 1.0f},
        {"sure gammon", outcomes_of(1, 1, 0, 0, 0), 2.0f, 2.0f},
        {"sure backgammon", outcomes_of(1, 1, 1, 0, 0), 2.0f, 3.0f},
        {"sure single loss", outcomes_of(0, 0, 0, 0, 0), -1.0f, -1.0f},
        {"sure gammon loss", outcomes_of(0, 0, 0, 1, 0), -2.0f, -2.0f},
        {"sure backgammon loss", outcomes_of(0, 0, 0, 1, 1), -2.0f, -3.0f},
        // 0.6 wins (0.2 of them gammons, 0.1 backgammons), 0.4 losses (0.1 gammons, 0.05 bg):
        // game 0.6 - 0.4 + 0.2 - 0.1; standard adds 0.1 - 0.05.
        {"a mixture", {{0.6f, 0.2f, 0.1f, 0.1f, 0.05f}}, 0.3f, 0.35f},
    };
    for (const EquityCase& c : cases) {
        EXPECT_NEAR(outcome_equity(c.outcomes, GAME_SCORING), c.game, 1e-6f) << c.name;
        EXPECT_NEAR(outcome_equity(c.outcomes, STANDARD_SCORING), c.standard, 1e-6f) << c.name;
        // The other side's equity is the negation, under either scoring
        EXPECT_NEAR(outcome_equity(mirror_outcomes(c.outcomes), STANDARD_SCORING), -c.standard,
                    1e-6f)
            << c.name;
    }
}

TEST(OutcomeSigmoid, FollowsTheLogisticFunctionAndStaysInsideItsRange) {
    // Given arguments across and beyond the range of the exponential
    for (float x = -100.0f; x <= 100.0f; x += 0.37f) {
        // When the sigmoid is taken, it is the logistic function to float precision
        const double exact = 1.0 / (1.0 + std::exp(-static_cast<double>(x)));
        EXPECT_NEAR(outcome_sigmoid(x), exact, 2e-7 + 1e-6 * exact) << x;
    }
    // And infinities and NaN give values in [0, 1], never NaN
    EXPECT_NEAR(outcome_sigmoid(std::numeric_limits<float>::infinity()), 1.0f, 1e-30f);
    EXPECT_NEAR(outcome_sigmoid(-std::numeric_limits<float>::infinity()), 0.0f, 1e-30f);
    const float nan = outcome_sigmoid(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(nan >= 0.0f && nan <= 1.0f);
}

class OutcomeVariants : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        weights = new OutcomeWeights;
        const std::int32_t saved = random_state;
        seed_random_from(77);
        train::outcome_randomise(*weights, 0.3f);
        random_state = saved;
    }
    static void TearDownTestSuite() { delete weights; }
    static OutcomeWeights* weights;
};
OutcomeWeights* OutcomeVariants::weights = nullptr;

TEST_F(OutcomeVariants, EveryVariantGivesTheTrainersBitsOnPositionsFromRandomGames) {
    // Given positions from random games, some of them finished
    std::vector<Board> boards = random_reachable_positions(400, 11);
    boards.push_back(board_with({{X_OFF, 15}, {20, -15}}));
    std::vector<Outcomes> out(boards.size());
    int variants = 0;
    for (int variant = FAST_SCALAR; variant < FAST_VARIANT_COUNT; ++variant) {
        if (!fast_variant_available(variant)) continue;
        ++variants;
        for (const Side moved : {SIDE_X, SIDE_O}) {
            // When a variant evaluates them in one batch
            evaluate_outcomes_with(variant, *weights, boards.data(),
                                   static_cast<int>(boards.size()), moved, out.data());
            for (std::size_t i = 0; i < boards.size(); ++i) {
                // Then each unfinished one has the trainer's outcomes bit for bit
                const Outcomes expected = game_result(boards[i]) != 0
                                              ? finished_outcomes(boards[i])
                                              : train::outcome_evaluate(*weights, boards[i], moved);
                for (int k = 0; k < OUTCOME_OUTPUTS; ++k)
                    ASSERT_EQ(out[i].p[k], expected.p[k])
                        << fast_variant_name(variant) << " position " << i << " output " << k;
            }
        }
    }
    EXPECT_GE(variants, 1);
    // And a single evaluation gives what the batch gave
    const Outcomes single = evaluate_outcome(*weights, boards[5], SIDE_O);
    for (int k = 0; k < OUTCOME_OUTPUTS; ++k)
        EXPECT_EQ(single.p[k], out[5].p[k]);
}

TEST_F(OutcomeVariants, TheEvaluatorGivesHalfTheGamesEquityAndABatchWhatItGivesOne) {
    // Given more positions from random games than a chunk of the batch holds
    const std::vector<Board> boards = random_reachable_positions(150, 12);
    const int count = static_cast<int>(boards.size());
    OutcomeEvaluator evaluator{*weights};
    std::vector<float> values(boards.size());
    for (const Side moved : {SIDE_X, SIDE_O}) {
        // When it values them in one batch and one by one
        evaluator.positions(boards.data(), count, moved, values.data());
        for (int k = 0; k < count; ++k) {
            // Then each value is half the equity of the network's outcomes
            // under the game's scoring, the same bits either way
            const float half_equity =
                outcome_equity(evaluate_outcome(*weights, boards[k], moved), GAME_SCORING) / 2.0f;
            ASSERT_EQ(values[k], half_equity) << k;
            ASSERT_EQ(evaluator.position(boards[k], moved), half_equity) << k;
        }
    }
}

TEST_F(OutcomeVariants, WeightRowsRoundTripThroughTheFilesLayout) {
    // Given the weights written out as the files' rows
    std::vector<float> layer1(OUTCOME_LAYER1_COUNT), layer2(OUTCOME_LAYER2_COUNT);
    outcome_weights_to_rows(*weights, layer1.data(), layer2.data());
    // Then row r, column i of the first file is the weight from input i into hidden unit r
    EXPECT_EQ(layer1[3 * (GAME_INPUTS + 1) + 7], weights->layer1[7][3]);
    EXPECT_EQ(layer2[2 * (OUTCOME_HIDDEN + 1)], weights->bias2[2]);
    EXPECT_EQ(layer2[2 * (OUTCOME_HIDDEN + 1) + 1 + 5], weights->layer2[2][5]);
    // And reading them back gives the same network
    static OutcomeWeights back;
    outcome_weights_from_rows(layer1.data(), layer2.data(), back);
    const Board board = opening_position();
    const Outcomes a = train::outcome_evaluate(*weights, board, SIDE_X);
    const Outcomes b = train::outcome_evaluate(back, board, SIDE_X);
    for (int k = 0; k < OUTCOME_OUTPUTS; ++k)
        EXPECT_EQ(a.p[k], b.p[k]);
}

TEST_F(OutcomeVariants, WeightFilesReadBackUnchangedAndRefuseTheWrongSize) {
    // Given the weights written to a fresh directory
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / "backgammon_outcome_files_test";
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    ASSERT_TRUE(write_outcome_files(directory.string(), *weights));
    EXPECT_EQ(std::filesystem::file_size(directory / "hidden.f32"), 101888u);
    EXPECT_EQ(std::filesystem::file_size(directory / "output.f32"), 2580u);

    // When they are read back, the network is the same
    static OutcomeWeights back;
    ASSERT_TRUE(read_named_outcome_weights(directory.string(), back));
    const Board board = opening_position();
    const Outcomes a = train::outcome_evaluate(*weights, board, SIDE_O);
    const Outcomes b = train::outcome_evaluate(back, board, SIDE_O);
    for (int k = 0; k < OUTCOME_OUTPUTS; ++k)
        EXPECT_EQ(a.p[k], b.p[k]);

    // And a file one value short, or a missing directory, is refused
    std::filesystem::resize_file(directory / "output.f32", 2576);
    EXPECT_FALSE(read_outcome_files(directory.string(), back));
    EXPECT_FALSE(read_outcome_files((directory / "missing").string(), back));
    std::filesystem::remove_all(directory);
}

// An outcome network whose weights are all zero and whose output biases make
// every unfinished position a near-certain single win for side X (value just
// under +0.5), so that only the finished games a search reaches tell Moves apart.
const OutcomeWeights& sure_single_win_network() {
    static const OutcomeWeights* weights = [] {
        auto* built = new OutcomeWeights{};
        built->bias2[OUTCOME_WIN] = 30.0f;
        for (const int k : {OUTCOME_WIN_GAMMON, OUTCOME_WIN_BACKGAMMON, OUTCOME_LOSE_GAMMON,
                            OUTCOME_LOSE_BACKGAMMON})
            built->bias2[k] = -30.0f;
        return built;
    }();
    return *weights;
}

TEST(OutcomeLevels, LookAheadToStopTheOpponentsWinWhereZeroPlySeesNoDifference) {
    // Given X on the bar, O's last checker on point 24 (any roll bears it
    // off), X rolling 6:1, and a network that values every unfinished
    // position alike: only entering with the 1 hits the checker
    const Board board = board_with({{X_BAR, 1}, {6, 14}, {24, -1}, {O_OFF, -14}});
    const auto moves = std::make_unique<MoveList>();
    const auto scratch = std::make_unique<LookaheadScratch>();
    const int count = generate_moves(board, 6, 1, SIDE_X, *moves);
    ASSERT_GT(count, 1);
    const auto o_on_bar = [&](const MoveValue* move) {
        return board_after(board, move, SIDE_X)[O_BAR] != 0;
    };
    ASSERT_FALSE(o_on_bar((*moves)[0])) << "the hit must not be the first Move";
    // When X chooses at each level with that network
    const OutcomeWeights& weights = sure_single_win_network();
    // Then zero ply takes the first Move of the tie, and the levels that look
    // ahead see O win after every other Move and hit
    EXPECT_EQ(choose_outcome_move_at_level(board, *moves, weights, 0, *scratch), (*moves)[0]);
    for (int level = 1; level <= HIGHEST_LEVEL; ++level)
        EXPECT_TRUE(o_on_bar(choose_outcome_move_at_level(board, *moves, weights, level, *scratch)))
            << "level " << level;
}

TEST(OutcomeLevels, PlayRealPositionsWithLegalMovesAndAgreeWithZeroPlyAtLevelZero) {
    // Given positions from random games with the built-in outcome network
    const std::vector<Board> boards = random_reachable_positions(24, 13);
    const auto moves = std::make_unique<MoveList>();
    const auto scratch = std::make_unique<LookaheadScratch>();
    const OutcomeWeights& weights = built_in_outcome_weights();
    int decisions = 0;
    for (const Board& board : boards) {
        if (game_result(board) != 0) continue;
        const Side side = decisions % 2 == 0 ? SIDE_X : SIDE_O;
        if (generate_moves(board, 5, 3, side, *moves) == 0) continue;
        ++decisions;
        // When it chooses at every level
        for (int level = 0; level <= HIGHEST_LEVEL; ++level) {
            const MoveValue* chosen =
                choose_outcome_move_at_level(board, *moves, weights, level, *scratch);
            // Then the choice is one of the Moves, and level 0 is the zero-ply chooser's
            bool listed = false;
            for (int k = 0; k < moves->count; ++k)
                listed = listed || chosen == (*moves)[k];
            EXPECT_TRUE(listed) << "level " << level;
            if (level == 0) {
                EXPECT_EQ(chosen, choose_outcome_move(board, *moves, weights, GAME_SCORING));
            }
        }
    }
    EXPECT_GT(decisions, 10);
}

TEST(BuiltInOutcomeWeights, AreTheWeightFilesTheProgramWasBuiltFrom) {
    // Given the weight files of ai/weights/outcome
    static OutcomeWeights files;
    ASSERT_TRUE(read_outcome_files(std::string(WEIGHTS_DIR) + "/outcome", files));
    // Then the embedded weights are the same values, and trained ones (not all zero)
    const OutcomeWeights& built_in = built_in_outcome_weights();
    bool any_non_zero = false;
    for (int i = 0; i <= GAME_INPUTS; ++i)
        for (int r = 0; r < OUTCOME_HIDDEN; ++r) {
            ASSERT_EQ(built_in.layer1[i][r], files.layer1[i][r]) << i << " " << r;
            any_non_zero = any_non_zero || files.layer1[i][r] != 0.0f;
        }
    for (int o = 0; o < OUTCOME_OUTPUTS; ++o) {
        EXPECT_EQ(built_in.bias2[o], files.bias2[o]);
        for (int r = 0; r < OUTCOME_HIDDEN; ++r)
            ASSERT_EQ(built_in.layer2[o][r], files.layer2[o][r]);
    }
    EXPECT_TRUE(any_non_zero);
}

}  // namespace
