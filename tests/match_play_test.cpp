#include "tools/match_play.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/network_builder.hpp"

namespace {

TEST(PlayMatch, DuplicateGamesReplayTheSameDiceWithTheSidesSwapped) {
    // Given the reference evaluator on both sides, so that a game and its
    // duplicate are the very same game with the players exchanged
    auto list = std::make_unique<MoveList>();

    // When a match with duplicates is played
    const MatchResult match = play_match(nullptr, nullptr, 20, 99, true, *list, [](long) {});

    // Then player A wins exactly the duplicates it lost and the reverse
    EXPECT_EQ(match.plain.games, 20);
    EXPECT_EQ(match.swapped.games, 20);
    EXPECT_EQ(match.plain.wins, match.swapped.losses);
    EXPECT_EQ(match.plain.double_wins, match.swapped.double_losses);
    EXPECT_EQ(match.plain.points, -match.swapped.points);
}

TEST(PlayMatch, IsDeterministicFromItsSeed) {
    auto list = std::make_unique<MoveList>();
    const MatchResult first = play_match(nullptr, nullptr, 10, 5, false, *list, [](long) {});
    const MatchResult second = play_match(nullptr, nullptr, 10, 5, false, *list, [](long) {});
    EXPECT_EQ(first.plain.wins, second.plain.wins);
    EXPECT_EQ(first.plain.points, second.plain.points);
    EXPECT_EQ(first.plain.points_squared, second.plain.points_squared);
}

TEST(PlayLevelMatch, LevelZeroIsTheGamesChooserAndALevelIsReproducible) {
    // Given the built-in network at level 0 and at level 1 against the reference
    NetworkOwner network{network_create_random(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS, 0.5f)};
    network_load_trained(*network);
    auto list = std::make_unique<MoveList>();
    auto scratch = std::make_unique<LookaheadScratch>();
    const auto level_match = [&](int level) {
        return play_level_match({network.get(), level}, {nullptr, 0}, 2, 11, true, *list, *scratch,
                                [](long) {});
    };
    // When the matches are played
    const MatchResult zero = level_match(0);
    const MatchResult game = play_match(network.get(), nullptr, 2, 11, true, *list, [](long) {});
    const MatchResult first = level_match(1);
    const MatchResult again = level_match(1);
    // Then level 0 plays the games of the game's chooser, and level 1 the same games twice
    EXPECT_EQ(zero.plain.points_squared, game.plain.points_squared);
    EXPECT_EQ(zero.plain.points, game.plain.points);
    EXPECT_EQ(zero.swapped.points, game.swapped.points);
    EXPECT_EQ(first.plain.points, again.plain.points);
    EXPECT_EQ(first.swapped.points, again.swapped.points);
    EXPECT_EQ(first.plain.games + first.swapped.games, 4);
}

struct PlayerCase {
    const char* text;
    bool accepted;
    const char* name;
    int level;
};

TEST(ReadMatchPlayer, TakesALevelSuffixAndRefusesBadOnes) {
    for (const PlayerCase& c : {
             PlayerCase{"builtin", true, "builtin", 0},
             PlayerCase{"builtin:0", true, "builtin", 0},
             PlayerCase{"builtin:1", true, "builtin", 1},
             PlayerCase{"runs/a:b/net:2", true, "runs/a:b/net", 2},
             PlayerCase{"reference", true, "reference", 0},
             PlayerCase{"reference:0", true, "reference", 0},
             PlayerCase{"reference:1", false, "", 0},
             PlayerCase{"builtin:3", false, "", 0},
             PlayerCase{"builtin:-1", false, "", 0},
             PlayerCase{"builtin:", false, "", 0},
             PlayerCase{"builtin:x", false, "", 0},
             PlayerCase{"builtin:12", false, "", 0},
             PlayerCase{":1", false, "", 0},
         }) {
        std::string name;
        int level = -1;
        EXPECT_EQ(read_match_player(c.text, name, level), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(name, c.name) << c.text;
            EXPECT_EQ(level, c.level) << c.text;
        }
    }
}

TEST(ReadCubePolicy, TakesThePolicyOffTheEndOfThePlayersName) {
    struct Case {
        const char* text;
        CubePolicy policy;
        const char* rest;
    };
    for (const Case& c : {
             Case{"outcome:builtin+cube", CubePolicy::CUBEFUL, "outcome:builtin"},
             Case{"outcome:builtin:1+cube", CubePolicy::CUBEFUL, "outcome:builtin:1"},
             Case{"reference+naive", CubePolicy::NAIVE, "reference"},
             Case{"runs/a+cube/net", CubePolicy::NONE, "runs/a+cube/net"},
             Case{"builtin+cube+naive", CubePolicy::NAIVE, "builtin+cube"},
             Case{"builtin+Cube", CubePolicy::NONE, "builtin+Cube"},
             Case{"+naive", CubePolicy::NAIVE, ""},
             Case{"builtin", CubePolicy::NONE, "builtin"},
         }) {
        std::string text = c.text;
        EXPECT_EQ(read_cube_policy(text), c.policy) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(PlayRounds, ADuplicateStartsFromThePlainRoundsDiceAndTheNextRoundFromWhereItEnded) {
    // Given rounds that each draw a number of dice that depends on the side player A plays
    struct Round {
        std::int32_t start;
        std::int32_t end;
    };
    std::vector<Round> plain, swapped;
    const auto play = [](bool a_on_x) {
        const std::int32_t start = random_state;
        int die1 = 0, die2 = 0;
        for (int k = 0; k < (a_on_x ? 3 : 5); ++k)
            roll_dice(die1, die2);
        return Round{start, random_state};
    };
    // When three rounds are played with duplicates
    play_rounds(3, 77, true, play, [&](long, const Round& p, const Round* s) {
        plain.push_back(p);
        ASSERT_NE(s, nullptr);
        swapped.push_back(*s);
    });
    const std::int32_t left = random_state;
    // Then each duplicate starts where its plain round started, and each round starts where
    // the plain round before it ended
    seed_random_from(77);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0].start, random_state);
    for (std::size_t r = 0; r < plain.size(); ++r) {
        EXPECT_EQ(swapped[r].start, plain[r].start);
        EXPECT_NE(swapped[r].end, plain[r].end);
        if (r > 0) {
            EXPECT_EQ(plain[r].start, plain[r - 1].end);
        }
    }
    // And the generator is left where the last plain round left it
    EXPECT_EQ(left, plain.back().end);
}

TEST(PlayGame, OpensWithTheGameRollAndEndsWithAWinner) {
    // Given the generator state from which the opening roll is (2, 2), (6, 3)
    random_state = 1;
    auto list = std::make_unique<MoveList>();
    Side first_side = SIDE_O;
    int turns = 0;

    // When a game is played, each side taking its first candidate
    const int result = play_game(
        [&](const Board&, const MoveList& moves) {
            if (turns++ == 0) first_side = moves.mover;
            return moves[0];
        },
        *list);

    // Then the equal opening roll is rolled again and 6 > 3 lets side X
    // begin, and the game ends with a result
    EXPECT_EQ(first_side, SIDE_X);
    EXPECT_NE(result, 0);
}

TEST(MatchTally, CountsWinsDoublesAndPoints) {
    // Given the results 2, 1, -1, 1 for player A
    MatchTally tally;
    for (int result : {2, 1, -1, 1})
        tally_game(tally, result);

    // Then A won 3 of 4 (one double) and scored 3 points in 4 games
    EXPECT_EQ(tally.wins, 3);
    EXPECT_EQ(tally.double_wins, 1);
    EXPECT_EQ(tally.losses, 1);
    EXPECT_EQ(tally.double_losses, 0);
    EXPECT_DOUBLE_EQ(win_percent(tally), 75.0);
    EXPECT_DOUBLE_EQ(win_percent_error(tally), 100.0 * std::sqrt(0.75 * 0.25 / 4));
    EXPECT_DOUBLE_EQ(points_per_game(tally), 0.75);
    // Sample variance of (2, 1, -1, 1) is 1.5833..., so the error is sqrt(1.5833 / 4)
    EXPECT_NEAR(points_per_game_error(tally), std::sqrt((19.0 / 12.0) / 4.0), 1e-12);
}

}  // namespace
