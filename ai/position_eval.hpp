// Scoring a position with the network, always from side X's point of view.
#pragma once

#include "ai/network.hpp"
#include "rules/types.hpp"

// Writes the network's input units for `board`: the 198-unit encoding when the
// network has 198 inputs, the raw 29-unit encoding otherwise. `x_moved` tells
// whether side X made the move that led to the position.
void encode_position(const Board& board, Network& network, bool x_moved);

// The score of `board` for side X: +-9 / +-18 for a finished single / double
// win, otherwise output 1 - output 2 of the network.
float evaluate_position(const Board& board, Network& network, bool x_moved);
