#include "ai/game_review.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/named_cases.hpp"

namespace {

// A decision of turn `turn` that gave away `given_away`.
ReviewedDecision decision(int turn, double given_away) {
    ReviewedDecision d{};
    d.turn = turn;
    d.given_away = given_away;
    d.played[0] = MOVE_END;
    d.best[0] = MOVE_END;
    return d;
}

// The turns of the decisions the review keeps, costliest first.
std::vector<int> kept_turns(const GameReview& review) {
    std::vector<int> turns;
    for (int j = 0; j < review.count; ++j)
        turns.push_back(review.costliest[j].turn);
    return turns;
}

struct ReviewCase {
    const char* name;
    std::vector<double> given_away;  // offered in this order, turn k for the k-th
    std::vector<int> kept;           // the turns kept, costliest first
};

const ReviewCase REVIEW_CASES[] = {
    {"FewerThanThreeAreKeptInCostOrder", {0.1, 0.3}, {2, 1}},
    {"ACostlierFourthPushesOutTheCheapest", {0.2, 0.1, 0.3, 0.15}, {3, 1, 4}},
    {"ACheaperFourthIsLeftOut", {0.2, 0.1, 0.3, 0.05}, {3, 1, 2}},
    {"OfEqualCostsTheEarlierStaysAhead", {0.1, 0.1, 0.1, 0.1}, {1, 2, 3}},
    {"ACostlierOneGoesAheadOfEqualOnes", {0.1, 0.1, 0.1, 0.2}, {4, 1, 2}},
    {"NothingGivenAwayIsNeverKept", {0.0, -0.1, std::numeric_limits<double>::quiet_NaN()}, {}},
    {"TheCostliestOfManyAreKept", {0.01, 0.5, 0.02, 0.4, 0.03, 0.6, 0.04}, {6, 2, 4}},
};

class CostliestDecisions : public testing::TestWithParam<ReviewCase> {};

TEST_P(CostliestDecisions, AreKeptThreeAtMostCostliestFirst) {
    const ReviewCase& c = GetParam();
    // Given an empty review
    GameReview review;
    // When the decisions are offered in turn
    int turn = 0;
    for (const double given_away : c.given_away) {
        const bool kept = keep_if_costliest(review, decision(++turn, given_away));
        // Then each one is reported kept exactly when it stands in the review
        bool stands = false;
        for (int j = 0; j < review.count; ++j)
            stands = stands || review.costliest[j].turn == turn;
        EXPECT_EQ(kept, stands) << "turn " << turn;
    }
    // And the review holds the costliest, costliest first
    EXPECT_EQ(kept_turns(review), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Cases, CostliestDecisions, testing::ValuesIn(REVIEW_CASES), case_name);

TEST(GameReview, KeepsTheWholeDecisionWithItsMovesAndFacts) {
    // Given a decision with its roll, Moves and a fact
    ReviewedDecision d = decision(7, 0.25);
    d.die1 = 6;
    d.die2 = 1;
    const MoveValue played[] = {17, 23, 17, 18, MOVE_END};
    const MoveValue best[] = {12, 18, 17, 18, MOVE_END};
    copy_move(played, d.played);
    copy_move(best, d.best);
    d.fact_count = 1;
    d.facts[0] = {FactKind::Shots, PointKind::Other, SIDE_O, 0, 28, 0, 0, 0};
    // When it is kept
    GameReview review;
    ASSERT_TRUE(keep_if_costliest(review, d));
    // Then everything comes back as it was given
    const ReviewedDecision& k = review.costliest[0];
    EXPECT_EQ(k.turn, 7);
    EXPECT_EQ(k.die1, 6);
    EXPECT_EQ(k.die2, 1);
    EXPECT_EQ(std::vector<MoveValue>(k.played, k.played + 5),
              std::vector<MoveValue>(played, played + 5));
    EXPECT_EQ(std::vector<MoveValue>(k.best, k.best + 5), std::vector<MoveValue>(best, best + 5));
    EXPECT_EQ(k.fact_count, 1);
    EXPECT_EQ(k.facts[0].played, 28);
}

TEST(CopyMove, StopsAtFourStepsWhenNoEndFollows) {
    // Given five steps' worth of values without MOVE_END
    const MoveValue values[] = {24, 20, 20, 16, 16, 12, 12, 8, 8, 4, 4};
    // When it is copied
    MoveValue to[MAX_MOVE_VALUES];
    copy_move(values, to);
    // Then four steps and a closing MOVE_END are written, nothing more
    EXPECT_EQ(std::vector<MoveValue>(to, to + MAX_MOVE_VALUES),
              (std::vector<MoveValue>{24, 20, 20, 16, 16, 12, 12, 8, MOVE_END}));
}

}  // namespace
