#include "rules/movegen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/board.hpp"
#include "tests/board_builder.hpp"
#include "tests/named_cases.hpp"
#include "tools/movegen_positions.hpp"

namespace {

using Steps = std::vector<std::vector<int>>;  // one Move as its (from, to) pairs

// The Moves of generate_moves as lists of (from, to) pairs, in list order.
std::vector<Steps> moves_of(const Board& board, int die1, int die2, Side side) {
    static MoveValue list[MOVE_LIST_CAPACITY];
    const int n = generate_moves(board, die1, die2, side, list);
    std::vector<Steps> moves;
    const MoveValue* value = list;
    for (int i = 0; i < n; ++i) {
        Steps steps;
        for (; *value != MOVE_END; value += 2)
            steps.push_back({value[0], value[1]});
        ++value;
        moves.push_back(steps);
    }
    if (n == 0) {
        EXPECT_EQ(list[0], MOVE_END);
    }
    return moves;
}

const Board OPENING = opening_position();

TEST(GenerateMoves, ListsTheOpeningSixFiveInGameOrder) {
    const std::vector<Steps> expected = {
        {{24, 18}, {18, 13}}, {{24, 18}, {13, 8}}, {{24, 18}, {8, 3}}, {{13, 7}, {13, 8}},
        {{13, 7}, {8, 3}},    {{13, 7}, {7, 2}},   {{8, 2}, {8, 3}},   {{13, 8}, {8, 2}}};
    EXPECT_EQ(moves_of(OPENING, 6, 5, SIDE_X), expected);
}

// The Moves as sets of steps: each Move's steps sorted, then the Moves sorted.
std::vector<Steps> as_step_sets(std::vector<Steps> moves) {
    for (Steps& steps : moves)
        std::sort(steps.begin(), steps.end());
    std::sort(moves.begin(), moves.end());
    return moves;
}

TEST(GenerateMoves, ExchangedDiceGiveTheSameMovesInAnotherOrder) {
    // Given the opening position, X rolling 6-5 and 5-6
    const std::vector<Steps> six_five = moves_of(OPENING, 6, 5, SIDE_X);
    const std::vector<Steps> five_six = moves_of(OPENING, 5, 6, SIDE_X);
    // Then both list the same sets of steps, the 5 played first in the second list
    EXPECT_EQ(as_step_sets(five_six), as_step_sets(six_five));
    ASSERT_FALSE(five_six.empty());
    EXPECT_EQ(five_six[0], (Steps{{13, 8}, {13, 7}}));
}

TEST(GenerateMoves, ListsEveryOrderOfOneCheckersSteps) {
    // 18 Moves reach 15 different positions: a checker moving 1 then 2 and 2 then 1 both stay.
    const std::vector<Steps> moves = moves_of(OPENING, 1, 2, SIDE_X);
    EXPECT_EQ(moves.size(), 18u);
    std::vector<Board> positions;
    for (const Steps& steps : moves) {
        std::vector<MoveValue> move;
        for (const auto& step : steps)
            move.insert(move.end(), {MoveValue(step[0]), MoveValue(step[1])});
        move.push_back(MOVE_END);
        Board board = OPENING;
        apply_move(board, move.data(), SIDE_X);
        if (std::find(positions.begin(), positions.end(), board) == positions.end()) {
            positions.push_back(board);
        }
    }
    EXPECT_EQ(positions.size(), 15u);
}

TEST(GenerateMoves, PlaysDoublesAsFourSteps) {
    const std::vector<Steps> fives = moves_of(OPENING, 5, 5, SIDE_X);
    ASSERT_EQ(fives.size(), 4u);
    EXPECT_EQ(fives[0], (Steps{{13, 8}, {13, 8}, {13, 8}, {13, 8}}));
    const std::vector<Steps> sixes = moves_of(OPENING, 6, 6, SIDE_X);
    ASSERT_EQ(sixes.size(), 11u);
    EXPECT_EQ(sixes[0], (Steps{{24, 18}, {24, 18}, {13, 7}, {13, 7}}));
}

TEST(GenerateMoves, ServesSideOTheSameWay) {
    // Side O's opening is the mirror image of side X's: point p for X is 25 - p for O.
    const std::vector<Steps> moves = moves_of(OPENING, 6, 5, SIDE_O);
    ASSERT_EQ(moves.size(), 8u);
    EXPECT_EQ(moves[0], (Steps{{1, 7}, {7, 12}}));
    EXPECT_EQ(moves[7], (Steps{{12, 17}, {17, 23}}));
}

TEST(GenerateMoves, ListsBothDiceWhenOnlyOneCanBePlayed) {
    // Given X on 24 and 14 (13 off) and O blocks on 16, 19 and 9: with 3-5 the greedy
    // count is 1, although the checker on 14 could play 14-11-6.
    const Board board =
        board_with({{24, 1}, {14, 1}, {X_OFF, 13}, {16, -2}, {19, -2}, {9, -2}, {O_OFF, -9}});
    EXPECT_EQ(count_playable_dice(board, whole_roll(3, 5), SIDE_X), 1);
    EXPECT_EQ(moves_of(board, 3, 5, SIDE_X), (std::vector<Steps>{{{24, 21}}, {{14, 11}}}));
}

TEST(GenerateMoves, SingleStepsOfDieOneComeFirstWhicheverIsLarger) {
    // X's last checker on 12 can play the 3 or the 5, but not both: point 4 is blocked.
    const Board board = board_with({{12, 1}, {X_OFF, 14}, {4, -2}, {O_OFF, -13}});
    EXPECT_EQ(moves_of(board, 3, 5, SIDE_X), (std::vector<Steps>{{{12, 9}}, {{12, 7}}}));
    EXPECT_EQ(moves_of(board, 5, 3, SIDE_X), (std::vector<Steps>{{{12, 7}}, {{12, 9}}}));
}

TEST(GenerateMoves, FindsNoMoveWhenABearOffWouldPassARearChecker) {
    // O on 20 and 22 only (13 off), two X checkers on 24, roll 4-4.
    const Board board = board_with({{20, -1}, {22, -1}, {O_OFF, -13}, {24, 2}, {6, 13}});
    EXPECT_EQ(count_playable_dice(board, whole_roll(4, 4), SIDE_O), 0);
    EXPECT_TRUE(moves_of(board, 4, 4, SIDE_O).empty());
}

TEST(GenerateMoves, EntersWithTheOtherDieWhenTheFirstIsBlocked) {
    Board board = OPENING;
    board[24] = 1;
    board[X_BAR] = 1;
    const std::vector<Steps> moves = moves_of(board, 6, 5, SIDE_X);
    ASSERT_EQ(moves.size(), 4u);
    for (const Steps& steps : moves)
        EXPECT_EQ(steps[0], (std::vector<int>{25, 20}));
}

TEST(GenerateMoves, ListsTheFirstDiesEntryBeforeTheSeconds) {
    Board board = OPENING;
    board[1] = -1;
    board[O_BAR] = -1;
    const std::vector<Steps> moves = moves_of(board, 1, 3, SIDE_O);
    ASSERT_FALSE(moves.empty());
    size_t first_of_three = 0;
    while (first_of_three < moves.size() && moves[first_of_three][0] == std::vector<int>{0, 1}) {
        ++first_of_three;
    }
    ASSERT_GT(first_of_three, 0u);
    ASSERT_LT(first_of_three, moves.size());
    for (size_t i = first_of_three; i < moves.size(); ++i) {
        EXPECT_EQ(moves[i][0], (std::vector<int>{0, 3}));
        EXPECT_EQ(moves[i].size(), 2u);
    }
}

struct BarCase {
    std::string name;
    Board board;
    int die1;
    int die2;
    Side side;
    std::vector<Steps> expected;
};

class GenerateMovesFromTheBar : public testing::TestWithParam<BarCase> {};

TEST_P(GenerateMovesFromTheBar, ListsExactlyTheExpectedMoves) {
    const BarCase& c = GetParam();
    EXPECT_EQ(moves_of(c.board, c.die1, c.die2, c.side), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GenerateMovesFromTheBar,
    testing::Values(
        // Two O checkers on the bar, only point 2 open: one entry, the other die is lost.
        BarCase{"TwoOnTheBarOneEntryOpen",
                board_with({{O_BAR, -2}, {4, 2}, {2, 0}, {6, 13}, {19, -13}}),
                4,
                2,
                SIDE_O,
                {{{0, 2}}}},
        BarCase{"FourOnTheBarWithADouble",
                board_with({{O_BAR, -5}, {3, 1}, {6, 14}, {19, -10}}),
                3,
                3,
                SIDE_O,
                {{{0, 3}, {0, 3}, {0, 3}, {0, 3}}}},
        BarCase{"BlockedDoubleWithACheckerOnTheBar",
                board_with({{X_BAR, 1}, {22, -2}, {6, 14}, {1, -13}}),
                3,
                3,
                SIDE_X,
                {}},
        BarCase{"BothEntriesBlocked",
                board_with({{X_BAR, 1}, {19, -2}, {20, -2}, {6, 14}, {1, -11}}),
                6,
                5,
                SIDE_X,
                {}},
        // One checker that can enter with either die and then play nothing more:
        // the entry with the first die is the only Move.
        BarCase{"NothingAfterEitherEntry",
                board_with({{O_BAR, -1}, {O_OFF, -14}, {6, 2}, {X_OFF, 13}}),
                4,
                2,
                SIDE_O,
                {{{0, 4}}}}),
    case_name);

TEST(GenerateMoves, BearsOffExactlyFromAnyPointButWithALargerDieOnlyFromTheRear) {
    const Board board = board_with({{5, 1}, {3, 1}, {X_OFF, 13}, {20, -15}});
    // The 3 bears off exactly from 3 although 5 is further back; the 6 bears off only
    // the rearmost checker: 3 once 5 has moved, never 2 while 3 stands behind it.
    const std::vector<Steps> moves = moves_of(board, 3, 6, SIDE_X);
    EXPECT_EQ(moves, (std::vector<Steps>{{{5, 2}, {3, -3}}, {{5, -1}, {3, 0}}}));
}

TEST(GenerateMoves, NeverWritesPastTheListItIsGiven) {
    // One X checker on each of fifteen points and all O checkers on point 1: 1-1 has
    // 1,899 four-step Moves, 17,091 values.
    const Board board = board_with({{3, 1},
                                    {4, 1},
                                    {5, 1},
                                    {7, 1},
                                    {8, 1},
                                    {9, 1},
                                    {10, 1},
                                    {11, 1},
                                    {13, 1},
                                    {14, 1},
                                    {15, 1},
                                    {18, 1},
                                    {22, 1},
                                    {23, 1},
                                    {24, 1},
                                    {1, -15}});
    std::vector<MoveValue> full(MOVE_LIST_CAPACITY);
    EXPECT_EQ(generate_moves(board, 1, 1, SIDE_X, full), 1899);
    std::vector<MoveValue> small(16560);  // 1,840 four-step Moves
    EXPECT_EQ(generate_moves(board, 1, 1, SIDE_X, small), 1840);
    std::vector<MoveValue> tiny(8);  // not even one four-step Move fits
    EXPECT_EQ(generate_moves(board, 1, 1, SIDE_X, tiny), 0);
    EXPECT_EQ(tiny[0], MOVE_END);
}

TEST(GenerateMoves, MakesTheRecordedMovesOfTheCommittedPositions) {
    // Given the committed positions (contact, race, bear-off, bars, the fullest lists)
    std::vector<Board> positions;
    std::string error;
    ASSERT_TRUE(read_positions(MOVEGEN_POSITIONS_FILE, positions, error)) << error;
    // When each is generated for both sides and all 21 rolls
    static MoveValue list[MOVE_LIST_CAPACITY];
    const MovegenTotals totals = generate_over_positions(positions, list);
    // Then the number of Moves and the lists themselves are those recorded
    EXPECT_EQ(totals.cases, static_cast<long>(positions.size()) * 2 * 21);
    EXPECT_EQ(totals.moves, MOVEGEN_POSITIONS_MOVES);
    EXPECT_EQ(totals.checksum, MOVEGEN_POSITIONS_CHECKSUM);
}

TEST(GenerateMoves, TheGamesListHoldsTheFullestListFound) {
    // Given the position with the most Moves that tools/max_moves_search found:
    // X spread one checker a point, O on its bar and borne off but for blots
    const Board board =
        board_with({{O_BAR, -9}, {3, 1},   {4, 1},  {6, 1},   {7, 1},  {9, 1},     {10, 1},
                    {11, -1},    {12, 1},  {13, 1}, {14, -1}, {15, 1}, {16, 1},    {18, 1},
                    {19, 1},     {20, -1}, {21, 1}, {23, 1},  {24, 1}, {O_OFF, -3}});
    ASSERT_TRUE(is_legal_board(board));
    // When X rolls 1-1 into a list with room to spare
    std::vector<MoveValue> roomy(2 * MOVE_LIST_CAPACITY);
    const int n = generate_moves(board, 1, 1, SIDE_X, roomy);
    // Then all 2,226 four-step Moves fit into the game's list
    EXPECT_EQ(n, 2226);
    EXPECT_LE(n * MAX_MOVE_VALUES, MOVE_LIST_CAPACITY);
}

}  // namespace
