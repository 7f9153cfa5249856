#include "ai/reference_eval.hpp"

#include <algorithm>

namespace {

// The units of one point, group g = 24 - point.
constexpr int UNITS_PER_POINT = 5;
constexpr int UNIT_O_BLOT = 0;
constexpr int UNIT_X_BLOT = 1;
constexpr int UNIT_X_POINT = 2;  // two or more X checkers
constexpr int UNIT_X_THREE = 3;  // exactly three
constexpr int UNIT_X_SPARE = 4;  // half of the checkers beyond the third
constexpr int UNIT_O_BAR = 120;
constexpr int UNIT_X_OFF = 121;

// The score of a position in which side X has borne off everything.
constexpr float X_HAS_WON_SCORE = 99999.0f;

// The working position, always seen from side X.
using Position = std::int32_t[28];

// PHASE_X_WON / PHASE_O_WON when a side has borne off everything, otherwise
// PHASE_RACE when every O checker stands on a higher slot than every X
// checker (O's bar is slot 0, X's bar slot 25) and PHASE_CONTACT when not.
int reference_phase(const Position& position) {
    if (position[X_OFF] == CHECKERS_PER_SIDE) return PHASE_X_WON;
    if (position[O_OFF] == -CHECKERS_PER_SIDE) return PHASE_O_WON;
    int o_rearmost = X_BAR;  // a side without a checker here cannot be in contact
    for (int slot = O_BAR; slot <= LAST_POINT; ++slot) {
        if (position[slot] < 0) {
            o_rearmost = slot;
            break;
        }
    }
    int x_rearmost = O_BAR;
    for (int slot = X_BAR; slot >= FIRST_POINT; --slot) {
        if (position[slot] > 0) {
            x_rearmost = slot;
            break;
        }
    }
    return o_rearmost > x_rearmost ? PHASE_RACE : PHASE_CONTACT;
}

float score_from_x(const Position& position) {
    return reference_score(reference_phase(position), position);
}

}  // namespace

float reference_inputs[REFERENCE_INPUTS];

float reference_evaluate(const Board& board, bool x_moved) {
    Position position;
    if (x_moved) {
        std::copy(board.begin(), board.end(), position);
        return score_from_x(position);
    }
    // Side O takes side X's place: point p becomes point 25 - p, the bars and
    // the borne-off counts change places, and every count changes sign.
    for (int slot = O_BAR; slot <= X_BAR; ++slot)
        position[slot] = -board[X_BAR - slot];
    position[X_OFF] = -board[O_OFF];
    position[O_OFF] = -board[X_OFF];
    return -score_from_x(position);
}

float reference_score(int phase, const std::int32_t position[28]) {
    if (position[X_OFF] == CHECKERS_PER_SIDE) return X_HAS_WON_SCORE;
    std::fill(reference_inputs, reference_inputs + REFERENCE_INPUTS, 0.0f);
    for (int g = 0; g < LAST_POINT; ++g) {
        const std::int32_t n = position[LAST_POINT - g];
        float* units = reference_inputs + UNITS_PER_POINT * g;
        if (n == -1) units[UNIT_O_BLOT] = 1.0f;
        if (n == 1) units[UNIT_X_BLOT] = 1.0f;
        if (n >= 2) units[UNIT_X_POINT] = 1.0f;
        if (n == 3) units[UNIT_X_THREE] = 1.0f;
        if (n >= 4) units[UNIT_X_SPARE] = static_cast<float>((n - 3) / 2.0);
    }
    reference_inputs[UNIT_O_BAR] = static_cast<float>(0.5 * -static_cast<double>(position[O_BAR]));
    reference_inputs[UNIT_X_OFF] = static_cast<float>(position[X_OFF] / 15.0);

    const float* weights = phase == PHASE_CONTACT ? CONTACT_WEIGHTS : RACE_WEIGHTS;
    float sum = 0.0f;
    for (int i = 0; i < REFERENCE_INPUTS; ++i) {
        sum = static_cast<float>(static_cast<double>(sum) +
                                 static_cast<double>(weights[i]) *
                                     static_cast<double>(reference_inputs[i]));
    }
    return sum;
}
