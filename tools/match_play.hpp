// Playing whole games and matches with the game's dice: the opening roll
// (rolled until the dice differ, die1 > die2 lets side X begin, the roll itself
// is not played), then one roll per turn, each side choosing among the Moves of
// generate_moves. Used by the match tool, the trainer and the tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "ai/lookahead.hpp"
#include "ai/network.hpp"
#include "ai/outcome_network.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "rules/types.hpp"

// A game that has not ended after this many turns is given up as undecided
// (result 0); real games end after a few dozen turns.
constexpr int MATCH_TURN_LIMIT = 10000;

// Plays one game from the opening position, drawing the dice from the game's
// generator. `choose(board, moves)` picks one of the Moves of `moves` (count
// >= 1, for moves.mover) on `board` and returns a pointer to it; turns without
// a legal Move pass. A `choose` that takes two more ints is also given the
// turn's dice. Returns game_result of the final position (positive when side
// X won), or 0 after MATCH_TURN_LIMIT turns.
template <typename Choose>
int play_game(Choose&& choose, MoveList& list) {
    int die1 = 0, die2 = 0;
    Side side = roll_opening(die1, die2);
    Board board = opening_position();
    for (int turn = 0; turn < MATCH_TURN_LIMIT; ++turn) {
        roll_dice(die1, die2);
        if (generate_moves(board, die1, die2, side, list) > 0) {
            const Board& position = board;
            const MoveList& moves = list;
            const MoveValue* move;
            if constexpr (std::is_invocable_v<Choose, const Board&, const MoveList&, int, int>) {
                move = choose(position, moves, die1, die2);
            } else {
                move = choose(position, moves);
            }
            apply_move(board, move, side);
            const int result = game_result(board);
            if (result != 0) return result;
        }
        side = opponent(side);
    }
    return 0;
}

// Plays one game in which each side chooses with choose_move exactly as the
// game does: with its network, or with the reference evaluator when its
// network is nullptr. Returns the result as play_game does.
int play_chooser_game(Network* x_network, Network* o_network, MoveList& list);

// How a player of games with the doubling cube (tools/cube_play.hpp) handles
// the cube: not at all (it never doubles and always takes); by decide_cube on
// roller_outcomes at the player's level; or naively, by the cubeless chance of
// winning at zero ply against NAIVE_DOUBLE_AT and NAIVE_TAKE_AT.
enum class CubePolicy : std::int8_t { NONE, CUBEFUL, NAIVE };

// A player of a match: a network choosing at a level (ai/levels), or the
// reference evaluator (network nullptr, level 0), or, when `outcome` is set,
// the outcome network choosing at the level by the game's scoring
// (choose_outcome_move_at_level). With a cube policy, `cube_weights` is the
// outcome network its cube decisions read.
struct MatchPlayer {
    Network* network;
    int level;
    const OutcomeWeights* outcome = nullptr;
    CubePolicy cube = CubePolicy::NONE;
    const OutcomeWeights* cube_weights = nullptr;
};

// Reads a player's name with its level, "NAME" or "NAME:LEVEL" (the level 0
// to HIGHEST_LEVEL, 0 without a suffix) into `name` and `level`. False when
// the suffix is not such a level, the name is empty, or the reference
// evaluator ("reference") is given a level above 0: it does not look ahead.
bool read_match_player(const std::string& text, std::string& name, int& level);

// Takes the cube policy off the end of a player's name: "NAME+cube" is
// CubePolicy::CUBEFUL, "NAME+naive" CubePolicy::NAIVE, and `text` becomes NAME;
// any other name is left as it is, with CubePolicy::NONE.
CubePolicy read_cube_policy(std::string& text);

// The Move `player` chooses among the Moves of `moves` (count >= 1) from
// `board`, as the game's computer does at its player's level (choose_move at
// level 0), looking ahead in `scratch`. Points into `moves`.
const MoveValue* choose_player_move(const MatchPlayer& player, const Board& board,
                                    const MoveList& moves, LookaheadScratch& scratch);

// Plays one game in which each side chooses with choose_player_move.
// Returns the result as play_game does.
int play_level_game(const MatchPlayer& x, const MatchPlayer& o, MoveList& list,
                    LookaheadScratch& scratch);

// Totals of a series of games, counted for the player who plays side X in the
// plain games (player A); results are game_result values seen from player A.
struct MatchTally {
    long games = 0;
    long wins = 0;           // games won by player A
    long double_wins = 0;    // of them, double wins
    long losses = 0;         // games won by player B
    long double_losses = 0;  // of them, double wins of player B
    long undecided = 0;      // games given up at the turn limit
    double points = 0;       // sum of the results (a double win counts 2)
    double points_squared = 0;
};

// Adds one game's result, seen from player A, to `tally`.
void tally_game(MatchTally& tally, int result);

// The totals of `a` and `b` together (plain and duplicate games, say).
MatchTally combine_tallies(const MatchTally& a, const MatchTally& b);

// Win percentage of player A and its standard error, in percent.
double win_percent(const MatchTally& tally);
double win_percent_error(const MatchTally& tally);
// Points per game of player A and the standard error of that mean.
double points_per_game(const MatchTally& tally);
double points_per_game_error(const MatchTally& tally);

// Results of a match between player A and player B.
struct MatchResult {
    MatchTally plain;    // player A on side X
    MatchTally swapped;  // duplicate games: the same dice, player A on side O
};

// Plays `rounds` rounds from generator state `seed`: in each, `play(true)`
// plays with player A on side X and returns what it records (a game's result,
// a match's); with `duplicate`, `play(false)` plays again from the same
// generator state, so with the same dice, with the sides swapped. Then
// `record(round, plain, swapped)` gets both results (`swapped` nullptr
// without duplicate), and the next round goes on from where the plain one
// left the generator, as does the generator at the end.
template <typename PlayOne, typename Record>
void play_rounds(long rounds, std::int64_t seed, bool duplicate, PlayOne&& play, Record&& record) {
    seed_random_from(seed);
    for (long r = 0; r < rounds; ++r) {
        const std::int32_t start = random_state;
        const auto plain = play(true);
        if (!duplicate) {
            record(r, plain, nullptr);
            continue;
        }
        const std::int32_t after = random_state;
        random_state = start;
        const auto swapped = play(false);
        random_state = after;
        record(r, plain, &swapped);
    }
}

// Plays `games` games as play_rounds does; `play(a_on_x)` plays one game with
// player A on side X (a_on_x) or on side O and returns its game_result.
// `progress(games_done)` is called after every game (or pair of games), or
// `progress(games_done, match_so_far)` when it takes both.
template <typename PlayOne, typename Progress>
MatchResult play_series(long games, std::int64_t seed, bool duplicate, PlayOne&& play,
                        Progress&& progress) {
    MatchResult match;
    play_rounds(games, seed, duplicate, play, [&](long g, int plain, const int* swapped) {
        tally_game(match.plain, plain);
        if (swapped != nullptr) tally_game(match.swapped, -*swapped);
        if constexpr (std::is_invocable_v<Progress, long, const MatchResult&>) {
            progress(g + 1, match);
        } else {
            progress(g + 1);
        }
    });
    return match;
}

// A series (as play_series) of player A against player B, each choosing with
// choose_move as the game does: with its network, or with the reference
// evaluator when its network is nullptr. Player A plays side X in the plain games.
template <typename Progress>
MatchResult play_match(Network* player_a, Network* player_b, long games, std::int64_t seed,
                       bool duplicate, MoveList& list, Progress&& progress) {
    return play_series(
        games, seed, duplicate,
        [&](bool a_on_x) {
            return a_on_x ? play_chooser_game(player_a, player_b, list)
                          : play_chooser_game(player_b, player_a, list);
        },
        progress);
}

// A series (as play_series) of player A against player B, each at its level;
// the look-ahead works in `scratch`.
template <typename Progress>
MatchResult play_level_match(const MatchPlayer& player_a, const MatchPlayer& player_b, long games,
                             std::int64_t seed, bool duplicate, MoveList& list,
                             LookaheadScratch& scratch, Progress&& progress) {
    return play_series(
        games, seed, duplicate,
        [&](bool a_on_x) {
            return a_on_x ? play_level_game(player_a, player_b, list, scratch)
                          : play_level_game(player_b, player_a, list, scratch);
        },
        progress);
}
