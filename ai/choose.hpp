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
