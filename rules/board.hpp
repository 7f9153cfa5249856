// Playing a Move on a Board, and the phase and result tests of a position.
#pragma once

#include "rules/types.hpp"

// The position every game starts from.
Board opening_position();

// Plays `move` (steps closed by MOVE_END) on `board`. The mover is taken from
// the first step's from slot: side X if that slot holds a positive count. A hit
// sends exactly one checker to the bar. The move is assumed to be legal.
void apply_move(Board& board, const MoveValue* move);

// The game phase as `side` sees it: PHASE_X_WON / PHASE_O_WON when a side has
// borne off everything; PHASE_BEAR_OFF when `side` may bear off (which stays so
// for the rest of the game once it has borne off a checker); otherwise
// PHASE_RACE or PHASE_CONTACT.
int classify_position(const Board& board, int side);

// 0 while the game goes on; +1 / +2 for a single / double win of side X,
// -1 / -2 for side O. A win is double when the loser has borne off nothing.
int game_result(const Board& board);
