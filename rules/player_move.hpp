// The rules applied to the human's typed Move.
#pragma once

#include "rules/types.hpp"

// The number of checker movements (0..4) that the roll die1, die2 obliges
// `side` to make from `board`, entering from the bar included.
int count_obliged_moves(const Board& board, int die1, int die2, Side side);

// Judges `move`, whose steps carry their starts (destinations are placeholders):
// returns 1 and fills in every destination when the Move is legal for the roll,
// trying the dice in the other order when they differ; returns 0 otherwise.
// A start outside 0..25, or more steps than the roll has dice, is rejected.
// `board` is only read; `move` is read up to MOVE_END and never further than
// MAX_MOVE_VALUES values.
int check_player_move(const Board& board, int die1, int die2, Side side, MoveValue* move);
