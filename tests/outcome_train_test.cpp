// The outcome network's trainer tied to the game: the targets of a played
// game, the gradient of its steps, the mirrored game, and its move choice.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/outcome_network.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "tests/board_builder.hpp"
#include "tools/match_play.hpp"
#include "tools/random_positions.hpp"
#include "tools/train/outcome_net.hpp"

namespace {

class OutcomeTrainer : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_state = random_state;
        seed_random_from(5);
        net = std::make_unique<OutcomeWeights>();
        train::outcome_randomise(*net, 0.3f);
    }
    void TearDown() override { random_state = saved_state; }

    // A self-play game of `net` under the game's scoring, its positions recorded.
    std::vector<train::OutcomeStep> play_self(int& result) {
        std::vector<train::OutcomeStep> steps;
        const auto list = std::make_unique<MoveList>();
        result = play_game(
            [&](const Board& board, const MoveList& moves) {
                const train::OutcomeChoice c =
                    train::outcome_choose(*net, board, moves, GAME_SCORING);
                steps.push_back({c.after, moves.mover, c.outcomes});
                return moves[c.index];
            },
            *list);
        return steps;
    }

    std::int32_t saved_state = 1;
    std::unique_ptr<OutcomeWeights> net;
};

TEST_F(OutcomeTrainer, APlayedGamesLastTargetIsItsOutcomeAndEarlierOnesMixTheEstimates) {
    // Given a finished self-play game
    int result = 0;
    const std::vector<train::OutcomeStep> steps = play_self(result);
    ASSERT_NE(result, 0);
    ASSERT_GE(steps.size(), 3u);
    const Board& end = steps.back().board;
    EXPECT_EQ(game_result(end), result);
    const Outcomes outcome = finished_outcomes(end);
    // The recorded estimate of the last position is the game's exact outcome
    for (int k = 0; k < OUTCOME_OUTPUTS; ++k)
        EXPECT_EQ(steps.back().outcomes.p[k], outcome.p[k]);

    // When the targets are taken with lambda 1, every position learns the outcome
    std::vector<Outcomes> targets(steps.size());
    train::outcome_lambda_targets(steps, 1.0f, targets.data());
    for (std::size_t t = 0; t + 1 < steps.size(); ++t)
        for (int k = 0; k < OUTCOME_OUTPUTS; ++k)
            ASSERT_EQ(targets[t].p[k], outcome.p[k]) << t;
    // With lambda 0, each learns the estimate of the position after it
    train::outcome_lambda_targets(steps, 0.0f, targets.data());
    for (std::size_t t = 0; t + 1 < steps.size(); ++t)
        for (int k = 0; k < OUTCOME_OUTPUTS; ++k)
            ASSERT_EQ(targets[t].p[k], steps[t + 1].outcomes.p[k]) << t;
    // And with 0.7, the one before the end learns the outcome, the one before that a mixture
    train::outcome_lambda_targets(steps, 0.7f, targets.data());
    const std::size_t last = steps.size() - 2;
    for (int k = 0; k < OUTCOME_OUTPUTS; ++k) {
        EXPECT_EQ(targets[last].p[k], outcome.p[k]);
        EXPECT_NEAR(targets[last - 1].p[k], 0.3f * steps[last].outcomes.p[k] + 0.7f * outcome.p[k],
                    1e-6f);
    }
}

TEST_F(OutcomeTrainer, TheMirroredGameLearnsTheMirroredTargets) {
    // Given a finished self-play game and the same game with the colours swapped
    int result = 0;
    const std::vector<train::OutcomeStep> steps = play_self(result);
    std::vector<train::OutcomeStep> mirrored;
    for (const train::OutcomeStep& s : steps)
        mirrored.push_back({mirror_board(s.board), opponent(s.moved), mirror_outcomes(s.outcomes)});
    // The mirrored end is the finished outcome of the mirrored board
    const Outcomes mirrored_end = finished_outcomes(mirrored.back().board);
    for (int k = 0; k < OUTCOME_OUTPUTS; ++k)
        EXPECT_EQ(mirrored.back().outcomes.p[k], mirrored_end.p[k]);

    // When both games' targets are taken
    std::vector<Outcomes> targets(steps.size()), mirrored_targets(steps.size());
    train::outcome_lambda_targets(steps, 0.7f, targets.data());
    train::outcome_lambda_targets(mirrored, 0.7f, mirrored_targets.data());
    // Then each mirrored position's target is the original's seen from the other side
    for (std::size_t t = 0; t + 1 < steps.size(); ++t) {
        const Outcomes expected = mirror_outcomes(targets[t]);
        for (int k = 0; k < OUTCOME_OUTPUTS; ++k)
            ASSERT_NEAR(mirrored_targets[t].p[k], expected.p[k], 1e-5f) << t;
    }
}

TEST_F(OutcomeTrainer, AStepMovesEveryKindOfWeightAlongTheLossGradient) {
    // Given a position whose units include values other than 1 (six checkers
    // on a point, borne-off checkers, a checker on the bar) and a mixed target
    const Board board =
        board_with({{24, 2}, {13, 6}, {X_OFF, 7}, {1, -2}, {12, -5}, {O_BAR, -1}, {O_OFF, -7}});
    const Outcomes target = {{0.7f, 0.3f, 0.05f, 0.1f, 0.02f}};
    struct Probe {
        const char* name;
        float* weight;
    };
    // The units: bias, X moved, point 13's fourth X unit (1.5), X's borne-off
    // (7/15), O's bar (0.5); and output weights and biases.
    const int point13_fourth = UNIT_FIRST_POINT + UNITS_PER_POINT * 12 + 3;
    const Probe probes[] = {
        {"bias into hidden 3", &net->layer1[0][3]},
        {"mover into hidden 10", &net->layer1[UNIT_X_MOVED][10]},
        {"point 13 fourth unit into hidden 20", &net->layer1[point13_fourth][20]},
        {"X borne off into hidden 64", &net->layer1[UNIT_X_OFF][64]},
        {"O bar into hidden 127", &net->layer1[UNIT_O_BAR][127]},
        {"hidden 7 into win", &net->layer2[OUTCOME_WIN][7]},
        {"hidden 50 into lose backgammon", &net->layer2[OUTCOME_LOSE_BACKGAMMON][50]},
        {"win gammon bias", &net->bias2[OUTCOME_WIN_GAMMON]},
    };
    for (const Probe& probe : probes) {
        // When the loss is differentiated numerically in that weight
        const float original = *probe.weight;
        const float eps = 1e-2f;
        *probe.weight = original + eps;
        const double up = train::outcome_loss(*net, board, SIDE_X, target);
        *probe.weight = original - eps;
        const double down = train::outcome_loss(*net, board, SIDE_X, target);
        *probe.weight = original;
        const double gradient = (up - down) / (2.0 * eps);
        // And one training step is taken on a copy
        auto copy = std::make_unique<OutcomeWeights>(*net);
        const float alpha = 0.01f;
        train::outcome_train_position(*copy, board, SIDE_X, target, alpha);
        const std::ptrdiff_t offset =
            reinterpret_cast<const char*>(probe.weight) - reinterpret_cast<const char*>(net.get());
        const float moved =
            *reinterpret_cast<const float*>(reinterpret_cast<const char*>(copy.get()) + offset) -
            original;
        // Then the weight moved by -alpha times the gradient
        EXPECT_NEAR(moved / alpha, -gradient, 1e-3 + 0.02 * std::abs(gradient)) << probe.name;
    }
}

TEST_F(OutcomeTrainer, ChoosesTheBestEquityForTheMoverAsTheGameEvaluatesAndChoosesIt) {
    // Given positions from random games and a roll's Moves
    const auto moves = std::make_unique<MoveList>();
    MoveList& list = *moves;
    int decisions = 0;
    const std::vector<Board> positions = random_reachable_positions(300, 9);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Board& board = positions[i];
        const Side mover = i % 2 == 0 ? SIDE_X : SIDE_O;
        const int count = generate_moves(board, static_cast<int>(i % 6) + 1,
                                         static_cast<int>(i / 6 % 6) + 1, mover, list);
        if (count < 2) continue;
        for (const Scoring scoring : {GAME_SCORING, STANDARD_SCORING}) {
            // When the trainer chooses
            const train::OutcomeChoice choice = train::outcome_choose(*net, board, list, scoring);
            // Then no candidate, valued by the game's evaluation, is better for the mover
            std::vector<Board> after(count);
            for (int k = 0; k < count; ++k)
                after[k] = board_after(board, list[k], mover);
            std::vector<Outcomes> out(count);
            evaluate_outcomes(*net, after.data(), count, mover, out.data());
            const float sign = mover == SIDE_X ? 1.0f : -1.0f;
            const float chosen = sign * outcome_equity(out[choice.index], scoring);
            for (int k = 0; k < count; ++k)
                ASSERT_LE(sign * outcome_equity(out[k], scoring), chosen) << i << " move " << k;
            EXPECT_EQ(choice.after, after[choice.index]);
            // And the game's outcome chooser picks the same Move
            EXPECT_EQ(choose_outcome_move(board, list, *net, scoring), list[choice.index]);
        }
        ++decisions;
    }
    EXPECT_GT(decisions, 150);
}

}  // namespace
