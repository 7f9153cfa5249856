/*
 * Cube play for the match tool. player_doubles and player_takes answer a player's cube questions
 * by its CubePolicy: either a full cube decision at the player's level, or a fixed threshold on
 * the zero-ply win chance. play_cube_game asks them before every roll; on a take it doubles the
 * cube and hands it to the taker, and on a pass it ends the game. The tally functions fold each
 * game or match into totals for player A. They keep counts, sums and sums of squares, so tallies
 * of separate runs can be added together afterwards.
 */
#include "tools/cube_play.hpp"

#include <algorithm>
#include <cmath>

#include "rules/board.hpp"
#include "rules/dice.hpp"

namespace {

// The chance that `roller`, about to roll, wins the game, as the naive cube
// reads it: the cubeless estimate at zero ply.
float naive_win_chance(const MatchPlayer& player, const Board& board, Side roller) {
    // The naive reading ignores player.level and always looks zero plies ahead, whatever level the
    // player moves at.
    return roller_outcomes(*player.cube_weights, board, roller, 0).p[OUTCOME_WIN];
}

// The cube decision of `roller` as `player` sees it, looking the player's
// level ahead.
CubeDecision player_cube_decision(const MatchPlayer& player, const Board& board, Side roller,
                                  const CubeState& cube) {
    return decide_cube_at(*player.cube_weights, board, cube, roller, player.level);
}

// Finds the exponent k with 2^k at least `value`, clamped to the last index so any value lands
// inside cubes[]. For 8: 1, 2 and 4 are below 8, giving 3; for 1 the answer is 0.
int cube_index(int value) {
    int index = 0;
    while (index + 1 < MATCH_CUBE_VALUES && (1 << index) < value)
        ++index;
    return index;
}

}  // namespace

bool player_doubles(const MatchPlayer& player, const Board& board, Side roller,
                    const CubeState& cube) {
    switch (player.cube) {
        case CubePolicy::CUBEFUL:
            return player_cube_decision(player, board, roller, cube).doubler ==
                   DoublerAction::DOUBLE;
        case CubePolicy::NAIVE:
            // The roller doubles once its cubeless win chance reaches NAIVE_DOUBLE_AT, whatever
            // the cube's value, owner or score.
            return naive_win_chance(player, board, roller) >= NAIVE_DOUBLE_AT;
        case CubePolicy::NONE:
            break;
    }
    return false;
}

bool player_takes(const MatchPlayer& player, const Board& board, Side roller,
                  const CubeState& cube) {
    switch (player.cube) {
        case CubePolicy::CUBEFUL:
            return player_cube_decision(player, board, roller, cube).taker == TakerAction::TAKE;
        case CubePolicy::NAIVE:
            // The taker's win chance is one minus the roller's, read from the roller's side of the
            // same board; the taker takes when that reaches NAIVE_TAKE_AT.
            return 1.0f - naive_win_chance(player, board, roller) >= NAIVE_TAKE_AT;
        case CubePolicy::NONE:
            break;
    }
    // A player without a cube policy never doubles (above) and takes every double, so the cube
    // only rises when the opponent doubles.
    return true;
}

CubeGame play_cube_game(const MatchPlayer& x, const MatchPlayer& o, CubeState cube, MoveList& list,
                        LookaheadScratch& scratch) {
    CubeGame game;
    int die1 = 0, die2 = 0;
    Side side = roll_opening(die1, die2);
    Board board = opening_position();
    for (int turn = 0; turn < MATCH_TURN_LIMIT; ++turn) {
        const MatchPlayer& mover = side == SIDE_X ? x : o;
        const MatchPlayer& other = side == SIDE_X ? o : x;
        // The cube is offered before the roll, from the board the roller is about to roll on;
        // may_double is checked first, so a policy is never asked when the cube's rules forbid a
        // double.
        if (may_double(cube, side) && player_doubles(mover, board, side, cube)) {
            ++game.doubles;
            if (!player_takes(other, board, side, cube)) {
                game.passed = true;
                game.cube = cube.value;
                // A pass scores the cube's value before the double, positive when X doubled.
                game.points = side == SIDE_X ? cube.value : -cube.value;
                return game;
            }
            // On a take the cube doubles and belongs to the taker, so from now on may_double lets
            // only the taker turn it.
            cube.value *= 2;
            cube.owner = owner_of(opponent(side));
        }
        roll_dice(die1, die2);
        // A roll with no legal Move changes nothing on the board, but the turn still passes below.
        if (generate_moves(board, die1, die2, side, list) > 0) {
            apply_move(board, choose_player_move(mover, board, list, scratch, STANDARD_SCORING),
                       side);
            const int result = game_result(board);
            if (result != 0) {
                game.cube = cube.value;
                game.gammon = result == 2 || result == -2;
                game.backgammon = is_backgammon(board);
                // points_for_win reads the stake from the cube and the result's size (1 or 2); the
                // backgammon is passed separately because game_result does not report it.
                const int points = points_for_win(cube, result, game.backgammon);
                game.points = result > 0 ? points : -points;
                return game;
            }
        }
        side = opponent(side);
    }
    // At the turn limit points stays 0, which the tallies count as undecided.
    game.cube = cube.value;
    return game;
}

CubeState match_game_cube(int length, const int score[2], bool crawford) {
    // Fields set nowhere here keep CubeState's defaults: the centred cube at 1, no Jacoby.
    CubeState cube;
    cube.match_length = length;
    cube.score[0] = score[0];
    cube.score[1] = score[1];
    cube.crawford = crawford;
    return cube;
}

void add_sample(SampleTally& tally, double value) {
    ++tally.count;
    tally.sum += value;
    tally.sum_squared += value * value;
}

double sample_mean(const SampleTally& tally) {
    return tally.count == 0 ? 0.0 : tally.sum / static_cast<double>(tally.count);
}

double sample_mean_error(const SampleTally& tally) {
    if (tally.count < 2) return 0.0;
    const double n = static_cast<double>(tally.count);
    const double mean = tally.sum / n;
    // Sample variance from the sums, with n - 1. For the values 1 and -1: mean 0, variance 2 / 1 =
    // 2, error sqrt(2 / 2) = 1. The clamp at 0 absorbs rounding that can make the difference
    // slightly negative.
    const double variance = (tally.sum_squared - n * mean * mean) / (n - 1.0);
    return std::sqrt(std::max(variance, 0.0) / n);
}

namespace {

SampleTally combine_samples(const SampleTally& a, const SampleTally& b) {
    // Counts and sums simply add, so the merged tally gives the same mean and error as one tally
    // fed every value.
    return {a.count + b.count, a.sum + b.sum, a.sum_squared + b.sum_squared};
}

}  // namespace

void tally_money_game(MoneyTally& tally, const CubeGame& game, bool a_on_x) {
    ++tally.games;
    // Flipped so a positive value is a win for player A, whichever side A played.
    const int a_points = a_on_x ? game.points : -game.points;
    add_sample(tally.points, a_points);
    // Every game counts toward the cube histogram, undecided ones too.
    ++tally.cubes[cube_index(game.cube)];
    if (a_points == 0) {
        ++tally.undecided;
        return;
    }
    // Index 0 is player A, 1 player B.
    const int winner = a_points > 0 ? 0 : 1;
    ++(winner == 0 ? tally.wins : tally.losses);
    // Only the doubler can win a passed game, so the loser is the side that passed.
    if (game.passed) ++tally.passes[1 - winner];
    if (game.gammon) ++tally.gammons[winner];
    if (game.backgammon) ++tally.backgammons[winner];
}

MoneyTally combine_money_tallies(const MoneyTally& a, const MoneyTally& b) {
    // Starts from a's counts so the arrays need only b's added.
    MoneyTally both = a;
    both.games += b.games;
    both.wins += b.wins;
    both.losses += b.losses;
    both.undecided += b.undecided;
    both.points = combine_samples(a.points, b.points);
    for (int k = 0; k < MATCH_CUBE_VALUES; ++k)
        both.cubes[k] += b.cubes[k];
    for (int p = 0; p < 2; ++p) {
        both.passes[p] += b.passes[p];
        both.gammons[p] += b.gammons[p];
        both.backgammons[p] += b.backgammons[p];
    }
    return both;
}

void tally_cube_match(CubeMatchTally& tally, const CubeMatch& match, bool a_on_x) {
    ++tally.matches;
    tally.games += match.games;
    const Side a_side = a_on_x ? SIDE_X : SIDE_O;
    const bool a_won = match.decided && match.winner == a_side;
    // An undecided match counts as 0 in `won`, so it lowers A's share as a loss would, though it
    // counts apart from losses.
    add_sample(tally.won, a_won ? 1.0 : 0.0);
    if (!match.decided) {
        ++tally.undecided;
    } else {
        ++(a_won ? tally.wins : tally.losses);
    }
}

CubeMatchTally combine_cube_match_tallies(const CubeMatchTally& a, const CubeMatchTally& b) {
    CubeMatchTally both = a;
    both.matches += b.matches;
    both.wins += b.wins;
    both.losses += b.losses;
    both.undecided += b.undecided;
    both.games += b.games;
    both.won = combine_samples(a.won, b.won);
    return both;
}
