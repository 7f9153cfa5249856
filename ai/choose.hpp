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
bool bear_off_penalty_armed(const Board& board, bool x_moves, int explore_percent);

// The steps of `move` that the penalty charges (1.0 each): those that end on a
// point while the point numbered by their die still holds an X checker on
// `after`, the board after the whole Move.
int count_bear_off_penalty_steps(const MoveValue* move, const Board& after);
