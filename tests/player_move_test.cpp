#include "rules/player_move.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/typed_move.hpp"
#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "tests/board_builder.hpp"
#include "tests/named_cases.hpp"
#include "tools/random_positions.hpp"

namespace {

const Board OPENING = opening_position();

// Every rule for side O holds for side X on the mirrored board (mirror_board).
// A start or destination of side O as the mirrored side X sees it (bar 0
// becomes bar 25, a bear-off to 26 becomes one to -1).
std::vector<MoveValue> mirrored(const std::vector<MoveValue>& slots) {
    std::vector<MoveValue> result;
    for (MoveValue slot : slots)
        result.push_back(static_cast<MoveValue>(X_BAR - slot));
    return result;
}

// The Move as the game hands it over: every typed start with a placeholder
// destination, closed by MOVE_END.
std::vector<MoveValue> typed_move(const std::vector<MoveValue>& starts) {
    std::vector<MoveValue> move;
    for (MoveValue start : starts) {
        move.push_back(start);
        move.push_back(UNCHECKED_DESTINATION);
    }
    move.push_back(MOVE_END);
    return move;
}

// ---------------------------------------------------------------------------
// count_obliged_moves

struct ObligedCase {
    std::string name;
    Board board;  // side O is to move
    int die1;
    int die2;
    int obliged;
};

class CountObligedMoves : public testing::TestWithParam<ObligedCase> {};

TEST_P(CountObligedMoves, CountsTheMovementsOfSideO) {
    // Given a position of fifteen checkers a side
    const ObligedCase& c = GetParam();
    ASSERT_TRUE(is_legal_board(c.board));
    // When side O's obliged movements are counted, then they are as the rules say
    EXPECT_EQ(count_obliged_moves(c.board, c.die1, c.die2, SIDE_O), c.obliged);
}

TEST_P(CountObligedMoves, CountsTheSameForSideXOnTheMirroredBoard) {
    const ObligedCase& c = GetParam();
    EXPECT_EQ(count_obliged_moves(mirror_board(c.board), c.die1, c.die2, SIDE_X), c.obliged);
}

// Side O enters on point d with a die d and moves towards point 24.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountObligedMoves,
    testing::Values(
        ObligedCase{"NoBarBothDicePlay", OPENING, 6, 5, 2},
        // 11 to 14 to 19 would play both dice, but the greedy count moves the
        // rearmost checker 1 to 4 first and then finds 9 and 16 closed.
        ObligedCase{
            "NoBarGreedyCountFallsShort",
            board_with({{1, -1}, {11, -1}, {O_OFF, -13}, {6, 2}, {9, 2}, {16, 2}, {X_OFF, 9}}), 3,
            5, 1},
        ObligedCase{"BothEntryPointsClosed",
                    board_with({{O_BAR, -1}, {19, -14}, {5, 2}, {6, 2}, {13, 11}}), 6, 5, 0},
        ObligedCase{"TwoOnBarOneEntryOpen", board_with({{O_BAR, -2}, {19, -13}, {4, 2}, {13, 13}}),
                    4, 2, 1},
        ObligedCase{"TwoOnBarBothEntriesOpen", board_with({{O_BAR, -2}, {19, -13}, {13, 15}}), 4, 2,
                    2},
        ObligedCase{"OneOnBarOneEntryOpenOtherDiePlaysOn",
                    board_with({{O_BAR, -1}, {19, -14}, {4, 2}, {13, 13}}), 4, 2, 2},
        ObligedCase{"OneOnBarOneEntryOpenOtherDieBlocked",
                    board_with({{O_BAR, -1}, {19, -14}, {4, 2}, {6, 2}, {23, 2}, {13, 9}}), 4, 2,
                    1},
        // Entering with the 3 leaves the 5 unplayable (3 to 8 is closed and
        // 20 may not bear off past the checker on 3); entering with the 5
        // lets 20 play to 23. The better order counts, whichever die is first.
        ObligedCase{
            "OneOnBarBetterOrderCountsWithDie2Entering",
            board_with({{O_BAR, -1}, {20, -1}, {O_OFF, -13}, {6, 5}, {8, 2}, {13, 6}, {24, 2}}), 3,
            5, 2},
        ObligedCase{
            "OneOnBarBetterOrderCountsWithDie1Entering",
            board_with({{O_BAR, -1}, {20, -1}, {O_OFF, -13}, {6, 5}, {8, 2}, {13, 6}, {24, 2}}), 5,
            3, 2},
        ObligedCase{"OneOnBarNeitherOrderPlaysOn",
                    board_with({{O_BAR, -1}, {19, -14}, {8, 2}, {22, 2}, {24, 2}, {13, 9}}), 3, 5,
                    1},
        ObligedCase{"DoubleEntryPointClosed",
                    board_with({{O_BAR, -5}, {19, -10}, {3, 2}, {13, 13}}), 3, 3, 0},
        ObligedCase{"DoubleEntersFourOfFiveOnBar", board_with({{O_BAR, -5}, {19, -10}, {13, 15}}),
                    3, 3, 4},
        // After entering on 2 the checker goes on 2 to 4 to 6; 6 to 8 is closed.
        ObligedCase{"DoubleEntersThenPlaysWhatIsLeft",
                    board_with({{O_BAR, -1}, {O_OFF, -14}, {8, 2}, {13, 13}}), 2, 2, 3},
        ObligedCase{"DieOutsideOneToSixCountsNothing", OPENING, 7, 3, 0}),
    case_name);

// ---------------------------------------------------------------------------
// check_player_move

struct CheckCase {
    std::string name;
    Board board;  // side O is to move
    int die1;
    int die2;
    std::vector<MoveValue> starts;  // as typed
    bool accepted;
    std::vector<MoveValue> played;  // (from, to) pairs of the accepted Move
};

// Runs the check on the typed starts and, on acceptance, compares the Move
// that it completed with `played` (closed by MOVE_END).
void expect_judgement(const Board& board, Side side, const CheckCase& c,
                      const std::vector<MoveValue>& starts, std::vector<MoveValue> played) {
    std::vector<MoveValue> move = typed_move(starts);
    const int verdict = check_player_move(board, c.die1, c.die2, side, move.data());
    EXPECT_EQ(verdict, c.accepted ? 1 : 0);
    if (c.accepted) {
        played.push_back(MOVE_END);
        EXPECT_EQ(move, played);
    }
}

class CheckPlayerMove : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckPlayerMove, JudgesTheTypedStartsOfSideO) {
    // Given a position and the starts side O typed
    const CheckCase& c = GetParam();
    ASSERT_TRUE(is_legal_board(c.board));
    // When the Move is checked, then it is accepted with its destinations, or rejected
    expect_judgement(c.board, SIDE_O, c, c.starts, c.played);
}

TEST_P(CheckPlayerMove, JudgesTheMirroredMoveOfSideX) {
    const CheckCase& c = GetParam();
    expect_judgement(mirror_board(c.board), SIDE_X, c, mirrored(c.starts), mirrored(c.played));
}

// X holds point 4; nothing stands on 6 or 9.
const Board CLOSED_FOUR = board_with({{1, -2}, {19, -13}, {4, 2}, {13, 13}});
// O's own checker stands on 4; X holds point 9.
const Board OWN_FOUR = board_with({{1, -2}, {4, -1}, {19, -12}, {9, 2}, {13, 13}});
// O has all its checkers home, the rearmost on 20.
const Board HOME_FROM_20 = board_with({{20, -7}, {23, -8}, {6, 15}});
const Board HOME_FROM_19 = board_with({{19, -1}, {20, -6}, {23, -8}, {6, 15}});
const Board ONE_LEFT_ON_10 = board_with({{10, -1}, {22, -14}, {6, 15}});
// O has borne off 13 and has one checker on the bar and one on 20; X holds 8.
const Board OFF_AND_ON_BAR =
    board_with({{O_BAR, -1}, {20, -1}, {O_OFF, -13}, {6, 5}, {8, 2}, {13, 6}, {24, 2}});
const Board ONE_ON_BAR = board_with({{O_BAR, -1}, {8, -1}, {19, -13}, {13, 15}});
const Board TWO_ON_BAR = board_with({{O_BAR, -2}, {19, -13}, {13, 15}});
const Board TWO_ON_BAR_FOUR_CLOSED = board_with({{O_BAR, -2}, {19, -13}, {4, 2}, {13, 13}});
const Board ENTRY_CLOSED = board_with({{O_BAR, -1}, {19, -14}, {5, 2}, {6, 2}, {13, 11}});
const Board X_ON_BAR = board_with(
    {{1, -2}, {12, -5}, {17, -3}, {19, -5}, {X_BAR, 1}, {24, 1}, {13, 5}, {8, 3}, {6, 5}});
const Board BLOT_ON_FIVE = board_with({{1, -2}, {19, -13}, {5, 1}, {13, 14}});
// O has borne off two: slot 27 holds a negative count that is not a point.
const Board TWO_OFF = board_with({{1, -2}, {19, -11}, {O_OFF, -2}, {13, 15}});

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckPlayerMove,
    testing::Values(
        CheckCase{"EmptyMoveAccepted", OPENING, 3, 5, {}, true, {}},
        CheckCase{"OneCheckerMovesByBothDice", OPENING, 3, 5, {1, 4}, true, {1, 4, 4, 9}},
        // 1 to 4 is closed: the second start 4 follows the checker to 6.
        CheckCase{"ChainedStartFollowsTheCheckerPastAClosedPoint",
                  CLOSED_FOUR,
                  3,
                  5,
                  {1, 4},
                  true,
                  {1, 6, 6, 9}},
        // With O's own checker on 4 the second start names that checker.
        CheckCase{"ChainedStartStaysOnOwnChecker", OWN_FOUR, 3, 5, {1, 4}, true, {1, 6, 4, 7}},
        CheckCase{"SingleStepFallsBackToTheSecondDie", CLOSED_FOUR, 3, 5, {1}, true, {1, 6}},
        CheckCase{"StepOntoAClosedPointRejected", OPENING, 5, 5, {1}, false, {}},
        CheckCase{
            "LaterStepMovesTheCheckerThatHit", BLOT_ON_FIVE, 4, 2, {1, 5}, true, {1, 5, 5, 7}},
        CheckCase{"LargerDieBearsOffTheRearmostChecker", HOME_FROM_20, 6, 6, {20}, true, {20, 26}},
        CheckCase{"LargerDieBehindTheRearmostRejected", HOME_FROM_20, 6, 6, {23}, false, {}},
        CheckCase{"ExactDieBearsOffBehindTheRearmost", HOME_FROM_20, 6, 2, {23}, true, {23, 25}},
        CheckCase{"SixFromNineteenBearsOffExactly", HOME_FROM_19, 6, 6, {19}, true, {19, 25}},
        CheckCase{"BearOffBeforeEveryCheckerIsHomeRejected", ONE_LEFT_ON_10, 3, 3, {22}, false, {}},
        CheckCase{"BearOffAllowedOnceACheckerIsOffEvenFromTheBar",
                  OFF_AND_ON_BAR,
                  3,
                  5,
                  {0, 20},
                  true,
                  {0, 3, 20, 25}},
        CheckCase{
            "EnteredCheckerThroughAClosedPointRejected", OFF_AND_ON_BAR, 3, 5, {0, 3}, false, {}},
        CheckCase{"EnteringStepMayComeSecond", ONE_ON_BAR, 3, 5, {8, 0}, true, {8, 11, 0, 5}},
        CheckCase{"MoveLeavingACheckerOnTheBarRejected", ONE_ON_BAR, 3, 5, {8, 19}, false, {}},
        CheckCase{"TwoOnBarEnterWithBothDice", TWO_ON_BAR, 3, 5, {0, 0}, true, {0, 3, 0, 5}},
        CheckCase{"OnlyEnteringWhenNotEveryCheckerCanEnter",
                  TWO_ON_BAR_FOUR_CLOSED,
                  4,
                  2,
                  {0},
                  true,
                  {0, 2}},
        CheckCase{"EntryOnAClosedPointRejected", ENTRY_CLOSED, 6, 5, {0}, false, {}},
        CheckCase{"StepFromAnEmptyPointRejected", OPENING, 3, 5, {2}, false, {}},
        CheckCase{"StepFromAnOpposingPointRejected", OPENING, 3, 5, {6}, false, {}},
        CheckCase{"StepFromTheOpposingBarRejected", X_ON_BAR, 3, 5, {25}, false, {}},
        CheckCase{"StartBelowTheBarRejected", TWO_OFF, 3, 5, {-1}, false, {}},
        CheckCase{"StartOnTheBorneOffSlotRejected", TWO_OFF, 3, 5, {O_OFF}, false, {}},
        CheckCase{"StartFarOffTheBoardRejected", TWO_OFF, 3, 5, {30000}, false, {}},
        CheckCase{"FourStepsOfADoubleAccepted",
                  OPENING,
                  1,
                  1,
                  {1, 1, 2, 2},
                  true,
                  {1, 2, 1, 2, 2, 3, 2, 3}},
        CheckCase{"FiveStepsRejected", OPENING, 1, 1, {1, 1, 2, 2, 3}, false, {}},
        CheckCase{"ThreeStepsWithoutADoubleRejected", OPENING, 3, 5, {1, 1, 12}, false, {}},
        CheckCase{"DieOutsideOneToSixRejected", OPENING, 0, 3, {12}, false, {}}),
    case_name);

// ---------------------------------------------------------------------------
// Agreement with the move generator

// The 28 slots and the roll, for a failure message.
std::string describe(const Board& board, int die1, int die2, Side side) {
    std::ostringstream text;
    text << "side " << (side == SIDE_O ? 'O' : 'X') << " roll " << die1 << ":" << die2
         << " board {";
    for (int slot = 0; slot < static_cast<int>(board.size()); ++slot) {
        if (board[slot] != 0) text << "{" << slot << ", " << board[slot] << "}, ";
    }
    text << "}";
    return text.str();
}

// Compares, for one position and roll, the generator's list with the two
// operations: every listed Move must have exactly the obliged number of steps
// (none listed: 0 obliged), and its starts, typed alone, must be accepted.
// Reports each disagreement with its position, roll and Move; returns how many
// it reported and adds the number of Moves it checked to `moves_checked`.
int report_disagreements(const Board& board, int die1, int die2, Side side, int& moves_checked) {
    static MoveValue list[MOVE_LIST_CAPACITY];
    int reported = 0;
    const int listed = generate_moves(board, die1, die2, side, list);
    const int obliged = count_obliged_moves(board, die1, die2, side);
    const int stride = move_list_stride(list);
    const int steps = (stride - 1) / 2;
    if (steps != obliged) {
        ADD_FAILURE() << "listed Moves of " << steps << " steps, obliged " << obliged << ": "
                      << describe(board, die1, die2, side);
        ++reported;
    }
    for (int i = 0; i < listed; ++i) {
        const MoveValue* listed_move = list + i * stride;
        MoveValue move[MAX_MOVE_VALUES];
        for (int j = 0; j < steps; ++j) {
            move[2 * j] = listed_move[2 * j];
            move[2 * j + 1] = UNCHECKED_DESTINATION;
        }
        move[2 * steps] = MOVE_END;
        ++moves_checked;
        if (check_player_move(board, die1, die2, side, move) != 1) {
            const std::vector<MoveValue> shown(listed_move, listed_move + 2 * steps);
            ADD_FAILURE() << "rejected listed Move " << testing::PrintToString(shown) << ": "
                          << describe(board, die1, die2, side);
            ++reported;
        }
    }
    return reported;
}

TEST(PlayerMoveAgainstGenerator, AgreesOnRandomReachablePositionsForEveryRoll) {
    // Given positions that random self-play games reach
    const std::vector<Board> positions = random_reachable_positions(1500, 20261212);
    constexpr int MAX_REPORTED = 10;
    int reported = 0;
    int moves_checked = 0;
    // When each side rolls each of the 36 ordered rolls there, then the
    // generator and the two operations agree
    for (const Board& board : positions) {
        for (Side side : {SIDE_O, SIDE_X}) {
            for (int die1 = 1; die1 <= 6; ++die1) {
                for (int die2 = 1; die2 <= 6; ++die2) {
                    reported += report_disagreements(board, die1, die2, side, moves_checked);
                    if (reported >= MAX_REPORTED) return;
                }
            }
        }
    }
    EXPECT_GT(moves_checked, 0);
}

}  // namespace
