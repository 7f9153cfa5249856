#include "console/typed_move.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/named_cases.hpp"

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

}  // namespace
