#include "rules/board.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/board_builder.hpp"
#include "tests/named_cases.hpp"

namespace {

// Given a position, when a Move is applied, then the listed slots hold the
// listed counts and every other slot is unchanged.
struct ApplyCase {
    std::string name;
    Board before;
    std::vector<MoveValue> move;
    std::vector<SlotCount> changed;
};

class ApplyMove : public testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyMove, ChangesExactlyTheExpectedSlots) {
    const ApplyCase& c = GetParam();
    Board board = c.before;
    // The mover owns the checker that the first step takes (an empty Move has none).
    const bool x_moves = c.move[0] != MOVE_END && c.before[c.move[0]] > 0;
    apply_move(board, c.move.data(), x_moves ? SIDE_X : SIDE_O);
    Board expected = c.before;
    for (const SlotCount& s : c.changed)
        expected[s.slot] = static_cast<std::int16_t>(s.count);
    EXPECT_EQ(board, expected);
}

const Board OPENING = opening_position();

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyMove,
    testing::Values(
        ApplyCase{"EmptyMoveChangesNothing", OPENING, {MOVE_END}, {}},
        ApplyCase{"OneCheckerMovesTwice", OPENING, {13, 10, 10, 5, MOVE_END}, {{13, 4}, {5, 1}}},
        ApplyCase{"BothBackCheckersLeave",
                  OPENING,
                  {24, 18, 24, 21, MOVE_END},
                  {{24, 0}, {18, 1}, {21, 1}}},
        ApplyCase{"XEntersAndHits",
                  board_with({{X_BAR, 1}, {22, -1}, {6, 14}, {1, -14}}),
                  {25, 22, MOVE_END},
                  {{X_BAR, 0}, {22, 1}, {O_BAR, -1}}},
        ApplyCase{"OHitsABlot",
                  board_with({{1, -15}, {5, 1}, {6, 14}}),
                  {1, 5, MOVE_END},
                  {{1, -14}, {5, -1}, {X_BAR, 1}}},
        ApplyCase{"OBearsOffWithALargerDie",
                  board_with({{23, -2}, {O_OFF, -13}, {6, 15}}),
                  {23, 29, MOVE_END},
                  {{23, -1}, {O_OFF, -14}}},
        ApplyCase{"XBearsOffWithALargerDie",
                  board_with({{2, 1}, {X_OFF, 14}, {19, -15}}),
                  {2, -3, MOVE_END},
                  {{2, 0}, {X_OFF, 15}}},
        ApplyCase{"OEntersFromTheBar",
                  board_with({{O_BAR, -1}, {3, -14}, {24, 15}}),
                  {0, 4, MOVE_END},
                  {{O_BAR, 0}, {4, -1}}},
        ApplyCase{"XHitsTwiceWithADouble",
                  board_with({{13, 2}, {10, 13}, {11, -1}, {9, -1}, {1, -13}}),
                  {13, 11, 13, 11, 11, 9, MOVE_END},
                  {{13, 0}, {11, 1}, {9, 1}, {O_BAR, -2}}}),
    case_name);

struct PhaseCase {
    std::string name;
    Board board;
    int phase_x;
    int phase_o;
};

class ClassifyPosition : public testing::TestWithParam<PhaseCase> {};

TEST_P(ClassifyPosition, GivesThePhaseOfEachSide) {
    const PhaseCase& c = GetParam();
    EXPECT_EQ(classify_position(c.board, SIDE_X), c.phase_x);
    EXPECT_EQ(classify_position(c.board, SIDE_O), c.phase_o);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyPosition,
    testing::Values(
        PhaseCase{"OpeningIsContact", OPENING, PHASE_CONTACT, PHASE_CONTACT},
        // X is home while an O checker still stands behind it on point 3.
        PhaseCase{"XHomeWithContact", board_with({{6, 10}, {2, 5}, {3, -1}, {20, -14}}),
                  PHASE_BEAR_OFF, PHASE_CONTACT},
        PhaseCase{"RaceForBoth", board_with({{10, 5}, {7, 10}, {11, -5}, {24, -10}}), PHASE_RACE,
                  PHASE_RACE},
        PhaseCase{"OHomeInARace", board_with({{10, 15}, {19, -5}, {24, -10}}), PHASE_RACE,
                  PHASE_BEAR_OFF},
        // Once a checker is off, the side bears off for good, even from the bar.
        PhaseCase{"XOffAndOnTheBar", board_with({{X_OFF, 1}, {X_BAR, 1}, {3, 13}, {12, -15}}),
                  PHASE_BEAR_OFF, PHASE_CONTACT},
        PhaseCase{"OOffAndOnTheBar", board_with({{O_OFF, -1}, {O_BAR, -1}, {20, -13}, {10, 15}}),
                  PHASE_CONTACT, PHASE_BEAR_OFF},
        // The bars count as the rearmost places of their sides.
        PhaseCase{"OBarKeepsContact", board_with({{O_BAR, -1}, {20, -14}, {3, 15}}), PHASE_BEAR_OFF,
                  PHASE_CONTACT},
        PhaseCase{"XWonAllChecked", board_with({{X_OFF, 15}, {O_OFF, -15}}), PHASE_X_WON,
                  PHASE_X_WON},
        PhaseCase{"OWon", board_with({{O_OFF, -15}, {3, 15}}), PHASE_O_WON, PHASE_O_WON}),
    case_name);

struct ResultCase {
    std::string name;
    Board board;
    int result;
};

class GameResult : public testing::TestWithParam<ResultCase> {};

TEST_P(GameResult, ScoresTheFinishedGame) {
    EXPECT_EQ(game_result(GetParam().board), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameResult,
    testing::Values(ResultCase{"GoesOn", OPENING, 0},
                    ResultCase{"XSingle", board_with({{X_OFF, 15}, {O_OFF, -1}, {3, -14}}), 1},
                    // Only the borne-off count decides: O on the bar still loses double.
                    ResultCase{"XDoubleWithOOnTheBar",
                               board_with({{X_OFF, 15}, {O_BAR, -2}, {3, -13}}), 2},
                    ResultCase{"ODouble", board_with({{O_OFF, -15}, {20, 15}}), -2},
                    ResultCase{"OSingle", board_with({{O_OFF, -15}, {X_OFF, 3}, {20, 12}}), -1}),
    case_name);

TEST(MirrorBoard, SwapsTheSidesColoursAndDirections) {
    // Given a position using every kind of slot
    const Board board = board_with({{O_BAR, -1},
                                    {2, -3},
                                    {5, 4},
                                    {12, -1},
                                    {20, 7},
                                    {24, -6},
                                    {X_BAR, 2},
                                    {X_OFF, 2},
                                    {O_OFF, -4}});
    // When its colours are swapped
    const Board mirrored = mirror_board(board);
    // Then O's checkers stand as X's on point 25 - p, and the other way round
    EXPECT_EQ(mirrored, board_with({{O_BAR, -2},
                                    {1, 6},
                                    {5, -7},
                                    {13, 1},
                                    {20, -4},
                                    {23, 3},
                                    {X_BAR, 1},
                                    {X_OFF, 4},
                                    {O_OFF, -2}}));
    EXPECT_EQ(mirror_board(mirrored), board);
    EXPECT_EQ(mirror_board(OPENING), OPENING);
}

TEST(SidesInContact, HoldsUntilEveryOCheckerIsPastEveryXChecker) {
    EXPECT_TRUE(sides_in_contact(OPENING));
    // X's rearmost checker on 10: O's rearmost on 11 is past it, on 9 it is not.
    EXPECT_FALSE(sides_in_contact(board_with({{10, 5}, {7, 10}, {11, -5}, {24, -10}})));
    EXPECT_TRUE(sides_in_contact(board_with({{10, 5}, {7, 10}, {9, -5}, {24, -10}})));
    // A checker on either bar is the rearmost of its side.
    EXPECT_TRUE(sides_in_contact(board_with({{X_BAR, 1}, {3, 14}, {24, -15}})));
    EXPECT_TRUE(sides_in_contact(board_with({{O_BAR, -1}, {3, 15}, {24, -14}})));
}

TEST(PipCount, CountsEachSideFromItsOwnHomeWithTheBarAt25) {
    // The opening position: 2 x 24 + 5 x 13 + 3 x 8 + 5 x 6 for either side.
    EXPECT_EQ(pip_count(OPENING, SIDE_X), 167);
    EXPECT_EQ(pip_count(OPENING, SIDE_O), 167);
    // Given one checker each on the bar, X's on point 3 and O's on point 3
    // (O's 22 pips away), and borne-off checkers that count nothing
    const Board board =
        board_with({{X_BAR, 1}, {3, 2}, {X_OFF, 12}, {O_BAR, -1}, {22, -4}, {O_OFF, -10}});
    // Then each side counts its own checkers from its own home
    EXPECT_EQ(pip_count(board, SIDE_X), 25 + 2 * 3);
    EXPECT_EQ(pip_count(board, SIDE_O), 25 + 4 * 3);
    EXPECT_EQ(pip_count(mirror_board(board), SIDE_X), pip_count(board, SIDE_O));
}

TEST(OpeningPosition, HasFifteenCheckersASide) {
    EXPECT_TRUE(is_legal_board(opening_position()));
}

TEST(IsLegalBoard, RefusesAWrongCountOrACheckerInTheOtherSidesBarOrTray) {
    // Given legal positions with checkers on the bars and borne off
    const Board barred = board_with({{X_BAR, 2}, {6, 13}, {O_BAR, -1}, {O_OFF, -14}});
    EXPECT_TRUE(is_legal_board(barred));
    EXPECT_TRUE(is_legal_board(board_with({{X_OFF, 14}, {1, 1}, {O_OFF, -15}})));
    // Each of these is refused; the last four would pass the counts alone
    const Board illegal[] = {
        board_with({{X_BAR, 2}, {6, 12}, {O_BAR, -1}, {O_OFF, -14}}),  // fourteen X checkers
        board_with({{X_BAR, 2}, {6, 13}, {O_BAR, -2}, {O_OFF, -14}}),  // sixteen O checkers
        board_with({{X_BAR, -1}, {6, 16}, {O_OFF, -15}}),              // an O checker on X's bar
        board_with({{O_BAR, 1}, {6, 15}, {19, -16}}),                  // an X checker on O's bar
        board_with({{X_OFF, -1}, {6, 16}, {O_OFF, -15}}),              // O borne off in X's tray
        board_with({{O_OFF, 1}, {X_OFF, 15}, {19, -16}}),              // X borne off in O's tray
    };
    for (const Board& board : illegal)
        EXPECT_FALSE(is_legal_board(board));
}

}  // namespace
