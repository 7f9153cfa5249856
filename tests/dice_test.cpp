#include "rules/dice.hpp"

#include <gtest/gtest.h>

#include "ai/network.hpp"
#include "rules/types.hpp"

namespace {

TEST(RandomNext, MatchesTheMinimalStandardCheckValues) {
    random_state = 1;
    EXPECT_EQ(random_next(), 16807);
    EXPECT_EQ(random_next(), 282475249);
    EXPECT_EQ(random_next(), 1622650073);
    EXPECT_EQ(random_next(), 984943658);
    EXPECT_EQ(random_next(), 1144108930);
    random_state = 1;
    std::int32_t value = 0;
    for (int i = 0; i < 10000; ++i)
        value = random_next();
    EXPECT_EQ(value, 1043618065);
}

TEST(RandomNext, StepsFromTheLargestState) {
    random_state = 2147483646;
    EXPECT_EQ(random_next(), 2147466840);
}

TEST(RollDice, GivesTheKnownRollsFromStateOne) {
    random_state = 1;
    const int expected[3][2] = {{2, 2}, {6, 3}, {5, 3}};
    for (const auto& roll : expected) {
        int first = 0, second = 0;
        roll_dice(first, second);
        EXPECT_EQ(first, roll[0]);
        EXPECT_EQ(second, roll[1]);
    }
}

TEST(RollOpening, RollsAgainWhileTheDiceAreEqualAndTheHigherDieBegins) {
    // Given the generator at state 1, whose first roll is the double 2-2 and
    // whose second is 6-3
    random_state = 1;
    int die1 = 0, die2 = 0;
    // When the opening roll is made
    const Side side = roll_opening(die1, die2);
    // Then the double is rolled again, and the 6 on the first die lets X begin
    EXPECT_EQ(die1, 6);
    EXPECT_EQ(die2, 3);
    EXPECT_EQ(side, SIDE_X);
    // And when the second die is the higher, O begins
    for (int roll = 0; roll < 50; ++roll) {
        const Side begins = roll_opening(die1, die2);
        EXPECT_EQ(begins, die1 > die2 ? SIDE_X : SIDE_O);
        EXPECT_NE(die1, die2);
    }
}

TEST(RandomUniform, GivesTheKnownValuesFromStateOne) {
    random_state = 1;
    EXPECT_EQ(random_uniform(), 7.826369e-06f);
    EXPECT_EQ(random_uniform(), 0.1315378f);
    EXPECT_EQ(random_uniform(), 0.75560534f);
}

TEST(RandomSymmetric, GivesTheKnownValuesFromStateOne) {
    random_state = 1;
    EXPECT_EQ(random_symmetric(), -0.9999843f);
    EXPECT_EQ(random_symmetric(), -0.7369244f);
    EXPECT_EQ(random_symmetric(), 0.5112107f);
}

TEST(RandomUniform, ReachesExactlyOneAtTheTopOfTheRange) {
    // 16807 * s mod (2^31 - 1) = 2147483584 for this s (found by the inverse of 16807).
    for (std::int32_t target : {2147483584, 2147483646}) {
        // Walk back one step: s = target * 16807^-1 mod (2^31 - 1).
        const std::int64_t inverse = 1407677000;  // 16807 * 1407677000 = 1 mod 2^31 - 1
        random_state = static_cast<std::int32_t>((target * inverse) % 2147483647);
        EXPECT_EQ(random_uniform(), 1.0f);
        random_state = static_cast<std::int32_t>((target * inverse) % 2147483647);
        EXPECT_EQ(random_symmetric(), 1.0f);
    }
}

struct SeedCase {
    std::int64_t seconds;
    std::int32_t state;       // right after seeding
    std::int32_t first_draw;  // the state after one step
};

TEST(SeedRandom, TakesTheClockAsA32BitValueAndGuardsOnlyTheSeedsThatStall) {
    const SeedCase cases[] = {
        {1, 1, 16807},
        {1765000000, 1765000000, 1163383989},  // an ordinary clock value is used unchanged
        {2147483646, 2147483646, 2147466840},
        // 0 and +-(2^31 - 1) would stop the generator at 0: they become 1.
        {0, 1, 16807},
        {2147483647, 1, 16807},
        {2147483649, 1, 16807},   // -2^31 + 1 as a 32-bit value
        {-2147483647, 1, 16807},  // the same value read directly
        // From 2038-01-19 03:14:08 UTC the 32-bit clock is negative, and so is the seed.
        {2147483648, -2147483648, 2147466840},
        {4294967295, -1, 2147466840},
        {4294967296, 1, 16807},  // 2106: the 32-bit clock wraps round to 0
    };
    for (const SeedCase& c : cases) {
        seed_random_from(c.seconds);
        EXPECT_EQ(random_state, c.state) << "seed " << c.seconds;
        EXPECT_EQ(random_next(), c.first_draw) << "seed " << c.seconds;
    }
}

TEST(SeedRandom, GivesTheFirstSecondPast2038ItsOwnOpeningRoll) {
    // Given the clock at 2^31 seconds (2038-01-19 03:14:08 UTC)
    seed_random_from(2147483648);
    // When the game's network has drawn its random weights
    ASSERT_NE(create_game_network(), nullptr);
    // Then the opening roll is 3:6: the higher second die lets O begin
    int die1 = 0, die2 = 0;
    roll_dice(die1, die2);
    EXPECT_EQ(die1, 3);
    EXPECT_EQ(die2, 6);
}

}  // namespace
