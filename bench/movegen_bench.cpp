// Speed of generate_moves over the committed positions of the move-generation
// regression (tests/movegen_positions.txt: contact, race, bear-off and bar
// positions, the fullest lists known and 1,000 positions from random games),
// both sides and all 21 rolls. The total number of Moves and the checksum of
// the lists are checked first: a change of that signature means the
// generator's behaviour changed, not only its speed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "rules/movegen.hpp"
#include "tools/movegen_positions.hpp"

namespace {

// The number of Moves generated over every position, side and roll, into `list`.
long generate_over_set(const std::vector<Board>& positions, std::span<MoveValue> list) {
    long total = 0;
    for (const Board& board : positions) {
        for (Side side : {SIDE_X, SIDE_O}) {
            for (int die1 = 1; die1 <= HIGHEST_DIE; ++die1) {
                for (int die2 = 1; die2 <= die1; ++die2) {
                    total += generate_moves(board, die1, die2, side, list);
                }
            }
        }
    }
    return total;
}

void BM_GenerateMovesOverTheCommittedPositions(benchmark::State& state) {
    std::vector<Board> positions;
    std::string error;
    if (!read_positions(MOVEGEN_POSITIONS_FILE, positions, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<MoveValue> list(MOVE_LIST_CAPACITY);
    const MovegenTotals totals = generate_over_positions(positions, list);
    std::printf("generate_moves signature: %zu positions, %ld cases, %ld Moves, checksum %016llx\n",
                positions.size(), totals.cases, totals.moves,
                static_cast<unsigned long long>(totals.checksum));
    if (totals.moves != MOVEGEN_POSITIONS_MOVES || totals.checksum != MOVEGEN_POSITIONS_CHECKSUM) {
        state.SkipWithError("the Moves generated over the positions have changed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(generate_over_set(positions, list));
    }
    state.SetItemsProcessed(state.iterations() * totals.cases);
    state.counters["moves"] = static_cast<double>(totals.moves);
}
BENCHMARK(BM_GenerateMovesOverTheCommittedPositions)->Unit(benchmark::kMillisecond);

}  // namespace
