// Playing a Move on a Board, and the phase and result tests of a position.
#pragma once

#include "rules/types.hpp"

// The position every game starts from.
Board opening_position();

// Plays `move` (steps closed by MOVE_END) of `mover` on `board`. A hit sends
// exactly one checker to the bar. The move is assumed to be legal.
void apply_move(Board& board, const MoveValue* move, Side mover);

// The position after `mover` plays `move` on a copy of `board`.
Board board_after(const Board& board, const MoveValue* move, Side mover);

// The game phase as `side` sees it: PHASE_X_WON / PHASE_O_WON when a side has
// borne off everything; PHASE_BEAR_OFF when `side` may bear off (which stays so
// for the rest of the game once it has borne off a checker); otherwise
// PHASE_RACE or PHASE_CONTACT.
int classify_position(const Board& board, Side side);

// Whether the sides are still in contact: some checker of side O, its bar
// included, stands on a slot no higher than some checker of side X, its bar
// included (O's bar is slot 0, X's bar slot 25). Without contact the game is a
// race. Meant for a game that goes on: a side with every checker borne off
// counts as standing on the other side's bar.
bool sides_in_contact(const Board& board);

// The same position with the sides' colours swapped: side O's checkers on
// point p become side X's on point 25 - p, the bars and the borne-off counts
// change places, and every count changes sign. Mirroring twice gives `board`.
Board mirror_board(const Board& board);

// 0 while the game goes on; +1 / +2 for a single / double win of side X,
// -1 / -2 for side O. A win is double when the loser has borne off nothing.
int game_result(const Board& board);

// The checkers of `side` still to bring home and off, in pips: a checker on a
// point is as many pips from bearing off as the side's own number of that
// point (25 - p for side O, p for side X); one on the bar is 25 pips away.
int pip_count(const Board& board, Side side);

// Whether `board` is a position of the game: fifteen checkers a side, counted
// with their signs (side X's positive, side O's negative, each bar and tray
// holding only its own side's), each point holding one side only.
bool is_legal_board(const Board& board);
