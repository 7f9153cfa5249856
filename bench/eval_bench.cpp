// The cost of scoring positions and of choosing the computer's Move, by
// evaluation path: "plain" is the network's definition (every input, in
// order; what an unprepared network takes), and "scalar", "sse2", "avx2",
// "avx512" the fast path's variants (skipped where the processor lacks
// them). All give the same bits.
//
// Run: build/bin/eval_bench. On a busy machine compare the paths within one
// run, for instance with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true. "per_candidate" is the time
// for one candidate Move (copy, apply, evaluate) within a choice.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "ai/choose.hpp"
#include "ai/fast_network.hpp"
#include "ai/network.hpp"
#include "ai/position_eval.hpp"
#include "ai/reference_eval.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "tools/random_positions.hpp"

namespace {

// The evaluation path of the definition, besides the fast variants
// FAST_SCALAR.. FAST_AVX512.
constexpr int PATH_PLAIN = -1;

// The game's network, built the way the game builds it, set up for `path`:
// prepared and the variant selected, or unprepared. Null (and the benchmark
// skipped) when the processor lacks the variant.
NetworkOwner network_for(benchmark::State& state, int path) {
    if (path >= 0 && !select_fast_variant(path)) {
        state.SkipWithError("this processor lacks the variant");
        return nullptr;
    }
    random_state = 1;
    NetworkOwner network = create_game_network();
    if (path < 0) {
        // Without its regrouped weights the network takes the definition.
        NetworkOwner plain{network_create(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS)};
        std::copy_n(network->layer1_weights, (GAME_HIDDEN + 1) * (GAME_INPUTS + 1),
                    plain->layer1_weights);
        std::copy_n(network->layer2_weights, (GAME_OUTPUTS + 1) * (GAME_HIDDEN + 1),
                    plain->layer2_weights);
        return plain;
    }
    return network;
}

float evaluate_by(int path, const Board& board, Network& network, Side moved) {
    return path == PATH_PLAIN ? evaluate_position_plain(board, network, moved)
                              : evaluate_position(board, network, moved);
}

// The opening position after X has played 13/7 and O has answered 1/5.
Board middle_game() {
    Board board = opening_position();
    const MoveValue x_move[] = {13, 7, MOVE_END};
    const MoveValue o_move[] = {1, 5, MOVE_END};
    apply_move(board, x_move, SIDE_X);
    apply_move(board, o_move, SIDE_O);
    return board;
}

void BM_EvaluatePosition(benchmark::State& state, int path) {
    const NetworkOwner network = network_for(state, path);
    if (network == nullptr) return;
    const Board board = middle_game();
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate_by(path, board, *network, SIDE_X));
    }
    state.SetItemsProcessed(state.iterations());
}

// 4,096 positions from random games, one after the other: no two alike, as
// in a game or a look-ahead.
void BM_EvaluateVariedPositions(benchmark::State& state, int path) {
    const NetworkOwner network = network_for(state, path);
    if (network == nullptr) return;
    const std::vector<Board> boards = random_reachable_positions(4096, 11);
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            evaluate_by(path, boards[k], *network, (k & 1) != 0 ? SIDE_X : SIDE_O));
        k = (k + 1) % boards.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// The same positions in batches of 16 through evaluate_positions.
void BM_EvaluatePositionBatches(benchmark::State& state, int path) {
    const NetworkOwner network = network_for(state, path);
    if (network == nullptr) return;
    constexpr int BATCH = 16;
    const std::vector<Board> boards = random_reachable_positions(4096, 11);
    float scores[BATCH];
    std::size_t k = 0;
    for (auto _ : state) {
        evaluate_positions(&boards[k], BATCH, *network, SIDE_X, scores);
        benchmark::DoNotOptimize(scores);
        k = (k + BATCH) % boards.size();
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
}

// The sigmoid of 48 hidden sums, as one position needs: the library's exp
// (path "plain") or a fast variant's vector exponential.
void BM_Sigmoid48(benchmark::State& state, int path) {
    if (path >= 0 && !fast_variant_available(path)) {
        state.SkipWithError("this processor lacks the variant");
        return;
    }
    constexpr int LANES = 48;
    float x[LANES], y[LANES];
    for (int k = 0; k < LANES; ++k)
        x[k] = static_cast<float>(k - 24) * 0.37f;
    for (auto _ : state) {
        if (path >= 0) {
            fast_sigmoid_many(path, x, y, LANES);
        } else {
            for (int k = 0; k < LANES; ++k)
                y[k] = sigmoid(x[k]);
        }
        benchmark::DoNotOptimize(y);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * LANES);
}

void BM_ReferenceEvaluate(benchmark::State& state) {
    const Board board = middle_game();
    for (auto _ : state) {
        benchmark::DoNotOptimize(reference_evaluate(board, SIDE_X));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReferenceEvaluate);

// X with one checker on each of 15 points and all of O's checkers on point 1:
// the roll 1-1 gives a list of 1,899 Moves.
Board largest_list_position() {
    Board board{};
    for (int point : {3, 4, 5, 7, 8, 9, 10, 11, 13, 14, 15, 18, 22, 23, 24})
        board[point] = 1;
    board[1] = -15;
    return board;
}

// Chooses X's Move for the roll on the board, with the game's network.
void choose_for_roll(benchmark::State& state, int path, const Board& board, int die1, int die2,
                     int expected_count) {
    const NetworkOwner network = network_for(state, path);
    if (network == nullptr) return;
    std::vector<MoveValue> moves(MOVE_LIST_CAPACITY);
    const int count = generate_moves(board, die1, die2, SIDE_X, moves);
    if (expected_count != 0 && count != expected_count) {
        state.SkipWithError("unexpected number of Moves");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(choose_move(board, count, moves, network.get(), 0));
    }
    state.counters["moves"] = count;
    state.counters["per_candidate"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_ChooseMoveOpening64(benchmark::State& state, int path) {
    choose_for_roll(state, path, opening_position(), 6, 4, 0);
}

void BM_ChooseMoveMiddleGame33(benchmark::State& state, int path) {
    choose_for_roll(state, path, middle_game(), 3, 3, 0);
}

void BM_ChooseMoveLargestList(benchmark::State& state, int path) {
    choose_for_roll(state, path, largest_list_position(), 1, 1, 1899);
}

// Each benchmark once for every path.
#define FOR_EVERY_PATH(bench, ...)                                  \
    BENCHMARK_CAPTURE(bench, plain, PATH_PLAIN) __VA_ARGS__;        \
    BENCHMARK_CAPTURE(bench, fast_scalar, FAST_SCALAR) __VA_ARGS__; \
    BENCHMARK_CAPTURE(bench, fast_sse2, FAST_SSE2) __VA_ARGS__;     \
    BENCHMARK_CAPTURE(bench, fast_avx2, FAST_AVX2) __VA_ARGS__;     \
    BENCHMARK_CAPTURE(bench, fast_avx512, FAST_AVX512) __VA_ARGS__

FOR_EVERY_PATH(BM_Sigmoid48);
FOR_EVERY_PATH(BM_EvaluatePosition);
FOR_EVERY_PATH(BM_EvaluateVariedPositions);
FOR_EVERY_PATH(BM_EvaluatePositionBatches);
FOR_EVERY_PATH(BM_ChooseMoveOpening64, ->Unit(benchmark::kMicrosecond));
FOR_EVERY_PATH(BM_ChooseMoveMiddleGame33, ->Unit(benchmark::kMicrosecond));
FOR_EVERY_PATH(BM_ChooseMoveLargestList, ->Unit(benchmark::kMillisecond));

}  // namespace
