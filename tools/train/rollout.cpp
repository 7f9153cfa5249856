#include "tools/train/rollout.hpp"

#include "ai/lookahead.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "tools/train/bearoff.hpp"

namespace train {
namespace {

// A seed for the game's generator from a 64-bit value, well mixed so that
// neighbouring games' dice streams are unrelated (the generator's own seeds
// s and s + 1 give nearly the same dice for many rolls).
std::int32_t mixed_seed(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    value ^= value >> 31;
    // 1 .. 2^31 - 2, the generator's range.
    return static_cast<std::int32_t>(1 + value % 2147483646ull);
}

// One game played on from `board` (side X just moved when x_moved), its
// first roll given; the value where it stops.
float play_on(const NetEvaluator& evaluator, Board board, bool x_moved, int die1, int die2,
              int depth, std::span<MoveValue> list) {
    for (int move = 0; move < depth; ++move) {
        if (evaluator.table != nullptr && both_sides_home(board)) break;
        if (move > 0) roll_dice(die1, die2);
        const bool x_moves = !x_moved;
        const int count = generate_moves(board, die1, die2, x_moves ? SIDE_X : SIDE_O, list);
        if (count > 0) {
            const Choice choice =
                choose_zero_ply(evaluator.net, board, x_moves, count, list, false);
            board = choice.after;
            const int result = game_result(board);
            if (result != 0) return finished_value(result);
        }
        x_moved = x_moves;
    }
    return evaluator.position(board, x_moved ? SIDE_X : SIDE_O);
}

}  // namespace

float rollout_value(const NetEvaluator& evaluator, const Board& after, bool x_moved,
                    const RolloutSettings& settings, std::uint64_t dice_seed,
                    std::span<MoveValue> list) {
    const int result = game_result(after);
    if (result != 0) return finished_value(result);
    const std::int32_t saved_state = random_state;
    double total = 0.0;
    for (int game = 0; game < settings.games; ++game) {
        random_state = mixed_seed(dice_seed * 1000003ull + static_cast<std::uint64_t>(game));
        const int first = game % 36;
        total +=
            play_on(evaluator, after, x_moved, first / 6 + 1, first % 6 + 1, settings.depth, list);
    }
    random_state = saved_state;
    return static_cast<float>(total / settings.games);
}

}  // namespace train
