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

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ai/fast_network.hpp"
#include "ai/levels.hpp"
#include "tools/match_play.hpp"
#include "tools/outcome_files.hpp"
#include "tools/tool_options.hpp"
#include "tools/weight_files.hpp"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: match [--games N] [--seed N] [--duplicate] [--variant V] PLAYER_A "
                 "PLAYER_B\n"
                 "PLAYER is builtin, reference, or a directory with hidden.f32 and output.f32;\n"
                 "builtin and a directory may end in :LEVEL (0, 1 or 2 plies of look-ahead,\n"
                 "0 when left out), e.g. builtin:1; or outcome:DIR (or outcome:builtin), the\n"
                 "outcome network, which may end in :LEVEL too.\n"
                 "Player A plays side X; the score is counted for player A.\n"
                 "V is a variant of the fast evaluation: scalar, sse2, avx2 or avx512.\n");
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

}  // namespace

int main(int argc, char** argv) {
    long games = 1000;
    long seed = 1;
    bool duplicate = false;
    std::string variant_name;
    const ToolOption rows[] = {
        {"--games", &games, 0},
        {"--seed", &seed, 0},
        {"--duplicate", &duplicate},
        {"--variant", &variant_name},
    };
    std::vector<std::string> players;
    if (!read_tool_options(argc, argv, rows, players) || players.size() != 2) {
        usage();
        return 2;
    }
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
    // The outcome network's players, read from their files.
    static OutcomeWeights outcome_weights[2];
    const OutcomeWeights* outcomes[2] = {nullptr, nullptr};
    constexpr std::string_view OUTCOME_PREFIX = "outcome:";
    for (int p = 0; p < 2; ++p) {
        if (players[p].starts_with(OUTCOME_PREFIX)) {
            std::string outcome_name;
            if (!read_match_player(players[p].substr(OUTCOME_PREFIX.size()), outcome_name,
                                   levels[p])) {
                std::fprintf(stderr, "match: bad player '%s'\n", players[p].c_str());
                usage();
                return 2;
            }
            if (!read_named_outcome_weights(outcome_name, outcome_weights[p])) return 1;
            outcomes[p] = &outcome_weights[p];
            names[p] = "reference";  // no game network to read
            continue;
        }
        if (!read_match_player(players[p], names[p], levels[p])) {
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

    std::printf(
        "match: player A = %s (side X), player B = %s (side O), %ld games, seed %ld%s, %s "
        "evaluation\n",
        players[0].c_str(), players[1].c_str(), games, seed, duplicate ? ", duplicate" : "",
        fast_variant_name(selected_fast_variant()));
    auto list = std::make_unique<MoveList>();
    auto scratch = std::make_unique<LookaheadScratch>();
    const auto start = std::chrono::steady_clock::now();
    double last_report = 0.0;
    const MatchResult match = play_level_match(
        {player_a.get(), levels[0], outcomes[0]}, {player_b.get(), levels[1], outcomes[1]}, games,
        seed, duplicate, *list, *scratch, [&](long done, const MatchResult& so_far) {
            const double seconds = seconds_since(start);
            if (seconds - last_report < 10.0 && done != games) return;
            last_report = seconds;
            // The score so far, so that a long match stopped early still tells it.
            const MatchTally both = combine_tallies(so_far.plain, so_far.swapped);
            std::fprintf(stderr, "%ld / %ld games, %.0f s, %+.4f +- %.4f points per game for A\n",
                         done, games, seconds, points_per_game(both), points_per_game_error(both));
        });
    const double seconds = seconds_since(start);

    print_tally("player A as side X", match.plain);
    if (duplicate) {
        print_tally("duplicates, player A as side O", match.swapped);
        print_tally("both together", combine_tallies(match.plain, match.swapped));
    }
    const long played = duplicate ? 2 * games : games;
    std::printf("%ld games in %.1f s: %.1f games/s\n", played, seconds,
                static_cast<double>(played) / seconds);
    return 0;
}
