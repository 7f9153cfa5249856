// Speed of the coach's move facts: count_shots (36 move generations) over the
// committed positions of the move-generation regression, against each side.
// The total of the shots is printed first as a signature: a change of it means
// the counts changed, not only their speed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ai/move_facts.hpp"
#include "tools/movegen_positions.hpp"

namespace {

// The shots against both sides over every position, summed.
long shots_over_set(const std::vector<Board>& positions, MoveFactsScratch& scratch) {
    long total = 0;
    for (const Board& board : positions) {
        for (const Side side : {SIDE_X, SIDE_O})
            total += count_shots(board, side, scratch).total;
    }
    return total;
}

void BM_CountShotsOverTheCommittedPositions(benchmark::State& state) {
    std::vector<Board> positions;
    std::string error;
    if (!read_positions(MOVEGEN_POSITIONS_FILE, positions, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto scratch = std::make_unique<MoveFactsScratch>();
    std::printf("count_shots signature: %zu positions, %ld shots in all\n", positions.size(),
                shots_over_set(positions, *scratch));
    for (auto _ : state) {
        benchmark::DoNotOptimize(shots_over_set(positions, *scratch));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(2 * positions.size()));
}
BENCHMARK(BM_CountShotsOverTheCommittedPositions)->Unit(benchmark::kMillisecond);

}  // namespace
