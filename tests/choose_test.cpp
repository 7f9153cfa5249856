#include "ai/choose.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ai/reference_eval.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "tests/board_builder.hpp"
#include "tests/named_cases.hpp"
#include "tests/network_builder.hpp"

namespace {

// Network input units of one checker of a side on point p.
int x_unit(int point) {
    return 3 + 8 * (point - 1);
}
int o_unit(int point) {
    return 7 + 8 * (point - 1);
}

// A 198-0-2 network whose score is sigmoid(sum of the given unit weights) - 0.5:
// output 2 stays at sigmoid(0) = 0.5, and every unit without a weight counts
// for nothing. Without weights every unfinished position scores 0.
NetworkOwner scoring_network(const std::vector<std::pair<int, float>>& unit_weights = {}) {
    NetworkOwner network = make_zero_network(GAME_INPUTS, 0, GAME_OUTPUTS);
    for (const auto& [unit, weight] : unit_weights)
        layer1_weight(*network, 1, unit) = weight;
    return network;
}

// The index of the chosen Move within `moves`.
int chosen_index(const Board& board, const std::vector<MoveValue>& moves, Network* network,
                 int explore_percent = 0) {
    const int stride = move_list_stride(moves);
    if (stride == 0) {
        ADD_FAILURE() << "no MOVE_END closes the first Move";
        return -1;
    }
    const int count = static_cast<int>(moves.size()) / stride;
    const MoveValue* chosen = choose_move(board, count, moves, network, explore_percent);
    return static_cast<int>(chosen - moves.data()) / stride;
}

// ---- Equal scores and the mover's direction ----

struct OrderCase {
    std::string name;
    Board board;
    std::vector<MoveValue> moves;
    std::vector<std::pair<int, float>> weights;  // network unit, weight
    int expected;
};

class ChooseByScore : public testing::TestWithParam<OrderCase> {};

TEST_P(ChooseByScore, TakesTheFirstMoveWithTheMoversBestScore) {
    const OrderCase& c = GetParam();
    NetworkOwner network = scoring_network();
    for (const auto& [unit, weight] : c.weights)
        layer1_weight(*network, 1, unit) = weight;
    random_state = 5;

    EXPECT_EQ(chosen_index(c.board, c.moves, network.get()), c.expected);
    EXPECT_EQ(random_state, 5);  // no exploration, no draw
}

// X's three checkers on point 13 step to point 12, 11 or 10; O's on point 12
// step to 13, 14 or 15. The weight on the destination decides the score.
const Board X_TO_MOVE = board_with({{13, 3}, {6, 12}, {1, -15}});
const Board O_TO_MOVE = board_with({{12, -3}, {19, -12}, {24, 15}});
const std::vector<MoveValue> X_STEPS = {13, 12, MOVE_END, 13, 11, MOVE_END, 13, 10, MOVE_END};
const std::vector<MoveValue> O_STEPS = {12, 13, MOVE_END, 12, 14, MOVE_END, 12, 15, MOVE_END};

std::vector<std::pair<int, float>> weights_on(int (*unit)(int), std::vector<int> points,
                                              std::vector<float> weights) {
    std::vector<std::pair<int, float>> result;
    for (std::size_t i = 0; i < points.size(); ++i)
        result.emplace_back(unit(points[i]), weights[i]);
    return result;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseByScore,
    testing::Values(OrderCase{"XKeepsTheEarlierOfTwoEqualBest", X_TO_MOVE, X_STEPS,
                              weights_on(x_unit, {12, 11, 10}, {1, 2, 2}), 1},
                    OrderCase{"XKeepsTheFirstBest", X_TO_MOVE, X_STEPS,
                              weights_on(x_unit, {12, 11, 10}, {2, 1, 2}), 0},
                    OrderCase{"XTakesTheLastWhenItIsBest", X_TO_MOVE, X_STEPS,
                              weights_on(x_unit, {12, 11, 10}, {1, 1, 2}), 2},
                    OrderCase{"XWithAllEqualTakesTheFirst", X_TO_MOVE, X_STEPS, {}, 0},
                    // Scores are seen from X, so O takes the lowest.
                    OrderCase{"OKeepsTheEarlierOfTwoEqualLowest", O_TO_MOVE, O_STEPS,
                              weights_on(o_unit, {13, 14, 15}, {1, -1, -1}), 1},
                    OrderCase{"OKeepsTheFirstLowest", O_TO_MOVE, O_STEPS,
                              weights_on(o_unit, {13, 14, 15}, {-1, 1, -1}), 0},
                    OrderCase{"OTakesTheLastWhenItIsLowest", O_TO_MOVE, O_STEPS,
                              weights_on(o_unit, {13, 14, 15}, {1, 1, -1}), 2},
                    OrderCase{"OWithAllEqualTakesTheFirst", O_TO_MOVE, O_STEPS, {}, 0},
                    // O enters from its bar: the mover is read from the bar slot.
                    OrderCase{"OEntersFromTheBar",
                              board_with({{O_BAR, -1}, {19, -14}, {24, 15}}),
                              {0, 3, MOVE_END, 0, 4, MOVE_END, 0, 5, MOVE_END},
                              weights_on(o_unit, {3, 4, 5}, {1, -1, 1}),
                              1},
                    // Four-step Moves: the stride is found from the first Move.
                    OrderCase{"StrideOfADouble",
                              X_TO_MOVE,
                              {13, 11, 11, 9,  9,  7,  7,  5, MOVE_END,  //
                               13, 11, 13, 11, 11, 9,  9,  7, MOVE_END,  //
                               13, 11, 13, 11, 13, 11, 11, 9, MOVE_END},
                              weights_on(x_unit, {5, 7, 11}, {-1, -1, 1}),
                              2}),
    case_name);

// ---- Exploration ----

TEST(ChooseMove, WithOneCandidateReturnsItWithoutDrawing) {
    NetworkOwner network = scoring_network();
    random_state = 1;

    EXPECT_EQ(chosen_index(X_TO_MOVE, {13, 12, MOVE_END}, network.get(), 100), 0);
    EXPECT_EQ(random_state, 1);
}

TEST(ChooseMove, ExploresWhenTheFirstDrawIsWithinThePercentage) {
    // Given candidates whose best is the third, and the draws from state 1:
    // 16807 (16807 mod 100 = 7), then 282475249 (mod 3 = 1)
    NetworkOwner network = scoring_network(weights_on(x_unit, {12, 11, 10}, {0, 0, 1}));

    random_state = 1;
    EXPECT_EQ(chosen_index(X_TO_MOVE, X_STEPS, network.get(), 7), 1);
    EXPECT_EQ(random_state, 282475249);  // two draws

    random_state = 1;
    EXPECT_EQ(chosen_index(X_TO_MOVE, X_STEPS, network.get(), 6), 2);
    EXPECT_EQ(random_state, 16807);  // one draw, then the best is chosen
}

// ---- The bear-off penalty ----

struct PenaltyCase {
    std::string name;
    Board board;
    std::vector<MoveValue> moves;
    int explore_percent;
    int expected;
};

class BearOffPenalty : public testing::TestWithParam<PenaltyCase> {};

TEST_P(BearOffPenalty, ChargesStepsThatLeaveACheckerOnTheDiesPoint) {
    // Given a network that scores every unfinished position 0, the penalty
    // alone decides; a penalised first Move loses to the second
    const PenaltyCase& c = GetParam();
    NetworkOwner network = scoring_network();
    random_state = 1;

    EXPECT_EQ(chosen_index(c.board, c.moves, network.get(), c.explore_percent), c.expected);
}

// X bears off with its checkers on points 6, 5, 3 and 1; O is far away.
const Board BEARING_OFF = board_with({{6, 12}, {5, 1}, {3, 1}, {1, 1}, {24, -15}});
// Bearing off from point 1 with a 3 never costs anything.
std::vector<MoveValue> then_neutral(std::vector<MoveValue> tested) {
    tested.insert(tested.end(), {1, -2, MOVE_END});
    return tested;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BearOffPenalty,
    testing::Values(
        PenaltyCase{"FiveToTwoWithACheckerOnThree", BEARING_OFF, then_neutral({5, 2, MOVE_END}), 0,
                    1},
        PenaltyCase{"FiveToTwoWithThreeEmpty", board_with({{6, 13}, {5, 1}, {1, 1}, {24, -15}}),
                    then_neutral({5, 2, MOVE_END}), 0, 0},
        PenaltyCase{"SixToThreeLandsOnTheDiesPoint",
                    board_with({{6, 13}, {5, 1}, {1, 1}, {24, -15}}),
                    then_neutral({6, 3, MOVE_END}), 0, 1},
        PenaltyCase{"BearingOffCostsNothing", board_with({{6, 12}, {3, 2}, {1, 1}, {24, -15}}),
                    then_neutral({3, 0, MOVE_END}), 0, 0},
        // Each charged step costs 1.0: two charges lose to one.
        PenaltyCase{"ChargedPerStep",
                    board_with({{6, 11}, {5, 2}, {3, 1}, {1, 1}, {24, -15}}),
                    {5, 2, 5, 2, MOVE_END, 5, 2, 1, -2, MOVE_END},
                    0,
                    1},
        PenaltyCase{"OOnTheBarDisarms",
                    board_with({{6, 12}, {5, 1}, {3, 1}, {1, 1}, {O_BAR, -1}, {24, -14}}),
                    then_neutral({5, 2, MOVE_END}), 0, 0},
        PenaltyCase{"OOnPointTwoDisarms",
                    board_with({{6, 12}, {5, 1}, {3, 1}, {1, 1}, {2, -1}, {24, -14}}),
                    then_neutral({5, 2, MOVE_END}), 0, 0},
        PenaltyCase{"OOnPointFourDisarms",
                    board_with({{6, 12}, {5, 1}, {3, 1}, {1, 1}, {4, -1}, {24, -14}}),
                    then_neutral({5, 2, MOVE_END}), 0, 0},
        PenaltyCase{"OOnPointSixDoesNotDisarm",
                    board_with({{6, -1}, {5, 13}, {3, 1}, {1, 1}, {24, -14}}),
                    then_neutral({5, 2, MOVE_END}), 0, 1},
        PenaltyCase{"NotInTheBearOffPhase",
                    board_with({{7, 1}, {6, 11}, {5, 1}, {3, 1}, {1, 1}, {24, -15}}),
                    then_neutral({5, 2, MOVE_END}), 0, 0},
        // The first draw from state 1 is 7 mod 100: more than 1, so no random pick.
        PenaltyCase{"ExplorationDisarms", BEARING_OFF, then_neutral({5, 2, MOVE_END}), 1, 0}),
    case_name);

// ---- Without a network ----

// The reference scores of `moves` (three values each) played on `board`.
std::vector<float> reference_scores(const Board& board, const std::vector<MoveValue>& moves,
                                    Side moved) {
    std::vector<float> scores;
    for (std::size_t k = 0; k < moves.size(); k += 3)
        scores.push_back(reference_evaluate(board_after(board, &moves[k], moved), moved));
    return scores;
}

TEST(ChooseMove, WithoutANetworkTakesTheReferenceBestAndChargesNoPenalty) {
    // Given the bearing-off position and the step 5 to 2, which the network's
    // chooser would charge 1.0: the reference evaluator prefers it to 6 to 2
    // by less than that
    const std::vector<MoveValue> moves = {6, 2, MOVE_END, 5, 2, MOVE_END, 5, 1, MOVE_END};
    const std::vector<float> scores = reference_scores(BEARING_OFF, moves, SIDE_X);
    ASSERT_GT(scores[1], scores[0]);
    ASSERT_LT(scores[1] - 1.0f, scores[0]);
    ASSERT_GT(scores[1], scores[2]);

    EXPECT_EQ(chosen_index(BEARING_OFF, moves, nullptr), 1);
}

TEST(ChooseMove, WithoutANetworkSideOTakesTheLowestReferenceScore) {
    const std::vector<MoveValue> moves = {12, 16, MOVE_END, 1, 5, MOVE_END, 17, 21, MOVE_END};
    const std::vector<float> scores = reference_scores(opening_position(), moves, SIDE_O);
    ASSERT_LT(scores[1], scores[0]);
    ASSERT_LT(scores[1], scores[2]);

    EXPECT_EQ(chosen_index(opening_position(), moves, nullptr), 1);
}

// ---- Lists that do not match their count ----

TEST(ChooseMove, NeverReadsPastTheList) {
    const std::vector<MoveValue> moves = {13, 12, MOVE_END, 13, 11, MOVE_END};
    NetworkOwner network = scoring_network(weights_on(x_unit, {12, 11}, {0, 1}));

    EXPECT_EQ(choose_move(X_TO_MOVE, 50, moves, network.get(), 0), moves.data() + 3);
    EXPECT_EQ(choose_move(X_TO_MOVE, 0, moves, network.get(), 0), moves.data());
}

}  // namespace
