#include "ai/position_eval.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "ai/fast_kernel.hpp"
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

// ---- The rules of the encoding, used by every encoder below ----

// The four units of n checkers of one side on a point: n >= 1, n >= 2, n >= 3,
// and half of the checkers beyond the third. Only the first min(n, 4) can be
// non-zero; `kept` says how many.
struct PointUnitValues {
    float value[UNITS_PER_SIDE];
    int kept;
};
constexpr PointUnitValues point_unit_values(int n) {
    return {{1.0f, 1.0f, 1.0f, static_cast<float>(n - 3) * 0.5f}, std::min(n, UNITS_PER_SIDE)};
}
constexpr std::array<PointUnitValues, CHECKERS_PER_SIDE + 1> POINT_UNIT_VALUES = [] {
    std::array<PointUnitValues, CHECKERS_PER_SIDE + 1> table{};
    for (int n = 0; n <= CHECKERS_PER_SIDE; ++n)
        table[n] = point_unit_values(n);
    return table;
}();

// The units of n >= 0 checkers of one side on a point (more than fifteen only
// on a made-up board).
PointUnitValues point_units(int n) {
    return n <= CHECKERS_PER_SIDE ? POINT_UNIT_VALUES[n] : point_unit_values(n);
}

// The unit of a side's checkers on the bar (half their number) and of its
// borne-off checkers (their number in fifteenths), from the slot's count.
float bar_unit_value(int checkers) {
    return static_cast<float>(checkers) * 0.5f;
}
float fifteenths(int count) {
    return static_cast<float>(count / 15.0);
}

// Writes the raw units 1..min(29, input_count): a network with fewer inputs
// receives as many of them as it has.
void encode_raw_inputs(const Board& board, float* input, int input_count, Side moved) {
    float units[RAW_UNITS + 1];
    units[RAW_UNIT_MOVER] = moved == SIDE_X ? 1.0f : -1.0f;
    for (int slot = O_BAR; slot <= X_BAR; ++slot) {
        units[RAW_UNIT_FIRST_SLOT + slot] = static_cast<float>(board[slot]);
    }
    units[RAW_UNIT_X_OFF] = fifteenths(board[X_OFF]);
    units[RAW_UNIT_O_OFF] = fifteenths(board[O_OFF]);
    const int written = std::min(input_count, RAW_UNITS);
    std::copy(units + 1, units + 1 + std::max(written, 0), input + 1);
}

// ---- The encoding as a list of non-zero units, for the fast path ----

// The four unit numbers of each point's X checkers and of its O checkers.
struct PointUnitNumbers {
    std::uint16_t unit[2][UNITS_PER_SIDE];  // [0]: side X, [1]: side O
};
constexpr std::array<PointUnitNumbers, LAST_POINT + 1> POINT_UNIT_NUMBERS = [] {
    std::array<PointUnitNumbers, LAST_POINT + 1> table{};
    for (int p = FIRST_POINT; p <= LAST_POINT; ++p) {
        for (int side = 0; side < 2; ++side) {
            for (int u = 0; u < UNITS_PER_SIDE; ++u) {
                table[p].unit[side][u] = static_cast<std::uint16_t>(
                    UNIT_FIRST_POINT + UNITS_PER_POINT * (p - 1) + UNITS_PER_SIDE * side + u);
            }
        }
    }
    return table;
}();

// The game encoding's non-zero units of `board` in unit order, as
// encode_inputs writes them, after the bias unit. Each point writes all
// four units of its side and keeps as many as are non-zero: no branch on the
// count, which varies from position to position; the list's spare room takes
// the writes that are not kept.
void encode_fast_inputs(const Board& board, Side moved, FastInputs& inputs) {
    int n = 0;
    const auto add = [&](int unit, float value) {
        inputs.unit[n] = static_cast<std::uint16_t>(unit);
        inputs.value[n] = value;
        ++n;
    };
    add(0, 1.0f);
    add(moved == SIDE_X ? UNIT_X_MOVED : UNIT_O_MOVED, 1.0f);
    for (int p = FIRST_POINT; p <= LAST_POINT; ++p) {
        const int count = board[p];
        const int checkers = count >= 0 ? count : -count;
        std::memcpy(&inputs.unit[n], POINT_UNIT_NUMBERS[p].unit[count >= 0 ? 0 : 1],
                    sizeof(std::uint16_t) * UNITS_PER_SIDE);
        const PointUnitValues values = point_units(checkers);
        std::memcpy(&inputs.value[n], values.value, sizeof values.value);
        n += values.kept;
    }
    if (board[X_BAR] != 0) add(UNIT_X_BAR, bar_unit_value(board[X_BAR]));
    if (board[O_BAR] != 0) add(UNIT_O_BAR, bar_unit_value(-board[O_BAR]));
    if (board[X_OFF] != 0) add(UNIT_X_OFF, fifteenths(board[X_OFF]));
    if (board[O_OFF] != 0) add(UNIT_O_OFF, fifteenths(-board[O_OFF]));
    inputs.count = n;
}

// The score from two outputs: output 1 - output 2 in double, rounded to float32.
float output_difference(float output1, float output2) {
    return static_cast<float>(static_cast<double>(output1) - output2);
}

// The score from the network's output units, by their count.
float score_outputs(const Network& network) {
    const float* out = network.output;
    if (network.output_count == 1) return out[1];
    if (network.output_count == 4) {
        return static_cast<float>((static_cast<double>(out[3]) - out[4]) +
                                  (static_cast<double>(out[1]) - out[2]));
    }
    return output_difference(out[1], out[2]);
}

}  // namespace

float finished_game_score(int result) {
    return static_cast<float>(result * 10 * static_cast<double>(FINISHED_GAME_SCALE));
}

int encode_slot(const Board& board, int slot, InputUnit* units) {
    const int count = board[slot];
    if (count == 0) return 0;
    if (slot >= FIRST_POINT && slot <= LAST_POINT) {
        const int base =
            UNIT_FIRST_POINT + UNITS_PER_POINT * (slot - 1) + (count > 0 ? 0 : UNITS_PER_SIDE);
        const PointUnitValues values = point_units(count > 0 ? count : -count);
        for (int u = 0; u < values.kept; ++u)
            units[u] = {base + u, values.value[u]};
        return values.kept;
    }
    switch (slot) {
        case X_BAR:
            units[0] = {UNIT_X_BAR, bar_unit_value(count)};
            break;
        case O_BAR:
            units[0] = {UNIT_O_BAR, bar_unit_value(-count)};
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

void encode_inputs(const Board& board, Side moved, float* input) {
    std::fill(input + 1, input + GAME_INPUTS + 1, 0.0f);
    input[moved == SIDE_X ? UNIT_X_MOVED : UNIT_O_MOVED] = 1.0f;
    InputUnit units[MAX_SLOT_UNITS];
    for (int slot = O_BAR; slot <= O_OFF; ++slot) {
        const int count = encode_slot(board, slot, units);
        for (int u = 0; u < count; ++u)
            input[units[u].index] = units[u].value;
    }
}

void encode_position(const Board& board, Network& network, Side moved) {
    if (network.input_count == GAME_INPUTS) {
        encode_inputs(board, moved, network.input);
    } else {
        encode_raw_inputs(board, network.input, network.input_count, moved);
    }
}

float evaluate_position(const Board& board, Network& network, Side moved) {
    const int result = game_result(board);
    if (result != 0) return finished_game_score(result);
    if (network.fast != nullptr) {
        FastInputs inputs;
        encode_fast_inputs(board, moved, inputs);
        float outputs[GAME_OUTPUTS];
        selected_fast_kernel().forward(*network.fast, &inputs, 1, nullptr, outputs);
        return output_difference(outputs[0], outputs[1]);
    }
    encode_position(board, network, moved);
    network_forward(network);
    return score_outputs(network);
}

void evaluate_positions(const Board* boards, int count, Network& network, Side moved,
                        float* scores) {
    if (network.fast == nullptr) {
        for (int k = 0; k < count; ++k)
            scores[k] = evaluate_position(boards[k], network, moved);
        return;
    }
    const FastKernel& kernel = selected_fast_kernel();
    FastInputs inputs[FAST_BATCH];
    int position_of[FAST_BATCH];
    float outputs[GAME_OUTPUTS * FAST_BATCH];
    for (int start = 0; start < count; start += FAST_BATCH) {
        const int end = std::min(count, start + FAST_BATCH);
        int unfinished = 0;
        for (int k = start; k < end; ++k) {
            const int result = game_result(boards[k]);
            if (result != 0) {
                scores[k] = finished_game_score(result);
            } else {
                encode_fast_inputs(boards[k], moved, inputs[unfinished]);
                position_of[unfinished++] = k;
            }
        }
        if (unfinished == 0) continue;
        kernel.forward(*network.fast, inputs, unfinished, nullptr, outputs);
        for (int q = 0; q < unfinished; ++q) {
            scores[position_of[q]] = output_difference(outputs[2 * q], outputs[2 * q + 1]);
        }
    }
}

float evaluate_position_plain(const Board& board, Network& network, Side moved) {
    const int result = game_result(board);
    if (result != 0) return finished_game_score(result);
    encode_position(board, network, moved);
    network_forward_plain(network);
    return score_outputs(network);
}
