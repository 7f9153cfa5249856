// The cost of scoring positions and of choosing the computer's Move.
//
// Run: build/bin/eval_bench. "per_candidate" is the time for one candidate
// Move (copy, apply, evaluate) within a choice.
#include <benchmark/benchmark.h>

#include <array>

#include "ai/choose.hpp"
#include "ai/network.hpp"
#include "ai/position_eval.hpp"
#include "ai/reference_eval.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"

namespace {

// The game's network, built the way the game builds it.
Network* game_network() {
    random_state = 1;
    Network* network = network_create_random(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS, 0.5f);
    network_load_trained(*network);
    return network;
}

// The opening position after X has played 13/7 and O has answered 1/5.
Board middle_game() {
    Board board = opening_position();
    const MoveValue x_move[] = {13, 7, MOVE_END};
    const MoveValue o_move[] = {1, 5, MOVE_END};
    apply_move(board, x_move);
    apply_move(board, o_move);
    return board;
}

void BM_EvaluatePosition(benchmark::State& state) {
    Network* network = game_network();
    const Board board = middle_game();
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate_position(board, *network, true));
    }
    state.SetItemsProcessed(state.iterations());
    network_destroy(network);
}
BENCHMARK(BM_EvaluatePosition);

void BM_ReferenceEvaluate(benchmark::State& state) {
    const Board board = middle_game();
    for (auto _ : state) {
        benchmark::DoNotOptimize(reference_evaluate(board, true));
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
void choose_for_roll(benchmark::State& state, const Board& board, int die1, int die2,
                     int expected_count) {
    Network* network = game_network();
    static std::array<MoveValue, MOVE_LIST_CAPACITY> moves;
    const int count = generate_moves(board, die1, die2, SIDE_X, moves);
    if (expected_count != 0 && count != expected_count) {
        state.SkipWithError("unexpected number of Moves");
        network_destroy(network);
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(choose_move(board, count, moves, network, 0));
    }
    state.counters["moves"] = count;
    state.counters["per_candidate"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    network_destroy(network);
}

void BM_ChooseMoveOpening64(benchmark::State& state) {
    choose_for_roll(state, opening_position(), 6, 4, 0);
}
BENCHMARK(BM_ChooseMoveOpening64)->Unit(benchmark::kMicrosecond);

void BM_ChooseMoveMiddleGame33(benchmark::State& state) {
    choose_for_roll(state, middle_game(), 3, 3, 0);
}
BENCHMARK(BM_ChooseMoveMiddleGame33)->Unit(benchmark::kMicrosecond);

void BM_ChooseMoveLargestList(benchmark::State& state) {
    choose_for_roll(state, largest_list_position(), 1, 1, 1899);
}
BENCHMARK(BM_ChooseMoveLargestList)->Unit(benchmark::kMillisecond);

}  // namespace
