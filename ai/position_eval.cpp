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

float fifteenths(int count) {
    return static_cast<float>(count / 15.0);
}

// The non-zero units of n >= 1 checkers of one side on a point, starting at
// unit `base`: n >= 1, n >= 2, n >= 3, and half of the checkers beyond the third.
int encode_checkers(int base, int n, InputUnit* units) {
    int written = 0;
    units[written++] = {base, 1.0f};
    if (n >= 2) units[written++] = {base + 1, 1.0f};
    if (n >= 3) units[written++] = {base + 2, 1.0f};
    if (n > 3) units[written++] = {base + 3, static_cast<float>(n - 3) * 0.5f};
    return written;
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

int encode_slot(const Board& board, int slot, InputUnit* units) {
    const int count = board[slot];
    if (count == 0) return 0;
    if (slot >= FIRST_POINT && slot <= LAST_POINT) {
        const int base = UNIT_FIRST_POINT + UNITS_PER_POINT * (slot - 1);
        return count > 0 ? encode_checkers(base, count, units)
                         : encode_checkers(base + UNITS_PER_SIDE, -count, units);
    }
    switch (slot) {
        case X_BAR:
            units[0] = {UNIT_X_BAR, static_cast<float>(count) * 0.5f};
            break;
        case O_BAR:
            units[0] = {UNIT_O_BAR, static_cast<float>(-count) * 0.5f};
            break;
        case X_OFF:
            units[0] = {UNIT_X_OFF, fifteenths(count)};
            break;
        default:
            units[0] = {UNIT_O_OFF, fifteenths(-count)};
            break;
    }
    return 1;
}

void encode_inputs(const Board& board, bool x_moved, float* input) {
    std::fill(input + 1, input + GAME_INPUTS + 1, 0.0f);
    input[x_moved ? UNIT_X_MOVED : UNIT_O_MOVED] = 1.0f;
    InputUnit units[MAX_SLOT_UNITS];
    for (int slot = O_BAR; slot <= O_OFF; ++slot) {
        const int count = encode_slot(board, slot, units);
        for (int u = 0; u < count; ++u)
            input[units[u].index] = units[u].value;
    }
}

void encode_position(const Board& board, Network& network, bool x_moved) {
    if (network.input_count == GAME_INPUTS) {
        encode_inputs(board, x_moved, network.input);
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
