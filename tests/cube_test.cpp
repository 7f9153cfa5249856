// The cube's rules and decisions: who may double and what a game is worth,
// Janowski's money decisions on hand-checked chances (take points against
// the formula, too good with many gammons, the Jacoby rule), match decisions
// at telling scores, long races against the pip-count rule of thumb, and
// the cost of each cube action.
#include "ai/cube.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "rules/board.hpp"

namespace {

// The roller's chances: wins, of which gammons and backgammons, and losses'
// gammons and backgammons.
Outcomes chances(float win, float win_gammon = 0.0f, float lose_gammon = 0.0f,
                 float win_backgammon = 0.0f, float lose_backgammon = 0.0f) {
    Outcomes o{};
    o.p[OUTCOME_WIN] = win;
    o.p[OUTCOME_WIN_GAMMON] = win_gammon;
    o.p[OUTCOME_WIN_BACKGAMMON] = win_backgammon;
    o.p[OUTCOME_LOSE_GAMMON] = lose_gammon;
    o.p[OUTCOME_LOSE_BACKGAMMON] = lose_backgammon;
    return o;
}

CubeState money(CubeOwner owner = CubeOwner::CENTRE, int value = 1) {
    CubeState cube;
    cube.value = value;
    cube.owner = owner;
    return cube;
}

// A match of `length` points with side X (the roller in these tests) on
// `score_x` and side O on `score_o`.
CubeState match(int length, int score_x, int score_o, bool crawford = false) {
    CubeState cube;
    cube.match_length = length;
    cube.score[static_cast<int>(SIDE_X)] = score_x;
    cube.score[static_cast<int>(SIDE_O)] = score_o;
    cube.crawford = crawford;
    return cube;
}

TEST(CubeRules, WhoMayDoubleAndWhatAGameIsWorth) {
    EXPECT_TRUE(may_double(money(), SIDE_X));
    EXPECT_TRUE(may_double(money(CubeOwner::X, 2), SIDE_X));
    EXPECT_FALSE(may_double(money(CubeOwner::X, 2), SIDE_O));
    EXPECT_FALSE(may_double(money(CubeOwner::O, 64), SIDE_O));  // the highest cube
    EXPECT_FALSE(may_double(match(5, 4, 2, true), SIDE_O));     // the Crawford game
    EXPECT_TRUE(may_double(match(5, 4, 2, false), SIDE_O));     // after it

    CubeState cube = money(CubeOwner::O, 4);
    EXPECT_EQ(points_for_win(cube, 1, false), 4);
    EXPECT_EQ(points_for_win(cube, -2, false), 8);
    EXPECT_EQ(points_for_win(cube, 2, true), 12);
    cube = money();
    cube.jacoby = true;
    EXPECT_EQ(points_for_win(cube, 2, true), 1);  // gammons single while the cube is unturned
    cube.owner = CubeOwner::X;
    cube.value = 2;
    EXPECT_EQ(points_for_win(cube, 2, false), 4);

    // X has borne off all; O has borne off none and left a checker in X's
    // home board: a backgammon. Without it, a gammon.
    Board board{};
    board[X_OFF] = 15;
    board[3] = -1;
    board[20] = -14;
    EXPECT_TRUE(is_backgammon(board));
    board[3] = 0;
    board[20] = -15;
    EXPECT_FALSE(is_backgammon(board));
}

struct MoneyCase {
    const char* name;
    Outcomes chances;
    CubeOwner owner;
    DoublerAction doubler;
    TakerAction taker;
};

TEST(MoneyCube, HandCheckedDecisions) {
    const MoneyCase cases[] = {
        {"gammonless even game: no double, take", chances(0.50f), CubeOwner::CENTRE,
         DoublerAction::NO_DOUBLE, TakerAction::TAKE},
        {"gammonless 90 %: double, pass", chances(0.90f), CubeOwner::CENTRE, DoublerAction::DOUBLE,
         TakerAction::PASS},
        {"gammonless 72 %: double, take", chances(0.72f), CubeOwner::CENTRE, DoublerAction::DOUBLE,
         TakerAction::TAKE},
        {"gammonless 62 %: too early", chances(0.62f), CubeOwner::CENTRE, DoublerAction::NO_DOUBLE,
         TakerAction::TAKE},
        {"near-certain win, many gammons: too good", chances(0.95f, 0.60f), CubeOwner::CENTRE,
         DoublerAction::TOO_GOOD, TakerAction::PASS},
        {"owned cube, 90 % with gammons: still too good", chances(0.92f, 0.55f, 0.0f, 0.1f),
         CubeOwner::X, DoublerAction::TOO_GOOD, TakerAction::PASS},
        {"70 % with few gammons: double, take", chances(0.70f, 0.05f), CubeOwner::CENTRE,
         DoublerAction::DOUBLE, TakerAction::TAKE},
    };
    for (const MoneyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CubeDecision d =
            decide_cube(c.chances, money(c.owner), SIDE_X, CONTACT_CUBE_EFFICIENCY);
        EXPECT_EQ(d.doubler, c.doubler);
        EXPECT_EQ(d.taker, c.taker);
        EXPECT_FLOAT_EQ(d.double_pass, 1.0f);
    }
}

// The taker's take point is (L - 1/2) / (W + L + x/2) in its own wins W and
// losses L (the roller's losses and wins): just above it the taker takes,
// just below it passes, whatever the gammons and the efficiency.
TEST(MoneyCube, TakerFollowsTheTakePointFormula) {
    struct Mix {
        float win_gammon_share, lose_gammon_share, efficiency;
    };
    const Mix mixes[] = {{0.0f, 0.0f, 0.68f},
                         {0.25f, 0.10f, 0.68f},
                         {0.10f, 0.30f, 0.80f},
                         {0.40f, 0.0f, 0.68f},
                         {0.0f, 0.0f, 0.80f}};
    for (const Mix& mix : mixes) {
        // W and L of the roller at chance p, and the taker's take point.
        const auto outcomes = [&](double p) {
            return chances(static_cast<float>(p), static_cast<float>(p * mix.win_gammon_share),
                           static_cast<float>((1 - p) * mix.lose_gammon_share));
        };
        const double w = 1.0 + mix.win_gammon_share;
        const double l = 1.0 + mix.lose_gammon_share;
        const double take_point = (w - 0.5) / (w + l + 0.5 * mix.efficiency);
        SCOPED_TRACE(take_point);
        const double roller_at_take = 1.0 - take_point;
        const CubeDecision above =
            decide_cube(outcomes(roller_at_take - 0.005), money(), SIDE_X, mix.efficiency);
        const CubeDecision below =
            decide_cube(outcomes(roller_at_take + 0.005), money(), SIDE_X, mix.efficiency);
        EXPECT_EQ(above.taker, TakerAction::TAKE);
        EXPECT_EQ(below.taker, TakerAction::PASS);
        EXPECT_NEAR(above.take_point, take_point, 1e-5);
    }
}

TEST(MoneyCube, JacobyRuleMakesGammonsWorthlessUntilTheDouble) {
    CubeState cube = money();
    cube.jacoby = true;
    // Too good without the rule; under it the gammons only count once doubled,
    // so the roller doubles them out.
    const CubeDecision d = decide_cube(chances(0.95f, 0.60f), cube, SIDE_X, 0.68f);
    EXPECT_EQ(d.doubler, DoublerAction::DOUBLE);
    EXPECT_EQ(d.taker, TakerAction::PASS);
}

TEST(MatchCube, TellingScores) {
    // The Crawford game: nobody may double, however good.
    EXPECT_EQ(decide_cube(chances(0.9f), match(5, 2, 4, true), SIDE_X, 0.68f).doubler,
              DoublerAction::NO_DOUBLE);
    // After it, the trailer doubles at once even in an even game: the leader's
    // gammons no longer matter and the trailer's cube is free.
    const CubeDecision trailer =
        decide_cube(chances(0.5f, 0.1f, 0.1f), match(5, 2, 4), SIDE_X, 0.68f);
    EXPECT_EQ(trailer.doubler, DoublerAction::DOUBLE);
    EXPECT_EQ(trailer.taker, TakerAction::TAKE);
    // Both need one point: the cube changes nothing.
    const CubeDecision last = decide_cube(chances(0.7f), match(5, 4, 4), SIDE_X, 0.68f);
    EXPECT_NE(last.doubler, DoublerAction::DOUBLE);
    // A long match at the start is close to money play.
    const Outcomes cases[] = {chances(0.5f), chances(0.72f), chances(0.9f), chances(0.95f, 0.6f)};
    for (const Outcomes& o : cases) {
        const CubeDecision long_match = decide_cube(o, match(25, 0, 0), SIDE_X, 0.68f);
        const CubeDecision cash = decide_cube(o, money(), SIDE_X, 0.68f);
        EXPECT_EQ(long_match.doubler, cash.doubler) << o.p[0];
        EXPECT_EQ(long_match.taker, cash.taker) << o.p[0];
        EXPECT_NEAR(long_match.no_double, cash.no_double, 0.08) << o.p[0];
    }
}

TEST(CubeErrors, CostAgainstTheBestAction) {
    CubeDecision d{};
    d.no_double = 0.6f;
    d.double_take = 0.8f;
    d.double_pass = 1.0f;
    EXPECT_FLOAT_EQ(doubler_error(d, true), 0.0f);
    EXPECT_FLOAT_EQ(doubler_error(d, false), 0.2f);
    EXPECT_FLOAT_EQ(taker_error(d, true), 0.0f);
    EXPECT_FLOAT_EQ(taker_error(d, false), 0.2f);
    d.double_take = 1.3f;  // a pass: doubling gets 1.0
    EXPECT_FLOAT_EQ(doubler_error(d, true), 0.0f);
    EXPECT_NEAR(doubler_error(d, false), 0.4f, 1e-6);
    EXPECT_NEAR(taker_error(d, true), 0.3f, 1e-6);
}

// A race: each side's checkers spread evenly over its first points (side X
// from point 1 up, side O from point 24 down), nudged to the pip count asked
// for. Short enough counts keep the two sides apart.
Board even_race(int x_pips, int o_pips) {
    Board board{};
    const auto spread = [&](int pips, int sign) {
        int points[CHECKERS_PER_SIDE];
        int sum = 0;
        for (int k = 0; k < CHECKERS_PER_SIDE; ++k) {
            points[k] = std::max(1, (2 * k + 1) * pips / (CHECKERS_PER_SIDE * CHECKERS_PER_SIDE));
            sum += points[k];
        }
        for (int k = CHECKERS_PER_SIDE - 1; sum < pips;
             k = (k + CHECKERS_PER_SIDE - 1) % CHECKERS_PER_SIDE) {
            ++points[k];
            ++sum;
        }
        for (int p : points)
            board[sign > 0 ? p : 25 - p] += static_cast<std::int16_t>(sign);
    };
    spread(x_pips, 1);
    spread(o_pips, -1);
    return board;
}

// The rule of thumb for long races: double at about 8 % ahead, take up to
// about 12 %. The network's race estimates wander by a few per cent, so
// the test asks for the sure cases on either side of those lines.
TEST(MoneyCube, LongRacesFollowThePipCountRule) {
    struct RaceCase {
        int x_pips, o_pips;
        DoublerAction doubler;
        TakerAction taker;
    };
    const RaceCase cases[] = {
        {70, 70, DoublerAction::NO_DOUBLE, TakerAction::TAKE},
        {70, 72, DoublerAction::NO_DOUBLE, TakerAction::TAKE},
        {70, 77, DoublerAction::DOUBLE, TakerAction::TAKE},
        {70, 84, DoublerAction::DOUBLE, TakerAction::PASS},
        {60, 75, DoublerAction::DOUBLE, TakerAction::PASS},
    };
    for (const RaceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x_pips << " against " << c.o_pips);
        const Board board = even_race(c.x_pips, c.o_pips);
        ASSERT_FALSE(sides_in_contact(board));
        ASSERT_EQ(pip_count(board, SIDE_X), c.x_pips);
        ASSERT_EQ(pip_count(board, SIDE_O), c.o_pips);
        const Outcomes o = roller_outcomes(built_in_outcome_weights(), board, SIDE_X, 1);
        const CubeDecision d = decide_cube(o, money(), SIDE_X, cube_efficiency(board));
        EXPECT_EQ(d.doubler, c.doubler) << "wins " << o.p[OUTCOME_WIN];
        EXPECT_EQ(d.taker, c.taker) << "wins " << o.p[OUTCOME_WIN];
    }
}

TEST(RollerOutcomes, BothSidesHomeIsExact) {
    // X needs both checkers off at once (6-5 and the doubles 3-3 to 6-6: 6
    // throws of 36); O is sure to finish on its next roll.
    Board board{};
    board[6] = 1;
    board[5] = 1;
    board[X_OFF] = 13;
    board[24] = -1;
    board[O_OFF] = -14;
    for (int plies = 0; plies <= 2; ++plies) {
        const Outcomes o = roller_outcomes(built_in_outcome_weights(), board, SIDE_X, plies);
        EXPECT_NEAR(o.p[OUTCOME_WIN], 6.0 / 36.0, 1e-6);
        EXPECT_EQ(o.p[OUTCOME_WIN_GAMMON], 0.0f);
        const Outcomes mirrored =
            roller_outcomes(built_in_outcome_weights(), mirror_board(board), SIDE_O, plies);
        EXPECT_NEAR(mirrored.p[OUTCOME_WIN], 6.0 / 36.0, 1e-6);
    }
    // At 1 in 6 X has no double, and O would gladly take one.
    const CubeDecision d =
        decide_cube(roller_outcomes(built_in_outcome_weights(), board, SIDE_X, 0), money(), SIDE_X,
                    cube_efficiency(board));
    EXPECT_EQ(d.taker, TakerAction::TAKE);
}

TEST(RollerOutcomes, SidesSeeTheSameGame) {
    // The same position from either side's chair: the mirrored board with
    // the other side on roll gives the same chances.
    // Exactly at zero ply, where both views are averaged; nearly one roll
    // ahead, where each side chooses its Moves from its own chair.
    const Board board = even_race(60, 66);
    for (int plies = 0; plies <= 1; ++plies) {
        const Outcomes x = roller_outcomes(built_in_outcome_weights(), board, SIDE_X, plies);
        const Outcomes o =
            roller_outcomes(built_in_outcome_weights(), mirror_board(board), SIDE_O, plies);
        for (int k = 0; k < OUTCOME_OUTPUTS; ++k)
            EXPECT_NEAR(x.p[k], o.p[k], plies == 0 ? 1e-6 : 0.02) << plies << ' ' << k;
    }
}

}  // namespace
