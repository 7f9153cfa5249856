// Games and matches with the cube between the match tool's players: their
// cube decisions do not depend on the colour they play, a game's points are
// its cube times its kind, a match ends at its length with the Crawford game
// played without the cube, and a duplicate replays the same dice.
#include "tools/cube_play.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "tests/board_builder.hpp"
#include "tools/random_positions.hpp"

namespace {

const OutcomeWeights& weights() {
    return built_in_outcome_weights();
}

// The outcome network's players at level 0 with each cube policy.
MatchPlayer outcome_player(CubePolicy policy) {
    return {nullptr, 0, &weights(), policy, &weights()};
}

// The same cube seen with the colours swapped.
CubeState swapped_cube(CubeState cube) {
    if (cube.owner != CubeOwner::CENTRE)
        cube.owner = cube.owner == CubeOwner::X ? CubeOwner::O : CubeOwner::X;
    std::swap(cube.score[0], cube.score[1]);
    return cube;
}

bool is_power_of_two_cube(int value) {
    for (int power = 1; power <= 64; power *= 2)
        if (value == power) return true;
    return false;
}

class CubePlay : public testing::Test {
  protected:
    std::unique_ptr<MoveList> list = std::make_unique<MoveList>();
    std::unique_ptr<LookaheadScratch> scratch = std::make_unique<LookaheadScratch>();
};

TEST_F(CubePlay, ThePlayersCubeDecisionsAreTheSameForEitherColour) {
    // Given positions of real games, each with a cube state, and the cubeful player (at zero
    // and one ply) and the naive one
    const std::vector<Board> positions = random_reachable_positions(60, 3);
    CubeState states[4];
    states[1].value = 2;
    states[1].owner = CubeOwner::X;
    states[2].match_length = 5;
    states[2].score[static_cast<int>(SIDE_X)] = 1;
    states[2].score[static_cast<int>(SIDE_O)] = 3;
    states[3] = states[2];
    states[3].score[static_cast<int>(SIDE_X)] = 4;  // after the Crawford game
    MatchPlayer deeper = outcome_player(CubePolicy::CUBEFUL);
    deeper.level = 1;
    const MatchPlayer players[] = {outcome_player(CubePolicy::CUBEFUL), deeper,
                                   outcome_player(CubePolicy::NAIVE)};
    int doubles = 0, passes = 0, asked = 0;
    for (std::size_t p = 0; p < positions.size(); ++p) {
        const Board& board = positions[p];
        if (game_result(board) != 0) continue;
        const CubeState& cube = states[p % 4];
        const MatchPlayer& player = players[p % 3];
        // When side X decides on the position and side O on the mirrored one
        const bool doubled = player_doubles(player, board, SIDE_X, cube);
        const bool took = player_takes(player, board, SIDE_X, cube);
        // Then their decisions are the same
        EXPECT_EQ(player_doubles(player, mirror_board(board), SIDE_O, swapped_cube(cube)), doubled)
            << "position " << p;
        EXPECT_EQ(player_takes(player, mirror_board(board), SIDE_O, swapped_cube(cube)), took)
            << "position " << p;
        doubles += doubled;
        passes += !took;
        ++asked;
    }
    // And the positions hold doubles and passes as well as positions without them
    EXPECT_GT(doubles, 0);
    EXPECT_LT(doubles, asked);
    EXPECT_GT(passes, 0);
    EXPECT_LT(passes, asked);
}

TEST_F(CubePlay, EachPolicyDoublesTheRaceItWinsAndOnlyTheCubelessPlayerTakesIt) {
    // Given side X far ahead in a race (all home against O's checkers in X's outfield) and
    // the opening position, money with the cube in the centre
    const Board race = board_with({{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {13, -8}, {9, -7}});
    const Board opening = opening_position();
    const CubeState cube;
    struct Case {
        CubePolicy policy;
        bool doubles_race, takes_race, doubles_opening;
    };
    // The cubeful player is too good to double the race: its gammons are worth more
    for (const Case& c : {Case{CubePolicy::NAIVE, true, false, false},
                          Case{CubePolicy::CUBEFUL, false, false, false},
                          Case{CubePolicy::NONE, false, true, false}}) {
        const MatchPlayer player = outcome_player(c.policy);
        // When each player decides as the roller and as the taker
        // Then it doubles the race as its policy says, and passes it unless it has no cube
        EXPECT_EQ(player_doubles(player, race, SIDE_X, cube), c.doubles_race);
        EXPECT_EQ(player_takes(player, race, SIDE_X, cube), c.takes_race);
        EXPECT_EQ(player_doubles(player, opening, SIDE_X, cube), c.doubles_opening);
    }
}

TEST_F(CubePlay, AGamesPointsAreItsCubeTimesItsKind) {
    // Given the cubeful player against the naive one, on either side
    const MatchPlayer cubeful = outcome_player(CubePolicy::CUBEFUL);
    const MatchPlayer naive = outcome_player(CubePolicy::NAIVE);
    seed_random_from(21);
    int passed = 0, taken = 0, gammons = 0;
    for (int g = 0; g < 80; ++g) {
        // When a money game is played
        const CubeGame game = g % 2 == 0 ? play_cube_game(cubeful, naive, {}, *list, *scratch)
                                         : play_cube_game(naive, cubeful, {}, *list, *scratch);
        // Then the cube is a power of two, doubled once for every double taken, and the
        // winner gets the cube once for a pass or a single game, twice for a gammon and three
        // times for a backgammon
        ASSERT_NE(game.points, 0) << "game " << g;
        EXPECT_TRUE(is_power_of_two_cube(game.cube)) << game.cube;
        EXPECT_EQ(game.cube, 1 << (game.doubles - game.passed)) << "game " << g;
        const int kind = game.passed ? 1 : game.backgammon ? 3 : game.gammon ? 2 : 1;
        EXPECT_EQ(std::abs(game.points), game.cube * kind) << "game " << g;
        EXPECT_FALSE(game.passed && game.gammon);
        EXPECT_TRUE(game.gammon || !game.backgammon);
        passed += game.passed;
        taken += game.doubles - game.passed;
        gammons += game.gammon;
    }
    // And the games held passes, taken doubles and gammons
    EXPECT_GT(passed, 0);
    EXPECT_GT(taken, 0);
    EXPECT_GT(gammons, 0);
}

TEST_F(CubePlay, PlayersWithoutACubeNeverDoubleAndAlwaysTake) {
    // Given the naive player against one without a cube
    const MatchPlayer naive = outcome_player(CubePolicy::NAIVE);
    const MatchPlayer plain = outcome_player(CubePolicy::NONE);
    seed_random_from(5);
    int doubles = 0;
    for (int g = 0; g < 30; ++g) {
        // When they play money games, the naive player on side X
        const CubeGame game = play_cube_game(naive, plain, {}, *list, *scratch);
        // Then the cube never comes back: at most one double, never passed
        EXPECT_LE(game.doubles, 1);
        EXPECT_FALSE(game.passed);
        doubles += game.doubles;
    }
    EXPECT_GT(doubles, 0);
}

TEST_F(CubePlay, AMatchEndsAtItsLengthWithTheCrawfordGameWithoutTheCube) {
    // Given the naive player, who doubles often, against the cubeful one, in 3-point matches
    const MatchPlayer cubeful = outcome_player(CubePolicy::CUBEFUL);
    const MatchPlayer naive = outcome_player(CubePolicy::NAIVE);
    constexpr int LENGTH = 3;
    seed_random_from(8);
    int crawford_games = 0, doubled_games = 0;
    for (int m = 0; m < 24; ++m) {
        // When a match is played, each game's cube state and end recorded
        struct Played {
            CubeState cube;
            CubeGame game;
        };
        std::vector<Played> games;
        const CubeMatch match = m % 2 == 0
                                    ? play_cube_match(naive, cubeful, LENGTH, *list, *scratch,
                                                      [&](const CubeState& c, const CubeGame& g) {
                                                          games.push_back({c, g});
                                                      })
                                    : play_cube_match(cubeful, naive, LENGTH, *list, *scratch,
                                                      [&](const CubeState& c, const CubeGame& g) {
                                                          games.push_back({c, g});
                                                      });
        // Then each game starts from the score the earlier games made, the cube in the centre,
        // and is the Crawford game exactly when a side has just first come a point away
        int score[2] = {0, 0};
        bool crawford_played = false;
        ASSERT_EQ(static_cast<int>(games.size()), match.games);
        for (const Played& played : games) {
            EXPECT_EQ(played.cube.score[0], score[0]);
            EXPECT_EQ(played.cube.score[1], score[1]);
            EXPECT_EQ(played.cube.match_length, LENGTH);
            EXPECT_EQ(played.cube.value, 1);
            const bool one_away = score[0] == LENGTH - 1 || score[1] == LENGTH - 1;
            EXPECT_EQ(played.cube.crawford, one_away && !crawford_played);
            crawford_played = crawford_played || played.cube.crawford;
            // And nobody doubles in the Crawford game
            if (played.cube.crawford) {
                EXPECT_EQ(played.game.doubles, 0);
                EXPECT_EQ(played.game.cube, 1);
                ++crawford_games;
            }
            if (played.game.doubles > 0) ++doubled_games;
            EXPECT_TRUE(is_power_of_two_cube(played.game.cube));
            EXPECT_LT(score[0], LENGTH);
            EXPECT_LT(score[1], LENGTH);
            const int points = played.game.points;
            score[points > 0 ? 1 : 0] += points > 0 ? points : -points;
        }
        // And the match ends with the first game that takes a side to the length, its winner's
        ASSERT_TRUE(match.decided);
        const int winner = static_cast<int>(match.winner);
        EXPECT_EQ(score[0], match.score[0]);
        EXPECT_EQ(score[1], match.score[1]);
        EXPECT_GE(score[winner], LENGTH);
        EXPECT_LT(score[1 - winner], LENGTH);
    }
    // And the matches held Crawford games and doubles in the others
    EXPECT_GT(crawford_games, 0);
    EXPECT_GT(doubled_games, 0);
}

TEST_F(CubePlay, DuplicatesReplayTheSameDiceWithTheSidesSwapped) {
    // Given the same player on both sides, so that a game and its duplicate are the very same
    // game with the players exchanged
    const MatchPlayer cubeful = outcome_player(CubePolicy::CUBEFUL);
    const MatchPlayer naive = outcome_player(CubePolicy::NAIVE);
    for (const MatchPlayer& player : {cubeful, naive}) {
        // When money games and 3-point matches are played with duplicates
        const MoneyResult money =
            play_money_series(player, player, 20, 4, true, *list, *scratch, [](long, auto&) {});
        const CubeMatchResult matches = play_cube_match_series(
            player, player, 3, 6, 4, true, *list, *scratch, [](auto&, auto&) {},
            [](long, auto&) {});
        // Then player A wins exactly what it lost in the duplicates: every pair adds up to
        // nothing, with the same cubes, passes and gammons on the other side
        EXPECT_EQ(money.plain.points.sum, -money.swapped.points.sum);
        EXPECT_EQ(money.pairs.count, 20);
        EXPECT_EQ(money.pairs.sum_squared, 0.0);
        EXPECT_EQ(money.plain.wins, money.swapped.losses);
        EXPECT_EQ(money.plain.passes[0], money.swapped.passes[1]);
        EXPECT_EQ(money.plain.gammons[1], money.swapped.gammons[0]);
        for (int k = 0; k < MATCH_CUBE_VALUES; ++k)
            EXPECT_EQ(money.plain.cubes[k], money.swapped.cubes[k]);
        EXPECT_EQ(matches.plain.wins, matches.swapped.losses);
        EXPECT_EQ(matches.plain.games, matches.swapped.games);
        EXPECT_EQ(sample_mean(matches.pairs), 0.5);
        EXPECT_EQ(sample_mean_error(matches.pairs), 0.0);
    }
}

TEST(MoneyTally, CountsPointsCubesPassesAndGammonsForPlayerA) {
    // Given games seen with player A on side X or O: a pass by B, a backgammon of B at cube 2,
    // a gammon of A at cube 4 and a single game of A
    MoneyTally tally;
    tally_money_game(tally, {1, 1, 1, true, false, false}, true);
    tally_money_game(tally, {-6, 2, 1, false, true, true}, true);
    tally_money_game(tally, {-8, 4, 2, false, true, false}, false);
    tally_money_game(tally, {1, 1, 0, false, false, false}, true);
    // Then A scored 1 - 6 + 8 + 1 points in 4 games, won 3, and each count lands on its player
    EXPECT_EQ(tally.games, 4);
    EXPECT_EQ(tally.wins, 3);
    EXPECT_EQ(tally.losses, 1);
    EXPECT_DOUBLE_EQ(sample_mean(tally.points), 1.0);
    EXPECT_EQ(tally.passes[0], 0);
    EXPECT_EQ(tally.passes[1], 1);
    EXPECT_EQ(tally.gammons[0], 1);
    EXPECT_EQ(tally.gammons[1], 1);
    EXPECT_EQ(tally.backgammons[1], 1);
    EXPECT_EQ(tally.cubes[0], 2);
    EXPECT_EQ(tally.cubes[1], 1);
    EXPECT_EQ(tally.cubes[2], 1);
    // Sample variance of (1, -6, 8, 1) is 98 / 3, so the error is sqrt(98 / 3 / 4)
    EXPECT_NEAR(sample_mean_error(tally.points), std::sqrt(98.0 / 12.0), 1e-12);
}

}  // namespace
