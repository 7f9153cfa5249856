#include "ai/reference_eval.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/board.hpp"
#include "tests/board_builder.hpp"
#include "tests/named_cases.hpp"

namespace {

using Position = std::vector<std::int32_t>;

Position position_of(const Board& board) {
    return Position(board.begin(), board.end());
}

// The indices of the non-zero input units of the latest scoring.
std::vector<int> set_units() {
    std::vector<int> units;
    for (int i = 0; i < REFERENCE_INPUTS; ++i) {
        if (reference_inputs[i] != 0.0f) units.push_back(i);
    }
    return units;
}

TEST(ReferenceWeights, HoldTheTablesOfTheEvaluator) {
    EXPECT_EQ(CONTACT_WEIGHTS[0], 0.25696f);
    EXPECT_EQ(CONTACT_WEIGHTS[57], 1.78389f);
    EXPECT_EQ(CONTACT_WEIGHTS[120], 5.62596f);
    EXPECT_EQ(CONTACT_WEIGHTS[121], -2.758f);
    EXPECT_EQ(RACE_WEIGHTS[1], -0.1716f);
    EXPECT_EQ(RACE_WEIGHTS[94], 5.35f);
    EXPECT_EQ(RACE_WEIGHTS[119], -12.32252f);
    EXPECT_EQ(RACE_WEIGHTS[121], 3.4204f);
    // A race ignores O's single checkers and O's bar.
    for (int g = 0; g < 24; ++g)
        EXPECT_EQ(RACE_WEIGHTS[5 * g], 0.0f) << g;
    EXPECT_EQ(RACE_WEIGHTS[120], 0.0f);
}

TEST(ReferenceEvaluate, ScoresTheOpeningPositionFromEitherSide) {
    // The float32 running sum of the seven contact weights is 6.8405504,
    // one float step above the float nearest to their decimal sum 6.84055.
    EXPECT_EQ(reference_evaluate(opening_position(), SIDE_X), 6.8405504f);
    EXPECT_EQ(set_units(), (std::vector<int>{2, 57, 59, 82, 83, 92, 94}));
    for (int unit : set_units())
        EXPECT_EQ(reference_inputs[unit], 1.0f) << unit;

    EXPECT_EQ(reference_evaluate(opening_position(), SIDE_O), -6.8405504f);
}

TEST(ReferenceEvaluate, GivesTheMoverThatHasBorneOffEverythingTheTopScore) {
    std::fill_n(reference_inputs, REFERENCE_INPUTS, 7.0f);

    EXPECT_EQ(reference_evaluate(board_with({{X_OFF, 15}, {3, -15}}), SIDE_X), 99999.0f);
    EXPECT_TRUE(std::all_of(reference_inputs, reference_inputs + REFERENCE_INPUTS,
                            [](float unit) { return unit == 7.0f; }));
    EXPECT_EQ(reference_evaluate(board_with({{O_OFF, -15}, {3, 15}}), SIDE_O), -99999.0f);
}

TEST(ReferenceEvaluate, ScoresALostGameWithTheRaceTable) {
    // Given O has borne off everything and X's fifteen checkers stand on point
    // 3 (units 107 and 109 = 6), scored after a move of X
    const Board board = board_with({{O_OFF, -15}, {3, 15}});

    // Then the race weights count (the contact weights would give -5.1526899)
    EXPECT_EQ(reference_evaluate(board, SIDE_X), -30.4855614f);
}

TEST(ReferenceEvaluate, IsTheNegatedScoreOfTheMirrorAfterAMoveOfO) {
    const Board boards[] = {
        opening_position(),
        board_with({{O_BAR, -1}, {3, -2}, {5, 4}, {12, -12}, {20, 7}, {X_BAR, 2}, {X_OFF, 2}}),
        board_with({{1, -1}, {4, 6}, {6, 3}, {19, -9}, {24, -2}, {X_OFF, 6}, {O_OFF, -3}}),
        board_with({{2, 5}, {9, 1}, {14, -1}, {18, -4}, {22, -2}, {X_OFF, 9}, {O_OFF, -8}})};
    for (const Board& board : boards) {
        EXPECT_EQ(reference_evaluate(board, SIDE_O),
                  -reference_evaluate(mirror_board(board), SIDE_X));
    }
}

struct PhaseCase {
    std::string name;
    Board board;
    int phase;  // the table that must score the board after a move of X
};

class ReferencePhase : public testing::TestWithParam<PhaseCase> {};

TEST_P(ReferencePhase, PicksTheWeightTableByContact) {
    const PhaseCase& c = GetParam();
    const Position position = position_of(c.board);
    const int other = c.phase == PHASE_CONTACT ? PHASE_RACE : PHASE_CONTACT;
    // The case must tell the two tables apart.
    ASSERT_NE(reference_score(c.phase, position.data()), reference_score(other, position.data()));

    EXPECT_EQ(reference_evaluate(c.board, SIDE_X), reference_score(c.phase, position.data()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReferencePhase,
    testing::Values(
        PhaseCase{"OpeningIsContact", opening_position(), PHASE_CONTACT},
        PhaseCase{"EveryOCheckerPastEveryXChecker",
                  board_with({{3, 5}, {10, 10}, {11, -1}, {24, -14}}), PHASE_RACE},
        PhaseCase{"XBehindAnOChecker", board_with({{3, 5}, {12, 10}, {11, -1}, {24, -14}}),
                  PHASE_CONTACT},
        // The bars are the rearmost places: a checker on either bar means contact.
        PhaseCase{"XOnTheBar", board_with({{X_BAR, 1}, {3, 14}, {24, -15}}), PHASE_CONTACT},
        PhaseCase{"OOnTheBar", board_with({{O_BAR, -1}, {3, 15}, {24, -14}}), PHASE_CONTACT},
        PhaseCase{"OHasWon", board_with({{O_OFF, -15}, {3, 13}, {X_BAR, 2}}), PHASE_RACE}),
    case_name);

struct UnitCase {
    std::string name;
    int count;               // the signed count on point 20 (group 4, units 20..24)
    std::vector<int> units;  // the units it sets
    float last;              // the value of unit 24
};

class ReferenceUnits : public testing::TestWithParam<UnitCase> {};

TEST_P(ReferenceUnits, DescribeAPointFromSideX) {
    const UnitCase& c = GetParam();
    const Position position = position_of(board_with({{20, c.count}}));

    reference_score(PHASE_CONTACT, position.data());

    EXPECT_EQ(set_units(), c.units);
    EXPECT_EQ(reference_inputs[24], c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceUnits,
    testing::Values(UnitCase{"OneO", -1, {20}, 0.0f}, UnitCase{"TwoO", -2, {}, 0.0f},
                    UnitCase{"FifteenO", -15, {}, 0.0f}, UnitCase{"OneX", 1, {21}, 0.0f},
                    UnitCase{"TwoX", 2, {22}, 0.0f}, UnitCase{"ThreeX", 3, {22, 23}, 0.0f},
                    UnitCase{"FourX", 4, {22, 24}, 0.5f}, UnitCase{"FifteenX", 15, {22, 24}, 6.0f}),
    case_name);

TEST(ReferenceScore, CountsOsBarAndXsBorneOffCheckers) {
    const Position position =
        position_of(board_with({{O_BAR, -3}, {X_BAR, 2}, {X_OFF, 7}, {O_OFF, -4}}));

    reference_score(PHASE_CONTACT, position.data());

    EXPECT_EQ(set_units(), (std::vector<int>{120, 121}));
    EXPECT_EQ(reference_inputs[120], 1.5f);
    EXPECT_EQ(reference_inputs[121], 0.46666667f);
}

TEST(ReferenceScore, InARaceIgnoresOsSingleCheckersAndBar) {
    const Position plain = position_of(board_with({{3, 15}, {20, -15}}));
    const Position with_o_extras =
        position_of(board_with({{3, 15}, {20, -13}, {22, -1}, {O_BAR, -1}}));

    EXPECT_EQ(reference_score(PHASE_RACE, with_o_extras.data()),
              reference_score(PHASE_RACE, plain.data()));
    EXPECT_NE(reference_score(PHASE_CONTACT, with_o_extras.data()),
              reference_score(PHASE_CONTACT, plain.data()));
}

}  // namespace
