#include "console/typed_move.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "rules/player_move.hpp"
#include "tests/board_builder.hpp"
#include "tests/named_cases.hpp"
#include "tools/random_positions.hpp"

namespace {

struct TypedCase {
    const char* name;
    std::string word;
    int obliged;
    int die1;
    std::vector<int> starts;  // empty: the word is rejected
};

class BuildTypedMove : public testing::TestWithParam<TypedCase> {};

TEST_P(BuildTypedMove, TurnsTheWordIntoStartsOrRejectsIt) {
    // Given the word and the roll
    const TypedCase& c = GetParam();
    MoveValue move[MAX_MOVE_VALUES + 1];
    std::fill(std::begin(move), std::end(move), MoveValue{77});

    // When it is built into a Move
    const bool accepted = build_typed_move(c.word.c_str(), c.obliged, c.die1, move);

    // Then the starts are the typed and completed ones, each with a placeholder destination
    ASSERT_EQ(accepted, !c.starts.empty());
    if (!accepted) return;
    ASSERT_EQ(static_cast<int>(c.starts.size()), c.obliged);
    for (int step = 0; step < c.obliged; ++step) {
        EXPECT_EQ(move[2 * step], c.starts[step]) << "step " << step;
        EXPECT_EQ(move[2 * step + 1], UNCHECKED_DESTINATION);
    }
    EXPECT_EQ(move[2 * c.obliged], MOVE_END);
    EXPECT_EQ(move[2 * c.obliged + 1], 77) << "nothing written after MOVE_END";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildTypedMove,
    testing::Values(
        // Roll 3:5, two movements.
        TypedCase{"OneNumberIsCompletedWithTheFirstDie", "13", 2, 3, {13, 16}},
        TypedCase{"TwoNumbersAreTakenAsTheyStand", "13,17", 2, 3, {13, 17}},
        TypedCase{"MoreNumbersThanMovementsAreRejected", "1,12,17", 2, 3, {}},
        TypedCase{"EmptyPiecesSeparateNothing", ",,13,,17,", 2, 3, {13, 17}},
        TypedCase{"AWordWithoutDigitsReadsAsTheBar", "abc", 2, 3, {0, 3}},
        TypedCase{"ANumberEndsAtTheFirstOtherCharacter", "12x,7.5", 2, 3, {12, 7}},
        TypedCase{"ASignedNumberIsAllowed", "+4,-0", 2, 3, {4, 0}},
        TypedCase{"CommasAloneAreRejected", ",,,", 2, 3, {}},
        // Roll 5:3: the completion runs past the last point.
        TypedCase{"ACompletionPastTwentyFourIsRejected", "22", 2, 5, {}},
        TypedCase{"ANegativeStartIsRejected", "-1", 1, 5, {}},
        TypedCase{"AStartPastTheLastPointIsRejected", "25", 1, 5, {}},
        TypedCase{"ZeroNamesTheBar", "0", 1, 5, {0}},
        TypedCase{"TwentyFourIsAllowed", "24", 1, 5, {24}},
        // Double 2, four movements.
        TypedCase{"OneNumberMovesOneCheckerFourTimes", "1", 4, 2, {1, 3, 5, 7}},
        TypedCase{"TheLastNumberIsCompleted", "1,12", 4, 2, {1, 12, 14, 16}},
        TypedCase{"ElevenNumbersAreRejected", "1,1,1,1,1,1,1,1,1,1,1", 4, 2, {}},
        // Clamped at the 32-bit range: completing it must not overflow.
        TypedCase{"AHugeNumberIsClampedAndRejected", "99999999999999999999", 2, 6, {}},
        TypedCase{"AHugeNegativeNumberIsRejected", "-99999999999999999999", 1, 6, {}}),
    case_name);

TEST(SplitTypedNumbers, CountsEveryPieceButStoresTheFirstTen) {
    // Given a word of twelve numbers
    std::int32_t numbers[TYPED_NUMBERS_CAPACITY];

    // When it is split
    const int count = split_typed_numbers("1,2,3,4,5,6,7,8,9,10,11,12", numbers);

    // Then all twelve are counted and the first ten stored in order
    EXPECT_EQ(count, 12);
    for (int i = 0; i < TYPED_NUMBERS_CAPACITY; ++i)
        EXPECT_EQ(numbers[i], i + 1);
}

TEST(SplitTypedNumbers, ClampsAtTheEndsOfTheSignedRange) {
    std::int32_t numbers[TYPED_NUMBERS_CAPACITY];
    ASSERT_EQ(split_typed_numbers("2147483648,-2147483649,2147483647,-", numbers), 4);
    EXPECT_EQ(numbers[0], 2147483647);
    EXPECT_EQ(numbers[1], -2147483647 - 1);
    EXPECT_EQ(numbers[2], 2147483647);
    EXPECT_EQ(numbers[3], 0);
}

// The steps of a Move as sorted (from, to) pairs, whatever their order.
std::vector<std::pair<int, int>> steps_of(const MoveValue* move) {
    std::vector<std::pair<int, int>> steps;
    for (; *move != MOVE_END; move += 2)
        steps.emplace_back(move[0], move[1]);
    std::sort(steps.begin(), steps.end());
    return steps;
}

// Whether any word of `obliged` starts reaches the position after `move`.
bool any_word_reaches(const Board& board, int die1, int die2, int obliged, const MoveValue* move) {
    const Board target = board_after(board, move, SIDE_O);
    std::vector<int> starts(obliged, 0);
    for (;;) {
        std::string word;
        for (int start : starts)
            word += std::to_string(start) + ",";
        MoveValue checked[MAX_MOVE_VALUES];
        if (build_typed_move(word.c_str(), obliged, die1, checked) &&
            check_player_move(board, die1, die2, SIDE_O, checked) == 1) {
            if (board_after(board, checked, SIDE_O) == target) return true;
        }
        int digit = 0;
        while (digit < obliged && ++starts[digit] > LAST_POINT)
            starts[digit++] = 0;
        if (digit == obliged) return false;
    }
}

TEST(WriteMoveWord, NamesEveryMoveOfSideOSoThatTheCheckGivesItBack) {
    // Given many positions of real games, every roll and every Move of side O
    std::vector<MoveValue> list(MOVE_LIST_CAPACITY);
    int moves = 0, same_steps = 0, unnamed = 0;
    for (const Board& board : random_reachable_positions(300, 15)) {
        for (int die1 = 1; die1 <= 6; ++die1) {
            for (int die2 = 1; die2 <= 6; ++die2) {
                const int count = generate_moves(board, die1, die2, SIDE_O, list);
                const int obliged = count_obliged_moves(board, die1, die2, SIDE_O);
                int stride = 0;
                while (count > 0 && list[stride++] != MOVE_END) {
                }
                for (int k = 0; k < count; ++k) {
                    const MoveValue* move = list.data() + k * stride;
                    ++moves;
                    // When the Move is written as a word (which fails only where no word
                    // can reach its position: the check plays a larger die on another
                    // checker than the generator does)
                    char word[MOVE_WORD_CAPACITY];
                    if (!write_move_word(board, die1, die2, obliged, move, word)) {
                        ++unnamed;
                        EXPECT_FALSE(any_word_reaches(board, die1, die2, obliged, move));
                        continue;
                    }
                    // Then the game's check takes the word back to the Move's position,
                    // and mostly to its very steps
                    MoveValue checked[MAX_MOVE_VALUES];
                    ASSERT_TRUE(build_typed_move(word, obliged, die1, checked)) << word;
                    ASSERT_EQ(check_player_move(board, die1, die2, SIDE_O, checked), 1) << word;
                    ASSERT_EQ(board_after(board, checked, SIDE_O), board_after(board, move, SIDE_O))
                        << word << " with " << die1 << ":" << die2;
                    same_steps += steps_of(checked) == steps_of(move) ? 1 : 0;
                }
            }
        }
    }
    EXPECT_GT(moves, 50000);
    EXPECT_LT(unnamed, moves / 1000);
    EXPECT_GT(same_steps, moves * 99 / 100);
}

TEST(WriteMoveWord, WritesTheStartsInTheOrderOfTheDice) {
    // Given the opening position and the roll 3:5
    const Board board = opening_position();
    char word[MOVE_WORD_CAPACITY];
    // When O's Move 17 to 22 with the 5 and 12 to 15 with the 3 is named
    const MoveValue move[] = {17, 22, 12, 15, MOVE_END};
    ASSERT_TRUE(write_move_word(board, 3, 5, 2, move, word));
    // Then the start moved by the first die comes first
    EXPECT_STREQ(word, "12,17");
    // And a checker from the bar shows as 0, and one checker moving twice twice
    Board on_bar = board;
    on_bar[1] = -1;
    on_bar[O_BAR] = -1;
    const MoveValue enter[] = {0, 3, 3, 7, MOVE_END};
    ASSERT_TRUE(write_move_word(on_bar, 3, 4, 2, enter, word));
    EXPECT_STREQ(word, "0,3");
}

}  // namespace
