// The one-sided bear-off table and the race values it gives: hand-counted
// bear-offs, the table against the game's own move generator, and races
// whose outcome is known by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ai/bearoff.hpp"
#include "ai/levels.hpp"
#include "ai/network.hpp"
#include "ai/position_eval.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "tests/board_builder.hpp"

namespace {

const BearOffTable& table() {
    return bear_off_table();
}

const RollDistribution& all_off(const HomeBoard& home) {
    return table().all_off[bear_off_index(home)];
}

const RollDistribution& first_off(const HomeBoard& home) {
    return table().first_off[bear_off_index(home)];
}

// Every home board of at most 15 checkers, in no particular order.
std::vector<HomeBoard> every_home_board() {
    std::vector<HomeBoard> boards;
    HomeBoard h{};
    for (h[0] = 0; h[0] <= 15; ++h[0])
        for (h[1] = 0; h[0] + h[1] <= 15; ++h[1])
            for (h[2] = 0; h[0] + h[1] + h[2] <= 15; ++h[2])
                for (h[3] = 0; h[0] + h[1] + h[2] + h[3] <= 15; ++h[3])
                    for (h[4] = 0; h[0] + h[1] + h[2] + h[3] + h[4] <= 15; ++h[4])
                        for (h[5] = 0; h[0] + h[1] + h[2] + h[3] + h[4] + h[5] <= 15; ++h[5])
                            boards.push_back(h);
    return boards;
}

// Side X's checkers at `home` on its points 1..6, the rest off; side O's at
// `o_home` (o_home[0] on point 24, its 1 point), the rest off.
Board race(const HomeBoard& x_home, const HomeBoard& o_home) {
    Board board{};
    int x = 0, o = 0;
    for (int p = 1; p <= 6; ++p) {
        board[p] = static_cast<std::int16_t>(x_home[p - 1]);
        board[25 - p] = static_cast<std::int16_t>(-o_home[p - 1]);
        x += x_home[p - 1];
        o += o_home[p - 1];
    }
    board[X_OFF] = static_cast<std::int16_t>(CHECKERS_PER_SIDE - x);
    board[O_OFF] = static_cast<std::int16_t>(o - CHECKERS_PER_SIDE);
    return board;
}

TEST(BearOffTable, IndexesEveryHomeBoardOnce) {
    std::vector<bool> seen(BEAR_OFF_POSITIONS, false);
    const std::vector<HomeBoard> boards = every_home_board();
    ASSERT_EQ(static_cast<int>(boards.size()), BEAR_OFF_POSITIONS);
    for (const HomeBoard& h : boards) {
        const int index = bear_off_index(h);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, BEAR_OFF_POSITIONS);
        EXPECT_FALSE(seen[index]);
        seen[index] = true;
    }
}

TEST(BearOffTable, CountsTheRollsOfHandCountedBearOffs) {
    // One checker on the 1 point: off with any roll.
    EXPECT_NEAR(all_off({1, 0, 0, 0, 0, 0})[1], 1.0f, 1e-6f);
    EXPECT_NEAR(first_off({1, 0, 0, 0, 0, 0})[1], 1.0f, 1e-6f);

    // Two on the 6 point: both off at once only with 3-3, 4-4, 5-5 or 6-6.
    // The first comes off at once with a 6 (11 of 36), 5-1 or 4-2 played with
    // one checker (4), or 2-2, 3-3, 4-4, 5-5 (4): 19 of 36.
    EXPECT_NEAR(all_off({0, 0, 0, 0, 0, 2})[1], 4.0f / 36.0f, 1e-6f);
    EXPECT_NEAR(first_off({0, 0, 0, 0, 0, 2})[1], 19.0f / 36.0f, 1e-6f);

    // Fifteen on the 1 point: each roll takes two off, a double four, so n
    // rolls with k doubles take 2n + 2k and the last is off by roll n when
    // k >= 8 - n: by roll 4 only with four doubles, always by roll 8.
    const RollDistribution& fifteen = all_off({15, 0, 0, 0, 0, 0});
    const auto done_by = [](int n) {
        double p = 0.0;
        for (int k = std::max(8 - n, 0); k <= n; ++k) {
            double term = 1.0;
            for (int j = 0; j < k; ++j)
                term *= static_cast<double>(n - j) / (j + 1) / 6.0;
            for (int j = k; j < n; ++j)
                term *= 5.0 / 6.0;
            p += term;
        }
        return p;
    };
    for (int n = 1; n <= 8; ++n)
        EXPECT_NEAR(fifteen[n], done_by(n) - (n > 1 ? done_by(n - 1) : 0.0), 1e-6) << n;
    EXPECT_NEAR(first_off({15, 0, 0, 0, 0, 0})[1], 1.0f, 1e-6f);

    // A full home board of fifteen: four checkers a roll at the most, so four
    // rolls at least, and four only with four doubles that each take four off.
    const RollDistribution& full = all_off({3, 2, 3, 2, 3, 2});
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(full[n], 0.0f) << n;
    EXPECT_GT(full[4], 0.0f);
    EXPECT_LT(full[4], 6.0f / 1296.0f);
}

TEST(BearOffTable, GivesEveryPositionWholeDistributionsWithTheFirstOffNoLaterThanAll) {
    for (const HomeBoard& h : every_home_board()) {
        const RollDistribution& all = all_off(h);
        const RollDistribution& first = first_off(h);
        float all_total = 0.0f, first_total = 0.0f;
        for (int n = 0; n <= MAX_BEAR_OFF_ROLLS; ++n) {
            all_total += all[n];
            first_total += first[n];
            // The first checker is off by roll n whenever all are.
            ASSERT_GE(first_total, all_total - 1e-5f) << bear_off_index(h) << " roll " << n;
        }
        ASSERT_NEAR(all_total, 1.0f, 1e-5f) << bear_off_index(h);
        ASSERT_NEAR(first_total, 1.0f, 1e-5f) << bear_off_index(h);
        ASSERT_EQ(all[MAX_BEAR_OFF_ROLLS], 0.0f) << bear_off_index(h);
    }
}

TEST(BearOffTable, PlaysEveryRollAsWellAsTheBestMoveOfTheGamesGenerator) {
    // Given the mean rolls of every position, and for every 11th position and
    // every roll the Moves of the game's own generator (side X at home, side
    // O far away)
    std::vector<float> all_mean(BEAR_OFF_POSITIONS), first_mean(BEAR_OFF_POSITIONS);
    for (int i = 0; i < BEAR_OFF_POSITIONS; ++i) {
        all_mean[i] = mean_rolls(table().all_off[i]);
        first_mean[i] = mean_rolls(table().first_off[i]);
    }
    const BearOffMeans means{all_mean.data(), first_mean.data()};
    const auto list = std::make_unique<MoveList>();
    const std::vector<HomeBoard> boards = every_home_board();
    int checked = 0;
    for (std::size_t b = 1; b < boards.size(); b += 11) {
        const HomeBoard& h = boards[b];
        Board board = race(h, {});
        board[O_OFF] = 0;
        board[24] = -CHECKERS_PER_SIDE;
        for (const WeightedRoll& roll : ROLLS) {
            // When the table picks its play for the roll
            const int best = best_bear_off_play(h, roll.die1, roll.die2, means);
            // Then the generator reaches that position, and none that bears off faster
            bool reached = false;
            float fastest = 1e9f;
            ASSERT_GT(generate_moves(board, roll.die1, roll.die2, SIDE_X, *list), 0);
            for (int k = 0; k < list->count; ++k) {
                const int next =
                    bear_off_index(home_board(board_after(board, (*list)[k], SIDE_X), SIDE_X));
                reached = reached || next == best;
                fastest = std::min(fastest, all_mean[next]);
            }
            ASSERT_TRUE(reached) << "position " << bear_off_index(h) << " roll " << roll.die1
                                 << roll.die2;
            ASSERT_EQ(all_mean[best], fastest)
                << "position " << bear_off_index(h) << " roll " << roll.die1 << roll.die2;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 21 * 4933);
}

TEST(BothSidesHome, IsTrueOnlyWhenNoCheckerStandsOutsideItsHomeOrOnTheBar) {
    struct Case {
        const char* name;
        Board board;
        bool home;
    };
    const Case cases[] = {
        {"both sides home", board_with({{1, 5}, {6, 10}, {19, -8}, {24, -7}}), true},
        {"some off", board_with({{3, 2}, {X_OFF, 13}, {20, -1}, {O_OFF, -14}}), true},
        {"X on its 7 point", board_with({{7, 1}, {6, 14}, {24, -15}}), false},
        {"O on its 7 point", board_with({{6, 15}, {18, -1}, {24, -14}}), false},
        {"X on the bar", board_with({{X_BAR, 1}, {6, 14}, {24, -15}}), false},
        {"O on the bar", board_with({{6, 15}, {O_BAR, -1}, {24, -14}}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(both_sides_home(c.board), c.home) << c.name;
}

TEST(BearOffValue, GivesRacesWithAKnownOutcomeTheirValue) {
    struct Case {
        const char* name;
        Board board;
        Side moved;  // the side not on roll
        float value;
    };
    // One checker each on the 1 point: the side on roll wins.
    const Board last_checkers = race({1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0});
    // X two on its 1 point (every roll finishes), O fifteen at home, none off.
    const Board x_two_left = race({2, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 5, 10});
    Board o_one_off = race({2, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 4, 10});
    // X one on its 1 point; O on roll with two on its 6 point wins only with
    // 3-3, 4-4, 5-5 or 6-6.
    const Board o_needs_doubles = race({1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 2});
    const Case cases[] = {
        {"X on roll, one checker each", last_checkers, SIDE_O, 0.5f},
        {"O on roll, one checker each", last_checkers, SIDE_X, -0.5f},
        {"X on roll finishes before O bears one off", x_two_left, SIDE_O, 1.0f},
        {"X on roll finishes, O has one off", o_one_off, SIDE_O, 0.5f},
        {"O on roll needs doubles", o_needs_doubles, SIDE_X, 0.5f * 28.0f / 36.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(bear_off_value(table(), c.board, c.moved), c.value, 1e-6f) << c.name;
}

TEST(BearOffValue, ChangesSignWhenTheBoardIsMirrored) {
    // Given races drawn from the table's positions, both sides home
    const std::vector<HomeBoard> boards = every_home_board();
    for (std::size_t i = 1; i + 1 < boards.size(); i += 997) {
        const Board board = race(boards[i], boards[(i * 7919) % boards.size()]);
        if (game_result(board) != 0) continue;
        for (const Side moved : {SIDE_X, SIDE_O}) {
            // When the sides swap places and turns, then the value changes sign
            const float value = bear_off_value(table(), board, moved);
            EXPECT_EQ(bear_off_value(table(), mirror_board(board), opponent(moved)), -value);
            EXPECT_GE(value, -1.0f);
            EXPECT_LE(value, 1.0f);
        }
    }
}

// Checks that WithBearOff<Base> answers a batch of a bear-off, a race with a
// checker outside home and a contact position from the table in the
// bear-off and from `base` elsewhere, one by one and as a batch.
template <PositionEvaluator Base>
void expect_table_at_home_and_base_elsewhere(Base base, const char* name) {
    // Given the base wrapped with the table, and the three positions
    WithBearOff<Base> evaluator{base, table()};
    const Board boards[] = {
        race({2, 0, 3, 0, 0, 0}, {0, 1, 0, 4, 0, 0}),
        board_with({{7, 1}, {X_OFF, 14}, {24, -1}, {O_OFF, -14}}),
        board_with({{6, 5}, {8, 3}, {13, 5}, {24, 2}, {1, -2}, {12, -5}, {17, -3}, {19, -5}}),
    };
    for (const Side moved : {SIDE_X, SIDE_O}) {
        // When it values them one by one and as a batch
        float values[3];
        evaluator.positions(boards, 3, moved, values);
        // Then the bear-off has the table's value and the others the base's
        const float at_home = bear_off_value(table(), boards[0], moved);
        EXPECT_EQ(evaluator.position(boards[0], moved), at_home) << name;
        EXPECT_EQ(values[0], at_home) << name;
        for (int k = 1; k < 3; ++k) {
            EXPECT_EQ(evaluator.position(boards[k], moved), base.position(boards[k], moved))
                << name << " " << k;
            EXPECT_EQ(values[k], base.position(boards[k], moved)) << name << " " << k;
        }
        // And a batch of bear-offs alone never asks the base
        float home_values[1];
        evaluator.positions(boards, 1, moved, home_values);
        EXPECT_EQ(home_values[0], at_home) << name;
    }
}

TEST(WithBearOff, AnswersFromTheTableAtHomeAndFromEitherNetworkElsewhere) {
    const NetworkOwner network = create_game_network();
    expect_table_at_home_and_base_elsewhere(NetworkEvaluator{*network}, "game's network");
    expect_table_at_home_and_base_elsewhere(OutcomeEvaluator{built_in_outcome_weights()},
                                            "outcome network");
}

TEST(LevelsAboveZero, BearOffAsWellAsTheTableWhereNoPenaltyBinds) {
    // Given side O's decisions among the first 600 of the committed races
    // with both sides home (side X bears the game's bearing-off penalty)
    std::ifstream in(ENDGAME_DECISIONS_FILE);
    ASSERT_TRUE(in) << ENDGAME_DECISIONS_FILE;
    const NetworkOwner network = create_game_network();
    const auto scratch = std::make_unique<LookaheadScratch>();
    const auto list = std::make_unique<MoveList>();
    std::string line;
    int lines = 0, decisions = 0;
    double given_away[HIGHEST_LEVEL + 1] = {};
    while (std::getline(in, line) && lines < 600) {
        if (line.empty() || line[0] == '#') continue;
        ++lines;
        std::istringstream fields(line);
        char side = 0;
        int die1 = 0, die2 = 0;
        Board board{};
        fields >> side >> die1 >> die2;
        for (std::int16_t& slot : board)
            fields >> slot;
        ASSERT_TRUE(fields) << line;
        if (side != 'O') continue;
        ++decisions;
        generate_moves(board, die1, die2, SIDE_O, *list);
        float best = 1.0f;
        for (int k = 0; k < list->count; ++k) {
            const Board after = board_after(board, (*list)[k], SIDE_O);
            const float value = game_result(after) != 0 ? finished_value(game_result(after))
                                                        : bear_off_value(table(), after, SIDE_O);
            best = std::min(best, value);
        }
        // When each level chooses, with the game's network and with the
        // outcome network (both look ahead with the table here)
        for (int level = 1; level <= HIGHEST_LEVEL; ++level) {
            const MoveValue* chosen = choose_move_at_level(board, *list, *network, level, *scratch);
            const Board after = board_after(board, chosen, SIDE_O);
            const float value = game_result(after) != 0 ? finished_value(game_result(after))
                                                        : bear_off_value(table(), after, SIDE_O);
            given_away[level] += 2.0 * (static_cast<double>(value) - best);
            // Then the outcome network's levels choose the same Move
            EXPECT_EQ(choose_outcome_move_at_level(board, *list, built_in_outcome_weights(), level,
                                                   *scratch),
                      chosen)
                << line << ", level " << level;
        }
    }
    // Then its Moves give away less than a hundredth of a millipoint a decision
    ASSERT_GT(decisions, 200);
    for (int level = 1; level <= HIGHEST_LEVEL; ++level)
        EXPECT_LT(given_away[level] / decisions, 1e-5) << "level " << level;
}

}  // namespace
