// The cost of the outcome network's evaluation (ai/outcome_network.hpp) by
// processor variant, "scalar", "sse2", "avx2" and "avx512" (skipped where the
// processor lacks them; all give the same bits): one position at a time, and
// batches of 16 and of 256 positions from random games. items_per_second is
// positions a second on one core.
//
// Run: build/bin/outcome_bench. On a busy machine compare within one run,
// for instance with --benchmark_repetitions=5.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ai/fast_network.hpp"
#include "ai/outcome_network.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "tools/random_positions.hpp"

namespace {

// Weights of the built-in network's shape; random ones, so that the result
// does not depend on what the weights files hold.
const OutcomeWeights& bench_weights() {
    static const std::unique_ptr<OutcomeWeights> weights = [] {
        auto w = std::make_unique<OutcomeWeights>(built_in_outcome_weights());
        seed_random_from(3);
        for (auto& row : w->layer1)
            for (float& v : row)
                v = 0.2f * random_symmetric();
        for (auto& row : w->layer2)
            for (float& v : row)
                v = 0.2f * random_symmetric();
        return w;
    }();
    return *weights;
}

// Unfinished positions from random games.
const std::vector<Board>& bench_positions() {
    static const std::vector<Board> positions = [] {
        std::vector<Board> all = random_reachable_positions(4096, 17);
        std::erase_if(all, [](const Board& b) { return game_result(b) != 0; });
        return all;
    }();
    return positions;
}

void BM_OutcomeSingle(benchmark::State& state, int variant) {
    if (!fast_variant_available(variant)) {
        state.SkipWithError("this processor lacks the variant");
        return;
    }
    const OutcomeWeights& weights = bench_weights();
    const std::vector<Board>& positions = bench_positions();
    std::size_t i = 0;
    for (auto _ : state) {
        Outcomes out;
        evaluate_outcomes_with(variant, weights, &positions[i], 1, SIDE_X, &out);
        benchmark::DoNotOptimize(out);
        i = i + 1 == positions.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_OutcomeBatch(benchmark::State& state, int variant) {
    if (!fast_variant_available(variant)) {
        state.SkipWithError("this processor lacks the variant");
        return;
    }
    const OutcomeWeights& weights = bench_weights();
    const std::vector<Board>& positions = bench_positions();
    const int batch = static_cast<int>(state.range(0));
    std::vector<Outcomes> out(batch);
    std::size_t start = 0;
    for (auto _ : state) {
        if (start + batch > positions.size()) start = 0;
        evaluate_outcomes_with(variant, weights, &positions[start], batch, SIDE_X, out.data());
        benchmark::DoNotOptimize(out.data());
        start += batch;
    }
    state.SetItemsProcessed(state.iterations() * batch);
}

BENCHMARK_CAPTURE(BM_OutcomeSingle, scalar, FAST_SCALAR);
BENCHMARK_CAPTURE(BM_OutcomeSingle, sse2, FAST_SSE2);
BENCHMARK_CAPTURE(BM_OutcomeSingle, avx2, FAST_AVX2);
BENCHMARK_CAPTURE(BM_OutcomeSingle, avx512, FAST_AVX512);
BENCHMARK_CAPTURE(BM_OutcomeBatch, scalar, FAST_SCALAR)->Arg(16)->Arg(256);
BENCHMARK_CAPTURE(BM_OutcomeBatch, sse2, FAST_SSE2)->Arg(16)->Arg(256);
BENCHMARK_CAPTURE(BM_OutcomeBatch, avx2, FAST_AVX2)->Arg(16)->Arg(256);
BENCHMARK_CAPTURE(BM_OutcomeBatch, avx512, FAST_AVX512)->Arg(16)->Arg(256);

}  // namespace
