// Games and matches with the doubling cube between two players of the match
// tool, each handling the cube by its CubePolicy: money games (points_for_win
// with standard scoring, no Jacoby rule) and matches to N points with the
// Crawford rule. The dice come from the game's generator as in play_game;
// the cube's decisions draw no random numbers, so a duplicate replays the
// same dice until the games part ways (a pass ends a game early).
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "ai/cube.hpp"
#include "tools/match_play.hpp"

// The cube values a game can end with, 1 to MAX_CUBE: 2^k is index k.
constexpr int MATCH_CUBE_VALUES = std::bit_width(static_cast<unsigned>(MAX_CUBE));

// Whether `player`, on roll as `roller` with the cube `cube` (which
// may_double allows it to turn), doubles from `board`.
bool player_doubles(const MatchPlayer& player, const Board& board, Side roller,
                    const CubeState& cube);

// Whether `player`, the opponent of `roller`, takes the double that `roller`
// gives before its roll from `board`; `cube` is the cube before the double.
bool player_takes(const MatchPlayer& player, const Board& board, Side roller,
                  const CubeState& cube);

// How a game with the cube ended.
struct CubeGame {
    int points = 0;           // the winner's points, positive when side X won; 0 undecided
    int cube = 1;             // the cube's value at the end (a passed double not counted)
    int doubles = 0;          // doubles given, the passed one included
    bool passed = false;      // a double was passed
    bool gammon = false;      // the loser was gammoned (backgammons included)
    bool backgammon = false;  // the loser was backgammoned
};

// Plays one game from the opening position as play_game does, with the cube
// starting as `cube` (its value and owner; the score, the Crawford rule and
// Jacoby as they are): before each roll the side on roll, if may_double lets
// it, may double by its player's policy, and the other side takes (the cube
// doubles and becomes its own) or passes (the game ends, the doubler winning
// the cube's value). Moves are chosen with choose_player_move. A game still
// going after MATCH_TURN_LIMIT turns is undecided (0 points).
CubeGame play_cube_game(const MatchPlayer& x, const MatchPlayer& o, CubeState cube, MoveList& list,
                        LookaheadScratch& scratch);

// A match given up after this many games (only a player that cannot finish
// games gets there: every decided game brings a side at least a point).
constexpr int CUBE_MATCH_GAME_LIMIT = 1000;

// How a match ended.
struct CubeMatch {
    int score[2] = {0, 0};  // the points won, indexed by int(Side)
    int games = 0;
    bool decided = false;  // a side reached the match length
    Side winner = SIDE_X;  // when decided
};

// The cube state of a game of a match to `length` points from `score`
// (indexed by int(Side)), the Crawford game when `crawford`: the cube in the
// centre at 1, no Jacoby rule.
CubeState match_game_cube(int length, const int score[2], bool crawford);

// Plays a match to `length` (1..MATCH_MAX_LENGTH) points between `x` and `o`
// with play_cube_game: a game's points go to its winner, and the game after
// a side first reaches length - 1 (the other side not) is the Crawford game,
// where nobody may double. `on_game(cube, game)` is told each game's starting
// cube state and how it ended. The match ends when a side has `length`
// points, or is given up after CUBE_MATCH_GAME_LIMIT games.
template <typename OnGame>
CubeMatch play_cube_match(const MatchPlayer& x, const MatchPlayer& o, int length, MoveList& list,
                          LookaheadScratch& scratch, OnGame&& on_game) {
    CubeMatch match;
    bool crawford_played = false;
    while (match.games < CUBE_MATCH_GAME_LIMIT) {
        const bool one_away = match.score[0] == length - 1 || match.score[1] == length - 1;
        // A one-point match starts with both sides a point away: no side reached it.
        const bool crawford = length > 1 && one_away && !crawford_played;
        crawford_played = crawford_played || crawford;
        const CubeState cube = match_game_cube(length, match.score, crawford);
        const CubeGame game = play_cube_game(x, o, cube, list, scratch);
        ++match.games;
        on_game(cube, game);
        if (game.points == 0) continue;
        const Side winner = game.points > 0 ? SIDE_X : SIDE_O;
        int& won = match.score[static_cast<int>(winner)];
        won += game.points > 0 ? game.points : -game.points;
        if (won >= length) {
            match.decided = true;
            match.winner = winner;
            break;
        }
    }
    return match;
}

// A sample of values (points of games, wins of matches) and the mean with
// its standard error.
struct SampleTally {
    long count = 0;
    double sum = 0;
    double sum_squared = 0;
};
void add_sample(SampleTally& tally, double value);
double sample_mean(const SampleTally& tally);
double sample_mean_error(const SampleTally& tally);  // 0 for fewer than two values

// Totals of a series of money games with the cube, counted for player A.
struct MoneyTally {
    long games = 0;
    long wins = 0;                       // games won by player A
    long losses = 0;                     // games won by player B
    long undecided = 0;                  // games given up at the turn limit
    SampleTally points;                  // player A's points, game by game
    long cubes[MATCH_CUBE_VALUES] = {};  // games ending with the cube at 2^k
    long passes[2] = {};                 // doubles passed by player A [0] and player B [1]
    long gammons[2] = {};                // gammons won by player A [0] and B [1], backgammons too
    long backgammons[2] = {};            // backgammons won by player A [0] and B [1]
};

// Adds one game to `tally`, player A having played side X when `a_on_x`.
void tally_money_game(MoneyTally& tally, const CubeGame& game, bool a_on_x);

// The totals of `a` and `b` together.
MoneyTally combine_money_tallies(const MoneyTally& a, const MoneyTally& b);

// Results of a series of money games between player A and player B.
struct MoneyResult {
    MoneyTally plain;    // player A on side X
    MoneyTally swapped;  // duplicate games: the same dice, player A on side O
    // With duplicate, each pair's points per game for player A (the mean of
    // its two games), whose spread is smaller than single games' since the
    // dice's luck cancels out.
    SampleTally pairs;
};

// Plays `games` money games (with `duplicate`, pairs) as play_rounds does,
// player A on side X in the plain games, the cube starting in the centre at
// 1 every game, no Jacoby rule. `progress(games_done, result_so_far)` is
// called after every game or pair.
template <typename Progress>
MoneyResult play_money_series(const MatchPlayer& player_a, const MatchPlayer& player_b, long games,
                              std::int64_t seed, bool duplicate, MoveList& list,
                              LookaheadScratch& scratch, Progress&& progress) {
    MoneyResult result;
    play_rounds(
        games, seed, duplicate,
        [&](bool a_on_x) {
            return a_on_x ? play_cube_game(player_a, player_b, CubeState{}, list, scratch)
                          : play_cube_game(player_b, player_a, CubeState{}, list, scratch);
        },
        [&](long g, const CubeGame& plain, const CubeGame* swapped) {
            tally_money_game(result.plain, plain, true);
            if (swapped != nullptr) {
                tally_money_game(result.swapped, *swapped, false);
                add_sample(result.pairs, 0.5 * (plain.points - swapped->points));
            }
            progress(g + 1, result);
        });
    return result;
}

// Totals of a series of matches, counted for player A.
struct CubeMatchTally {
    long matches = 0;
    long wins = 0;       // matches won by player A
    long losses = 0;     // matches won by player B
    long undecided = 0;  // matches given up at the game limit
    long games = 0;      // games played in all the matches
    SampleTally won;     // 1 for a match player A won, 0 otherwise
};

// Adds one match to `tally`, player A having played side X when `a_on_x`.
void tally_cube_match(CubeMatchTally& tally, const CubeMatch& match, bool a_on_x);

// The totals of `a` and `b` together.
CubeMatchTally combine_cube_match_tallies(const CubeMatchTally& a, const CubeMatchTally& b);

// Results of a series of matches between player A and player B.
struct CubeMatchResult {
    CubeMatchTally plain;    // player A on side X
    CubeMatchTally swapped;  // duplicate matches: the same dice, player A on side O
    SampleTally pairs;       // with duplicate, each pair's share of matches won by player A
};

// Plays `matches` matches to `length` points (with `duplicate`, pairs) as
// play_rounds does, player A on side X in the plain matches.
// `on_game(cube, game)` is told every game as play_cube_match tells it, and
// `progress(matches_done, result_so_far)` is called after every match or pair.
template <typename OnGame, typename Progress>
CubeMatchResult play_cube_match_series(const MatchPlayer& player_a, const MatchPlayer& player_b,
                                       int length, long matches, std::int64_t seed, bool duplicate,
                                       MoveList& list, LookaheadScratch& scratch, OnGame&& on_game,
                                       Progress&& progress) {
    CubeMatchResult result;
    play_rounds(
        matches, seed, duplicate,
        [&](bool a_on_x) {
            return a_on_x ? play_cube_match(player_a, player_b, length, list, scratch, on_game)
                          : play_cube_match(player_b, player_a, length, list, scratch, on_game);
        },
        [&](long m, const CubeMatch& plain, const CubeMatch* swapped) {
            tally_cube_match(result.plain, plain, true);
            if (swapped != nullptr) {
                tally_cube_match(result.swapped, *swapped, false);
                const auto a_won = [](const CubeMatch& match, Side a_side) {
                    return match.decided && match.winner == a_side ? 1.0 : 0.0;
                };
                add_sample(result.pairs, 0.5 * (a_won(plain, SIDE_X) + a_won(*swapped, SIDE_O)));
            }
            progress(m + 1, result);
        });
    return result;
}
