// The built-in match equity table: written by its own model (so the table
// in the program is the model's, digit for digit), symmetric, even at equal
// needs, monotone in each side's need, and after the Crawford game made of
// the leader's best answer to the trailer's double, free drops included.
#include "ai/match_equity.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "tools/match_equity_model.hpp"

namespace {

constexpr int N = MATCH_MAX_LENGTH;

TEST(MatchEquity, TableIsTheModels) {
    MatchEquityTable built;
    build_match_equity_table(MATCH_GAMMON_RATE, built);
    const MatchEquityTable& table = match_equity_table();
    for (int a = 1; a <= N; ++a) {
        for (int b = 1; b <= N; ++b) {
            ASSERT_EQ(table.pre[a][b], built.pre[a][b]) << a << ' ' << b;
            ASSERT_EQ(table.post[a][b], built.post[a][b]) << a << ' ' << b;
        }
    }
}

TEST(MatchEquity, SymmetricEvenAndMonotone) {
    for (int a = 1; a <= N; ++a) {
        for (int b = 1; b <= N; ++b) {
            const double chance = match_winning_chance(a, b, false);
            EXPECT_NEAR(chance + match_winning_chance(b, a, false), 1.0, 1e-12) << a << ' ' << b;
            if (a == b) {
                EXPECT_NEAR(chance, 0.5, 1e-12) << a;
            }
            EXPECT_GT(chance, 0.0);
            EXPECT_LT(chance, 1.0);
            // Needing more never helps; the other needing more always does.
            if (a < N) {
                EXPECT_GT(chance, match_winning_chance(a + 1, b, false)) << a << ' ' << b;
            }
            if (b < N) {
                EXPECT_LT(chance, match_winning_chance(a, b + 1, false)) << a << ' ' << b;
            }
        }
    }
    EXPECT_EQ(match_winning_chance(0, 3, false), 1.0);
    EXPECT_EQ(match_winning_chance(-2, 3, true), 1.0);
    EXPECT_EQ(match_winning_chance(3, 0, false), 0.0);
}

// After the Crawford game the trailer needing n doubles at once; the leader
// takes (the game is for 2, or 4 with a gammon) or drops (the trailer needs
// n - 1), whichever leaves the trailer less. With an even need the drop is
// free: the trailer's chance is the same as one point nearer.
TEST(MatchEquity, AfterTheCrawfordGameTheLeaderAnswersTheDoubleBest) {
    const double g = MATCH_GAMMON_RATE;
    const auto trailer = [](int n) { return match_winning_chance(n, 1, true); };
    EXPECT_DOUBLE_EQ(trailer(1), 0.5);
    for (int n = 2; n <= N; ++n) {
        const double take = 0.5 * (1 - g) * trailer(n - 2) + 0.5 * g * trailer(n - 4);
        EXPECT_DOUBLE_EQ(trailer(n), std::min(take, trailer(n - 1))) << n;
        EXPECT_NEAR(trailer(n) + match_winning_chance(1, n, true), 1.0, 1e-12);
        EXPECT_LE(trailer(n), trailer(n - 1)) << n;
    }
    EXPECT_DOUBLE_EQ(trailer(2), trailer(1));  // 2-away: the free drop
    EXPECT_DOUBLE_EQ(trailer(4), trailer(3));
    // The Crawford game itself is worth more to the leader than the game after.
    for (int n = 2; n <= N; ++n)
        EXPECT_GT(match_winning_chance(1, n, false), match_winning_chance(1, n, true)) << n;
}

}  // namespace
