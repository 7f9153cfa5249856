// Choosing the computer's Move among the generated candidates.
#pragma once

#include <span>

#include "ai/network.hpp"
#include "rules/types.hpp"

// Plays each of the `option_count` (>= 1) Moves of `moves` on a copy of `board`
// and returns the first one with the best score for the mover (highest for
// side X, lowest for side O): the network's score when `network` is given, the
// reference evaluator's otherwise. With explore_percent != 0 it may pick a
// random Move instead. The result points into `moves`.
const MoveValue* choose_move(const Board& board, int option_count, std::span<const MoveValue> moves,
                             Network* network, int explore_percent);

// The bearing-off penalty, which keeps side X from moving checkers inside its
// home board when it could bear them off. It is armed when side X moves in its
// bearing-off phase, without exploration, while no O checker stands on the bar
// or on points 1..5, where it could still be hit.
bool bear_off_penalty_armed(const Board& board, Side mover, int explore_percent);

// The charge of the bearing-off penalty for each penalised step.
constexpr double BEAR_OFF_PENALTY = 1.0;

// `value` less BEAR_OFF_PENALTY for each of `steps`, each subtraction done in
// double and rounded to float32, as the chooser charges it.
constexpr float charge_bear_off_penalty(float value, int steps) {
    for (; steps > 0; --steps)
        value = static_cast<float>(static_cast<double>(value) - BEAR_OFF_PENALTY);
    return value;
}

// The steps of `move` that the penalty charges (1.0 each): those that end on a
// point while the point numbered by their die still holds an X checker on
// `after`, the board after the whole Move.
int count_bear_off_penalty_steps(const MoveValue* move, const Board& after);

// Whether `a` is a better value than `b` for `mover`: higher for side X,
// lower for side O (values are seen from side X).
constexpr bool better_for(Side mover, float a, float b) {
    return mover == SIDE_X ? a > b : a < b;
}

// The zero-ply ranking of every chooser: candidates are offered in list order
// and the first with the best value for the mover is kept.
struct BestForMover {
    Side mover;
    int index = -1;  // the best candidate so far, -1 before the first
    float value = 0.0f;

    // Offers candidate k with `candidate_value`; true when it is the new best.
    constexpr bool offer(int k, float candidate_value) {
        if (index >= 0 && !better_for(mover, candidate_value, value)) return false;
        index = k;
        value = candidate_value;
        return true;
    }
};
