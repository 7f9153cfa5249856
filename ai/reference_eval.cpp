#include "ai/reference_eval.hpp"

#include <algorithm>

#include "rules/board.hpp"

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
// PHASE_CONTACT or PHASE_RACE: classify_position without its bearing-off tests.
int reference_phase(const Board& board) {
    if (board[X_OFF] == CHECKERS_PER_SIDE) return PHASE_X_WON;
    if (board[O_OFF] == -CHECKERS_PER_SIDE) return PHASE_O_WON;
    return sides_in_contact(board) ? PHASE_CONTACT : PHASE_RACE;
}

// The score of `board` as it stands, seen from side X.
float score_from_x(const Board& board) {
    Position position;
    std::copy(board.begin(), board.end(), position);
    return reference_score(reference_phase(board), position);
}

}  // namespace

float reference_inputs[REFERENCE_INPUTS];

float reference_evaluate(const Board& board, Side moved) {
    // After a move of side O, side O takes side X's place.
    return moved == SIDE_X ? score_from_x(board) : -score_from_x(mirror_board(board));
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
