// Speed of generate_moves over a fixed set of positions from random games,
// both sides and all 21 rolls. The total number of Moves over the set is
// checked first: a change of that signature means the generator's behaviour
// changed, not only its speed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "rules/movegen.hpp"
#include "tests/random_positions.hpp"

namespace {

constexpr int POSITIONS = 1000;
constexpr unsigned SEED = 2026;
constexpr int CASES = POSITIONS * 2 * 21;  // positions x sides x rolls
// The total over the set, as built with the GNU standard library (the random
// games draw their dice through std::uniform_int_distribution, whose results
// other standard libraries may compute differently).
constexpr long EXPECTED_MOVES = 1199403;

const std::vector<Board>& bench_positions() {
    static const std::vector<Board> positions = random_reachable_positions(POSITIONS, SEED);
    return positions;
}

// The number of Moves generated over every position, side and roll.
long generate_over_set(const std::vector<Board>& positions) {
    static MoveValue list[MOVE_LIST_CAPACITY];
    long total = 0;
    for (const Board& board : positions) {
        for (int side : {SIDE_X, SIDE_O}) {
            for (int die1 = 1; die1 <= 6; ++die1) {
                for (int die2 = 1; die2 <= die1; ++die2) {
                    total += generate_moves(board, die1, die2, side, list);
                }
            }
        }
    }
    return total;
}

void BM_GenerateMovesOverRandomPositions(benchmark::State& state) {
    const std::vector<Board>& positions = bench_positions();
    const long total = generate_over_set(positions);
    std::printf("generate_moves signature: %d cases, %ld Moves\n", CASES, total);
    if (total != EXPECTED_MOVES) {
        state.SkipWithError("the total number of Moves over the set has changed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(generate_over_set(positions));
    }
    state.SetItemsProcessed(state.iterations() * CASES);
    state.counters["moves"] = static_cast<double>(total);
}
BENCHMARK(BM_GenerateMovesOverRandomPositions)->Unit(benchmark::kMillisecond);

}  // namespace
