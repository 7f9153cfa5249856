#include "ai/review.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "tests/board_builder.hpp"

namespace {

// A fake evaluator that likes a side's checkers far along: each checker of X
// counts its distance from X's bar, each of O's the same from O's bar, and
// the value is the difference in hundredths (X wants it high, O low).
struct RaceFake {
    int calls = 0;

    float position(const Board& board, Side) {
        ++calls;
        int x = 0, o = 0;
        for (int p = 1; p <= 24; ++p) {
            if (board[p] > 0) x += board[p] * (25 - p);
            if (board[p] < 0) o += -board[p] * p;
        }
        x += 25 * board[X_OFF];
        o += 25 * -board[O_OFF];
        return 0.01f * static_cast<float>(x - o);
    }
    void positions(const Board* boards, int count, Side moved, float* values) {
        for (int k = 0; k < count; ++k)
            values[k] = position(boards[k], moved);
    }
};
static_assert(PositionEvaluator<RaceFake>);

class ReviewDecision : public testing::Test {
  protected:
    std::unique_ptr<LookaheadScratch> scratch = std::make_unique<LookaheadScratch>();
    std::unique_ptr<MoveList> moves = std::make_unique<MoveList>();
    RaceFake fake;
    Lookahead<RaceFake> lookahead{fake, *scratch, {}};
    DecisionReview review;
};

TEST_F(ReviewDecision, TheBestMoveGivesNothingAwayAndAWorseOneItsDifferenceInPoints) {
    // Given X's back checkers split to 24 and 23, side O to play 6:5 and a
    // fake that values every checker's progress alike, so that only hits set
    // O's Moves apart
    const Board board = board_with(
        {{1, -2}, {12, -5}, {17, -3}, {19, -5}, {6, 5}, {8, 3}, {13, 5}, {24, 1}, {23, 1}});
    generate_moves(board, 6, 5, SIDE_O, *moves);
    // When the decision is ranked at zero ply
    rank_decision(lookahead, board, *moves, 0, {4, 1.0f}, review);
    ASSERT_TRUE(review.real_choice);
    ASSERT_GE(review.ranked_count, 2);
    // Then the best Move gives away nothing
    const LookaheadChoice& best = review.ranked[0];
    const Board best_after = board_after(board, (*moves)[best.index], SIDE_O);
    EXPECT_EQ(review_played(lookahead, board, *moves, review, 0, best_after).given_away, 0.0);
    // And every ranked Move gives away twice its value's distance from the best, for O
    for (int j = 1; j < review.ranked_count; ++j) {
        const LookaheadChoice& other = review.ranked[j];
        const PlayedReview played = review_played(
            lookahead, board, *moves, review, 0, board_after(board, (*moves)[other.index], SIDE_O));
        EXPECT_EQ(played.value, other.value);
        EXPECT_DOUBLE_EQ(played.given_away, 2.0 * (static_cast<double>(other.value) - best.value));
        EXPECT_GE(played.given_away, 0.0);
    }
}

TEST_F(ReviewDecision, AMoveOutsideTheRankingIsValuedByASearchOfItsOwn) {
    // Given the opening position, X to play 3:1, ranked keeping only the best Move
    generate_moves(opening_position(), 3, 1, SIDE_X, *moves);
    rank_decision(lookahead, opening_position(), *moves, 1, {1, 1.0f}, review);
    ASSERT_EQ(review.ranked_count, 1);
    // When a Move that reaches another position is reviewed
    int other = 0;
    while (board_after(opening_position(), (*moves)[other], SIDE_X) ==
           board_after(opening_position(), (*moves)[review.ranked[0].index], SIDE_X)) {
        ++other;
    }
    const Board played = board_after(opening_position(), (*moves)[other], SIDE_X);
    const PlayedReview verdict =
        review_played(lookahead, opening_position(), *moves, review, 1, played);
    // Then its value is its own one-ply look-ahead, and its loss is measured from X's side
    EXPECT_EQ(verdict.value, lookahead_value(lookahead, played, SIDE_X, 1));
    const double loss = 2.0 * (static_cast<double>(review.ranked[0].value) - verdict.value);
    EXPECT_DOUBLE_EQ(verdict.given_away, loss > 0.0 ? loss : 0.0);
}

TEST_F(ReviewDecision, AForcedMoveIsNoRealChoice) {
    // Given X's last checker on point 2 and O far away: 2:1 bears it off with
    // the 2 (or moves 2 to 1 and off), one position either way
    const Board board = board_with({{2, 1}, {X_OFF, 14}, {20, -15}});
    generate_moves(board, 2, 1, SIDE_X, *moves);
    ASSERT_GE(moves->count, 1);
    // Then there is no real choice, while the opening roll 3:1 has one
    EXPECT_FALSE(has_real_choice(board, *moves));
    generate_moves(opening_position(), 3, 1, SIDE_X, *moves);
    EXPECT_TRUE(has_real_choice(opening_position(), *moves));
}

TEST(PointsFor, AreTwiceTheNetworksScaleFromEitherSide) {
    EXPECT_EQ(points_for(SIDE_X, 0.25f), 0.5);
    EXPECT_EQ(points_for(SIDE_O, 0.25f), -0.5);
    EXPECT_EQ(points_for(SIDE_O, finished_value(-2)), 2.0);
}

}  // namespace
