// Turning the word that the player types into a Move of starting points.
//
// The word lists the points to move from, separated by commas, in the order of
// the dice: "13,17" moves a checker from 13 with the first die and one from 17
// with the second. Missing starts are completed from the first die, so "13"
// moves one checker twice with the roll 3:5 (13, then 16). Position 0 is the
// player's bar.
#pragma once

#include <cstdint>

#include "rules/types.hpp"

// The longest word that names a Move: four starts of up to two digits and
// three commas, and the terminating zero.
constexpr int MOVE_WORD_CAPACITY = 4 * 2 + 3 + 1;

// At most this many numbers of a word are kept; a turn needs at most four.
constexpr int TYPED_NUMBERS_CAPACITY = 10;

// The destination that a typed step carries until the move check fills it in.
constexpr MoveValue UNCHECKED_DESTINATION = 999;

// Splits `word` at commas and reads each non-empty piece as a base-10 number:
// an optional sign and digits, ending at the first other character, 0 when the
// piece does not begin with a number, clamped to the signed 32-bit range.
// Stores the first TYPED_NUMBERS_CAPACITY numbers and returns how many pieces
// the word holds (possibly more than were stored).
int split_typed_numbers(const char* word, std::int32_t (&numbers)[TYPED_NUMBERS_CAPACITY]);

// Builds the Move of `obliged` (1..4) steps that `word` names for side O into
// `move` (room for MAX_MOVE_VALUES values): the typed starts in order, missing
// ones completed as the start before plus `die1`, each step carrying
// UNCHECKED_DESTINATION, closed by MOVE_END. Returns false, leaving `move`
// unspecified, when the word holds no number, more numbers than `obliged`, or
// a start (typed or completed) outside 0..24.
bool build_typed_move(const char* word, int obliged, int die1, MoveValue* move);

// Writes into `word` the word that side O would type for `move`, one of its
// Moves from `board` with the roll die1, die2 that obliges `obliged` steps:
// the starts of its steps, comma-separated, in an order that the move check
// (check_player_move) accepts. The word stands for the same steps (in any
// order) where some order of the starts gives them, and otherwise for other
// steps that reach the same position. Returns false, leaving `word` empty,
// when no word of starts gives that position (a Move of fewer steps than
// `obliged`, for instance).
bool write_move_word(const Board& board, int die1, int die2, int obliged, const MoveValue* move,
                     char (&word)[MOVE_WORD_CAPACITY]);
