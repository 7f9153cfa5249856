// The time the computer takes for one decision at each level, over the
// decisions of real games: the median, the 99th percentile and the maximum,
// in one run with level 0 so that the ratios hold on any machine. Each set is
// timed three ways: as the game chooses (choose_move_at_level, each level with
// its LEVEL_NETWORK), and with the game's network and the outcome network at
// every level, so that the two can be compared at the same depth.
//
// Run: build/bin/levels_bench. Each decision benchmark times every decision once and
// reports, in milliseconds of the thread's processor time (wall time is worse
// only when other programs share the processor): median_ms, p99_ms, max_ms,
// and at_max_moves, the number of candidates of the slowest decision. A
// second set times the decisions with the longest move lists (doubles in
// contact, hundreds of candidates).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <memory>
#include <vector>

#include "ai/bearoff.hpp"
#include "ai/levels.hpp"
#include "ai/network.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "tools/match_play.hpp"

namespace {

// One decision of a game: the position, the roll and the side to move.
struct Decision {
    Board board;
    int die1;
    int die2;
    Side side;
    int count;  // the number of candidate Moves
};

// The game's network, built the way the game builds it.
NetworkOwner game_network() {
    random_state = 1;
    return create_game_network();
}

constexpr int GAMES = 12;
constexpr std::int64_t FIRST_SEED = 20261213;

// Every decision with more than one candidate of GAMES games that the network
// plays against itself at level 0, from fixed seeds.
std::vector<Decision> real_decisions() {
    std::vector<Decision> found;
    const NetworkOwner network = game_network();
    auto list = std::make_unique<MoveList>();
    for (int game = 0; game < GAMES; ++game) {
        seed_random_from(FIRST_SEED + game);
        play_game(
            [&](const Board& board, const MoveList& moves, int die1, int die2) {
                if (moves.count > 1) found.push_back({board, die1, die2, moves.mover, moves.count});
                return choose_move(board, moves.count, moves.values, network.get(), 0);
            },
            *list);
    }
    return found;
}

// The decisions with the longest move lists among the real ones.
std::vector<Decision> longest_decisions() {
    std::vector<Decision> all = real_decisions();
    std::stable_sort(all.begin(), all.end(),
                     [](const Decision& a, const Decision& b) { return a.count > b.count; });
    all.resize(std::min<std::size_t>(all.size(), 20));
    return all;
}

double thread_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Who chooses: the game's levels as they are, or one network at every level.
enum class Chooser { LEVELS, GAME_NETWORK, OUTCOME_NETWORK };

// The Move that `chooser` picks at `level` (the bear-off table in bear-offs
// above level 0 for every chooser).
const MoveValue* choose_with(Chooser chooser, const Board& board, const MoveList& moves,
                             Network& network, int level, LookaheadScratch& scratch) {
    switch (chooser) {
        case Chooser::GAME_NETWORK:
            if (level > LOWEST_LEVEL) {
                BearOffEvaluator evaluator{{network}, bear_off_table()};
                return choose_move_looking_ahead(board, moves, evaluator, level, scratch);
            }
            break;
        case Chooser::OUTCOME_NETWORK:
            return choose_outcome_move_at_level(board, moves, built_in_outcome_weights(), level,
                                                scratch);
        case Chooser::LEVELS:
            break;
    }
    return choose_move_at_level(board, moves, network, level, scratch);
}

// Times one decision at level state.range(0) by `chooser` for every decision
// of the set that `decision_set` gathers (untimed).
void time_decisions(benchmark::State& state, std::vector<Decision> (*decision_set)(),
                    Chooser chooser) {
    const int level = static_cast<int>(state.range(0));
    const std::vector<Decision> decisions = decision_set();
    const NetworkOwner network = game_network();
    auto scratch = std::make_unique<LookaheadScratch>();
    auto list = std::make_unique<MoveList>();
    // The levels above 0 build the bear-off table once, before the first
    // decision is timed (BM_BuildBearOffTable times that).
    if (level > LOWEST_LEVEL) benchmark::DoNotOptimize(&bear_off_table());
    benchmark::DoNotOptimize(&built_in_outcome_weights());
    std::vector<double> times;
    int at_max_moves = 0;
    double slowest = -1.0;
    for (auto _ : state) {
        times.clear();
        for (const Decision& d : decisions) {
            const int count = generate_moves(d.board, d.die1, d.die2, d.side, *list);
            const double start = thread_seconds();
            benchmark::DoNotOptimize(
                choose_with(chooser, d.board, *list, *network, level, *scratch));
            const double seconds = thread_seconds() - start;
            times.push_back(seconds);
            if (seconds > slowest) {
                slowest = seconds;
                at_max_moves = count;
            }
        }
    }
    std::sort(times.begin(), times.end());
    const auto at = [&](double fraction) {
        return 1e3 *
               times[static_cast<std::size_t>(fraction * static_cast<double>(times.size() - 1))];
    };
    state.counters["decisions"] = static_cast<double>(times.size());
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = 1e3 * times.back();
    state.counters["at_max_moves"] = at_max_moves;
}

// Building the bear-off table, which the levels above 0 and the coach do
// once, when they first need it.
void BM_BuildBearOffTable(benchmark::State& state) {
    auto table = std::make_unique<BearOffTable>();
    for (auto _ : state) {
        build_bear_off_table(*table);
        benchmark::DoNotOptimize(table->all_off.data());
    }
}
BENCHMARK(BM_BuildBearOffTable)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The two sets and the three choosers, each timed at every level under its
// own name.
struct DecisionSet {
    const char* name;
    std::vector<Decision> (*gather)();
    Chooser chooser;
};
constexpr DecisionSet DECISION_SETS[] = {
    {"BM_DecisionAtLevel", real_decisions, Chooser::LEVELS},
    {"BM_LongestListsAtLevel", longest_decisions, Chooser::LEVELS},
    {"BM_GameNetworkDecisionAtLevel", real_decisions, Chooser::GAME_NETWORK},
    {"BM_GameNetworkLongestListsAtLevel", longest_decisions, Chooser::GAME_NETWORK},
    {"BM_OutcomeNetworkDecisionAtLevel", real_decisions, Chooser::OUTCOME_NETWORK},
    {"BM_OutcomeNetworkLongestListsAtLevel", longest_decisions, Chooser::OUTCOME_NETWORK},
};

[[maybe_unused]] const bool REGISTERED = [] {
    for (const DecisionSet& set : DECISION_SETS) {
        benchmark::RegisterBenchmark(set.name, time_decisions, set.gather, set.chooser)
            ->DenseRange(0, HIGHEST_LEVEL)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
