#include "ai/position_eval.hpp"

#include <algorithm>

#include "rules/board.hpp"

namespace {

// The raw encoding: unit 1 for the mover, units 2..27 for slots 0..25, then
// the two borne-off counts.
constexpr int RAW_UNIT_MOVER = 1;
constexpr int RAW_UNIT_FIRST_SLOT = 2;
constexpr int RAW_UNIT_X_OFF = 28;
constexpr int RAW_UNIT_O_OFF = 29;
constexpr int RAW_UNITS = 29;

// A finished game scores its result (+-1 single, +-2 double) times 10 times
// the float32 constant 0.9, which rounds to exactly +-9 and +-18.
constexpr float FINISHED_GAME_SCALE = 0.9f;

// The four units of n checkers of one side on a point: n >= 1, n >= 2, n >= 3,
// and half of the checkers beyond the third.
void encode_checkers(float* units, int n) {
    units[0] = n >= 1 ? 1.0f : 0.0f;
    units[1] = n >= 2 ? 1.0f : 0.0f;
    units[2] = n >= 3 ? 1.0f : 0.0f;
    units[3] = n > 3 ? static_cast<float>(n - 3) * 0.5f : 0.0f;
}

float fifteenths(int count) {
    return static_cast<float>(count / 15.0);
}

void encode_game_inputs(const Board& board, float* input, bool x_moved) {
    std::fill(input + 1, input + UNIT_X_BAR, 0.0f);
    input[x_moved ? UNIT_X_MOVED : UNIT_O_MOVED] = 1.0f;
    for (int p = FIRST_POINT; p <= LAST_POINT; ++p) {
        float* units = input + UNIT_FIRST_POINT + UNITS_PER_POINT * (p - 1);
        if (board[p] > 0) encode_checkers(units, board[p]);
        if (board[p] < 0) encode_checkers(units + UNITS_PER_SIDE, -board[p]);
    }
    input[UNIT_X_BAR] = static_cast<float>(board[X_BAR]) * 0.5f;
    input[UNIT_O_BAR] = static_cast<float>(-board[O_BAR]) * 0.5f;
    input[UNIT_X_OFF] = fifteenths(board[X_OFF]);
    input[UNIT_O_OFF] = fifteenths(-board[O_OFF]);
}

// Writes the raw units 1..min(29, input_count): a network with fewer inputs
// receives as many of them as it has.
void encode_raw_inputs(const Board& board, float* input, int input_count, bool x_moved) {
    float units[RAW_UNITS + 1];
    units[RAW_UNIT_MOVER] = x_moved ? 1.0f : -1.0f;
    for (int slot = O_BAR; slot <= X_BAR; ++slot) {
        units[RAW_UNIT_FIRST_SLOT + slot] = static_cast<float>(board[slot]);
    }
    units[RAW_UNIT_X_OFF] = fifteenths(board[X_OFF]);
    units[RAW_UNIT_O_OFF] = fifteenths(board[O_OFF]);
    const int written = std::min(input_count, RAW_UNITS);
    std::copy(units + 1, units + 1 + std::max(written, 0), input + 1);
}

}  // namespace

void encode_position(const Board& board, Network& network, bool x_moved) {
    if (network.input_count == GAME_INPUTS) {
        encode_game_inputs(board, network.input, x_moved);
    } else {
        encode_raw_inputs(board, network.input, network.input_count, x_moved);
    }
}

float evaluate_position(const Board& board, Network& network, bool x_moved) {
    const int result = game_result(board);
    if (result != 0) {
        return static_cast<float>(result * 10 * static_cast<double>(FINISHED_GAME_SCALE));
    }
    encode_position(board, network, x_moved);
    network_forward(network);
    const float* out = network.output;
    if (network.output_count == 1) return out[1];
    if (network.output_count == 4) {
        return static_cast<float>((static_cast<double>(out[3]) - out[4]) +
                                  (static_cast<double>(out[1]) - out[2]));
    }
    return static_cast<float>(static_cast<double>(out[1]) - out[2]);
}
