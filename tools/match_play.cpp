/*
 * Implements the compiled parts of match play: choosers that pick a Move for each turn of
 * play_game, parsing of player names, and tallies of results with their means and standard errors.
 * play_chooser_game and play_level_game give play_game a lambda that picks the player by
 * moves.mover. tally_game fills a tally, and combine_tallies merges two before the percentages are
 * read.
 */
#include "tools/match_play.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "ai/choose.hpp"
#include "ai/levels.hpp"

int play_chooser_game(Network* x_network, Network* o_network, MoveList& list) {
    return play_game(
        [&](const Board& board, const MoveList& moves) {
            return choose_move(board, moves.count, moves.values,
                               moves.mover == SIDE_X ? x_network : o_network, 0);
        },
        list);
}

bool read_match_player(const std::string& text, std::string& name, int& level) {
    name = text;
    level = 0;
    // rfind splits at the last colon, so "a:b:2" gives name "a:b" and level 2. The suffix must be
    // a single digit within 0..HIGHEST_LEVEL, so "x:10" fails.
    const std::size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        const std::string suffix = text.substr(colon + 1);
        if (suffix.size() != 1 || suffix[0] < '0' || suffix[0] > '0' + HIGHEST_LEVEL) {
            return false;
        }
        name = text.substr(0, colon);
        level = suffix[0] - '0';
    }
    return !name.empty() && (name != "reference" || level == 0);
}

CubePolicy read_cube_policy(std::string& text) {
    constexpr std::string_view CUBEFUL_SUFFIX = "+cube";
    constexpr std::string_view NAIVE_SUFFIX = "+naive";
    // Only one suffix is removed, and "+cube" is tested first, so "a+naive+cube" gives CUBEFUL
    // with text "a+naive".
    if (text.ends_with(CUBEFUL_SUFFIX)) {
        text.resize(text.size() - CUBEFUL_SUFFIX.size());
        return CubePolicy::CUBEFUL;
    }
    if (text.ends_with(NAIVE_SUFFIX)) {
        text.resize(text.size() - NAIVE_SUFFIX.size());
        return CubePolicy::NAIVE;
    }
    return CubePolicy::NONE;
}

const MoveValue* choose_player_move(const MatchPlayer& player, const Board& board,
                                    const MoveList& moves, LookaheadScratch& scratch) {
    // The outcome network takes precedence, so `network` is not read when `outcome` is set.
    if (player.outcome != nullptr) {
        return choose_outcome_move_at_level(board, moves, *player.outcome, player.level, scratch);
    }
    if (player.network == nullptr) {
        // With no network, the reference evaluator chooses and `player.level` is not read.
        return choose_move(board, moves.count, moves.values, nullptr, 0);
    }
    return choose_move_at_level(board, moves, *player.network, player.level, scratch);
}

int play_level_game(const MatchPlayer& x, const MatchPlayer& o, MoveList& list,
                    LookaheadScratch& scratch) {
    return play_game(
        [&](const Board& board, const MoveList& moves) {
            return choose_player_move(moves.mover == SIDE_X ? x : o, board, moves, scratch);
        },
        list);
}

void tally_game(MatchTally& tally, int result) {
    ++tally.games;
    if (result > 0) ++tally.wins;
    if (result == 2) ++tally.double_wins;
    if (result < 0) ++tally.losses;
    if (result == -2) ++tally.double_losses;
    if (result == 0) ++tally.undecided;
    tally.points += result;
    // Each double result adds 4, a single one 1, an undecided game 0.
    tally.points_squared += result * result;
}

MatchTally combine_tallies(const MatchTally& a, const MatchTally& b) {
    MatchTally both = a;
    both.games += b.games;
    both.wins += b.wins;
    both.double_wins += b.double_wins;
    both.losses += b.losses;
    both.double_losses += b.double_losses;
    both.undecided += b.undecided;
    both.points += b.points;
    both.points_squared += b.points_squared;
    return both;
}

double win_percent(const MatchTally& tally) {
    return tally.games == 0 ? 0.0 : 100.0 * static_cast<double>(tally.wins) / tally.games;
}

double win_percent_error(const MatchTally& tally) {
    if (tally.games == 0) return 0.0;
    const double p = static_cast<double>(tally.wins) / tally.games;
    // The binomial standard error; for example 50 wins in 100 games gives sqrt(0.25 / 100) = 0.05,
    // shown as 5.0.
    return 100.0 * std::sqrt(p * (1.0 - p) / tally.games);
}

double points_per_game(const MatchTally& tally) {
    return tally.games == 0 ? 0.0 : tally.points / tally.games;
}

double points_per_game_error(const MatchTally& tally) {
    if (tally.games < 2) return 0.0;
    const double n = static_cast<double>(tally.games);
    const double mean = tally.points / n;
    // The sample variance from the running sums; results 1 and -1 give mean 0, variance 2 and
    // error sqrt(2 / 2) = 1. The max below clamps rounding that dips under zero.
    const double variance = (tally.points_squared - n * mean * mean) / (n - 1.0);
    return std::sqrt(std::max(variance, 0.0) / n);
}
