// tools/match: plays a series of games between two players and prints the
// score. A player is the built-in network ("builtin"), a network read from a
// directory holding hidden.f32 and output.f32, or the reference evaluator
// ("reference"). A network player may carry a level as a suffix ("builtin:1",
// "DIRECTORY:2"; none means 0): level 0 chooses with choose_move exactly as
// the game does, levels 1 and 2 look that many plies ahead (ai/levels); player
// A plays side X (the computer's side in the game), player B side O. The dice
// come from the game's generator, seeded with --seed, with the game's opening
// roll. --duplicate replays every game with the same dice and the sides swapped.
// --variant scalar|sse2|avx2|avx512 picks the fast evaluation path's processor
// variant (default: the best this processor has); results are the same.
// "outcome:DIR" (or "outcome:builtin") is the outcome network of DIR's
// hidden.f32 and output.f32 (ai/outcome_network.hpp), choosing by the game's
// scoring; it too may carry a level ("outcome:builtin:2"), looking ahead as the
// game's levels do, with the bear-off table in bear-offs.
//
// With the doubling cube: --money plays money games (standard scoring, a
// gammon 2 and a backgammon 3 times the cube, no Jacoby rule) and
// --match-length N plays matches to N points with the Crawford rule; --games
// then counts the games or the matches. A player handles the cube by the
// policy its name ends with: "+cube" decides by decide_cube on the outcome
// network's estimates looking the player's level ahead ("outcome:builtin:1+cube"
// looks one roll ahead for its Moves and its cube alike), "+naive" doubles at
// NAIVE_DOUBLE_AT and takes at NAIVE_TAKE_AT of the cubeless chance of winning
// at zero ply; without one it never doubles and always takes. The cube's
// estimates come from the player's own outcome network, or the built-in one
// for a player that has none (the game's network and the reference evaluator
// give no probabilities of the outcomes).

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ai/cube.hpp"
#include "ai/fast_network.hpp"
#include "ai/levels.hpp"
#include "ai/match_equity.hpp"
#include "tools/cube_play.hpp"
#include "tools/match_play.hpp"
#include "tools/outcome_files.hpp"
#include "tools/tool_options.hpp"
#include "tools/weight_files.hpp"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: match [--games N] [--seed N] [--duplicate] [--variant V]\n"
                 "             [--money | --match-length L] PLAYER_A PLAYER_B\n"
                 "PLAYER is builtin, reference, or a directory with hidden.f32 and output.f32;\n"
                 "builtin and a directory may end in :LEVEL (0, 1 or 2 plies of look-ahead,\n"
                 "0 when left out), e.g. builtin:1; or outcome:DIR (or outcome:builtin), the\n"
                 "outcome network, which may end in :LEVEL too.\n"
                 "Player A plays side X; the score is counted for player A.\n"
                 "V is a variant of the fast evaluation: scalar, sse2, avx2 or avx512.\n"
                 "--money plays money games with the doubling cube, --match-length L matches\n"
                 "to L points (1..%d) with the cube and the Crawford rule; N counts the games\n"
                 "or the matches. There a PLAYER may end in +cube (cube decisions from the\n"
                 "outcome network at the player's level) or +naive (doubles at a %.0f%% and\n"
                 "takes at a %.0f%% cubeless chance of winning); the estimates are the\n"
                 "player's outcome network's, or the built-in one's for builtin, a directory\n"
                 "and reference, which give no chances of winning. Without either a player\n"
                 "never doubles and always takes.\n",
                 MATCH_MAX_LENGTH, 100.0 * NAIVE_DOUBLE_AT, 100.0 * NAIVE_TAKE_AT);
}

// The network of a player, read through `weights`; empty for the reference
// evaluator. Sets `ok` to false when the weight files cannot be read.
NetworkOwner make_player(const std::string& name, WeightSet& weights, bool& ok) {
    if (name == "reference") return nullptr;
    if (!read_named_weights(name, weights)) {
        ok = false;
        return nullptr;
    }
    NetworkOwner network = network_from_weights(weights);
    if (network == nullptr) ok = false;
    return network;
}

void print_tally(const char* title, const MatchTally& t) {
    std::printf("%s: %ld games\n", title, t.games);
    std::printf("  player A won %ld (%.2f%% +- %.2f), %ld of them double\n", t.wins, win_percent(t),
                win_percent_error(t), t.double_wins);
    std::printf("  player B won %ld, %ld of them double\n", t.losses, t.double_losses);
    if (t.undecided != 0)
        std::printf("  undecided after %d turns: %ld\n", MATCH_TURN_LIMIT, t.undecided);
    std::printf("  points per game for player A: %+.4f +- %.4f\n", points_per_game(t),
                points_per_game_error(t));
}

// The money games' totals: points per game for player A with the standard
// error over the games, or over the duplicate pairs when `pairs` is given.
void print_money_tally(const char* title, const MoneyTally& t, const SampleTally* pairs) {
    std::printf("%s: %ld games", title, t.games);
    if (pairs != nullptr) std::printf(" (%ld duplicate pairs)", pairs->count);
    std::printf("\n");
    const SampleTally& points = pairs != nullptr ? *pairs : t.points;
    std::printf("  points per game for player A: %+.4f +- %.4f%s\n", sample_mean(points),
                sample_mean_error(points), pairs != nullptr ? " (over the pairs)" : "");
    std::printf("  player A won %ld (%.2f%%), player B won %ld\n", t.wins,
                t.games == 0 ? 0.0 : 100.0 * static_cast<double>(t.wins) / t.games, t.losses);
    if (t.undecided != 0)
        std::printf("  undecided after %d turns: %ld\n", MATCH_TURN_LIMIT, t.undecided);
    std::printf("  games by final cube:");
    const char* separator = " ";
    for (int k = 0; k < MATCH_CUBE_VALUES; ++k) {
        if (t.cubes[k] == 0) continue;
        std::printf("%s%d: %ld", separator, 1 << k, t.cubes[k]);
        separator = ", ";
    }
    std::printf("\n");
    std::printf("  doubles passed: by player A %ld, by player B %ld\n", t.passes[0], t.passes[1]);
    std::printf(
        "  gammons won: player A %ld, player B %ld; backgammons won: player A %ld, "
        "player B %ld\n",
        t.gammons[0], t.gammons[1], t.backgammons[0], t.backgammons[1]);
}

// The matches' totals: player A's share of matches won with the standard
// error over the matches, or over the duplicate pairs when `pairs` is given.
void print_cube_match_tally(const char* title, const CubeMatchTally& t, const SampleTally* pairs) {
    std::printf("%s: %ld matches", title, t.matches);
    if (pairs != nullptr) std::printf(" (%ld duplicate pairs)", pairs->count);
    std::printf("\n");
    const SampleTally& won = pairs != nullptr ? *pairs : t.won;
    std::printf("  player A won %ld (%.2f%% +- %.2f%s), player B won %ld\n", t.wins,
                100.0 * sample_mean(won), 100.0 * sample_mean_error(won),
                pairs != nullptr ? " over the pairs" : "", t.losses);
    if (t.undecided != 0)
        std::printf("  given up after %d games: %ld\n", CUBE_MATCH_GAME_LIMIT, t.undecided);
    std::printf("  games per match: %.2f\n",
                t.matches == 0 ? 0.0 : static_cast<double>(t.games) / t.matches);
}

// The kinds of series the tool plays.
enum class SeriesKind { CUBELESS, MONEY, MATCH };

}  // namespace

int main(int argc, char** argv) {
    long games = 1000;
    long seed = 1;
    bool duplicate = false;
    bool money = false;
    int match_length = 0;
    std::string variant_name;
    const ToolOption rows[] = {
        {"--games", &games, 0},  // games, or matches with --match-length
        {"--seed", &seed, 0},
        {"--duplicate", &duplicate},
        {"--variant", &variant_name},
        {"--money", &money},                                     // money games with the cube
        {"--match-length", &match_length, 1, MATCH_MAX_LENGTH},  // matches with the cube
    };
    std::vector<std::string> players;
    if (!read_tool_options(argc, argv, rows, players) || players.size() != 2 ||
        (money && match_length != 0)) {
        usage();
        return 2;
    }
    const SeriesKind kind = money               ? SeriesKind::MONEY
                            : match_length != 0 ? SeriesKind::MATCH
                                                : SeriesKind::CUBELESS;
    if (!variant_name.empty()) {
        int variant = 0;
        while (variant < FAST_VARIANT_COUNT && variant_name != fast_variant_name(variant))
            ++variant;
        if (!select_fast_variant(variant)) {
            std::fprintf(stderr, "match: no variant %s on this processor\n", variant_name.c_str());
            return 2;
        }
    }
    std::string names[2];
    int levels[2] = {0, 0};
    CubePolicy policies[2] = {CubePolicy::NONE, CubePolicy::NONE};
    // The outcome network's players, read from their files.
    static OutcomeWeights outcome_weights[2];
    const OutcomeWeights* outcomes[2] = {nullptr, nullptr};
    constexpr std::string_view OUTCOME_PREFIX = "outcome:";
    for (int p = 0; p < 2; ++p) {
        std::string player = players[p];
        policies[p] = read_cube_policy(player);
        if (policies[p] != CubePolicy::NONE && kind == SeriesKind::CUBELESS) {
            std::fprintf(stderr,
                         "match: player '%s' handles a cube: play with --money or "
                         "--match-length\n",
                         players[p].c_str());
            usage();
            return 2;
        }
        if (player.starts_with(OUTCOME_PREFIX)) {
            std::string outcome_name;
            if (!read_match_player(player.substr(OUTCOME_PREFIX.size()), outcome_name, levels[p])) {
                std::fprintf(stderr, "match: bad player '%s'\n", players[p].c_str());
                usage();
                return 2;
            }
            if (!read_named_outcome_weights(outcome_name, outcome_weights[p])) return 1;
            outcomes[p] = &outcome_weights[p];
            names[p] = "reference";  // no game network to read
            continue;
        }
        if (!read_match_player(player, names[p], levels[p])) {
            std::fprintf(stderr, "match: bad player '%s'\n", players[p].c_str());
            usage();
            return 2;
        }
    }
    bool ok = true;
    const auto weights = std::make_unique<WeightSet>();
    const NetworkOwner player_a = make_player(names[0], *weights, ok);
    const NetworkOwner player_b = make_player(names[1], *weights, ok);
    if (!ok) return 1;
    MatchPlayer match_players[2] = {{player_a.get(), levels[0], outcomes[0]},
                                    {player_b.get(), levels[1], outcomes[1]}};
    for (int p = 0; p < 2; ++p) {
        match_players[p].cube = policies[p];
        // The game's network and the reference evaluator give no chances of the
        // outcomes: their cube reads the built-in outcome network.
        match_players[p].cube_weights =
            outcomes[p] != nullptr ? outcomes[p] : &built_in_outcome_weights();
    }

    const char* variant = fast_variant_name(selected_fast_variant());
    const char* duplicated = duplicate ? ", duplicate" : "";
    if (kind == SeriesKind::CUBELESS) {
        std::printf(
            "match: player A = %s (side X), player B = %s (side O), %ld games, seed %ld%s, %s "
            "evaluation\n",
            players[0].c_str(), players[1].c_str(), games, seed, duplicated, variant);
    } else if (kind == SeriesKind::MONEY) {
        std::printf(
            "match: player A = %s (side X), player B = %s (side O), %ld money games with the "
            "cube, seed %ld%s, %s evaluation\n",
            players[0].c_str(), players[1].c_str(), games, seed, duplicated, variant);
    } else {
        std::printf(
            "match: player A = %s (side X), player B = %s (side O), %ld matches to %d points "
            "with the cube, seed %ld%s, %s evaluation\n",
            players[0].c_str(), players[1].c_str(), games, match_length, seed, duplicated, variant);
    }
    auto list = std::make_unique<MoveList>();
    auto scratch = std::make_unique<LookaheadScratch>();
    const auto start = std::chrono::steady_clock::now();
    double last_report = 0.0;
    // Whether a progress line is due: every ten seconds and at the end.
    const auto report_due = [&](long done) {
        const double seconds = seconds_since(start);
        if (seconds - last_report < 10.0 && done != games) return false;
        last_report = seconds;
        return true;
    };
    long played = duplicate ? 2 * games : games;
    if (kind == SeriesKind::CUBELESS) {
        const MatchResult match = play_level_match(
            match_players[0], match_players[1], games, seed, duplicate, *list, *scratch,
            [&](long done, const MatchResult& so_far) {
                if (!report_due(done)) return;
                // The score so far, so that a long match stopped early still tells it.
                const MatchTally both = combine_tallies(so_far.plain, so_far.swapped);
                std::fprintf(stderr,
                             "%ld / %ld games, %.0f s, %+.4f +- %.4f points per game for A\n", done,
                             games, seconds_since(start), points_per_game(both),
                             points_per_game_error(both));
            });
        print_tally("player A as side X", match.plain);
        if (duplicate) {
            print_tally("duplicates, player A as side O", match.swapped);
            print_tally("both together", combine_tallies(match.plain, match.swapped));
        }
    } else if (kind == SeriesKind::MONEY) {
        const MoneyResult result = play_money_series(
            match_players[0], match_players[1], games, seed, duplicate, *list, *scratch,
            [&](long done, const MoneyResult& so_far) {
                if (!report_due(done)) return;
                const SampleTally points = duplicate ? so_far.pairs : so_far.plain.points;
                std::fprintf(stderr, "%ld / %ld %s, %.0f s, %+.4f +- %.4f points per game for A\n",
                             done, games, duplicate ? "pairs" : "games", seconds_since(start),
                             sample_mean(points), sample_mean_error(points));
            });
        print_money_tally("player A as side X", result.plain, nullptr);
        if (duplicate) {
            print_money_tally("duplicates, player A as side O", result.swapped, nullptr);
            print_money_tally("both together", combine_money_tallies(result.plain, result.swapped),
                              &result.pairs);
        }
    } else {
        long games_played = 0;
        const CubeMatchResult result = play_cube_match_series(
            match_players[0], match_players[1], match_length, games, seed, duplicate, *list,
            *scratch, [&](const CubeState&, const CubeGame&) { ++games_played; },
            [&](long done, const CubeMatchResult& so_far) {
                if (!report_due(done)) return;
                const SampleTally won = duplicate ? so_far.pairs : so_far.plain.won;
                std::fprintf(stderr, "%ld / %ld %s, %.0f s, %.2f%% +- %.2f matches won by A\n",
                             done, games, duplicate ? "pairs" : "matches", seconds_since(start),
                             100.0 * sample_mean(won), 100.0 * sample_mean_error(won));
            });
        print_cube_match_tally("player A as side X", result.plain, nullptr);
        if (duplicate) {
            print_cube_match_tally("duplicates, player A as side O", result.swapped, nullptr);
            print_cube_match_tally("both together",
                                   combine_cube_match_tallies(result.plain, result.swapped),
                                   &result.pairs);
        }
        played = games_played;
    }
    const double seconds = seconds_since(start);
    std::printf("%ld games in %.1f s: %.1f games/s\n", played, seconds,
                static_cast<double>(played) / seconds);
    return 0;
}
