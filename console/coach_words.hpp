// The words of the coach's facts: each fact of ai/move_facts as a short phrase
// that compares the move played ("yours", said to the side that moved) with
// the best one. A measure is told for yours with the best's in brackets,
// "yours leaves 17 shots (the best leaves 11)"; a point is told of the move
// that makes or breaks it, "the best makes your 5 point". Board points are
// named by the caller's numbering.
#pragma once

#include <ostream>

#include "ai/move_facts.hpp"

// How the reader numbers the board: the number under which `side`'s player
// knows board point `point` (1..24).
using PointNamer = int (*)(int point, Side side);

// The game's numbering: every point keeps its board number, whoever reads it.
int game_point_number(int point, Side side);

// The standard numbering: points counted from the reader's own home board
// (own_point_number), so the player's home board is 1..6.
int standard_point_number(int point, Side side);

// Writes the phrase of `fact`, its points named by `name`.
void write_move_fact(std::ostream& out, const MoveFact& fact, PointNamer name);

// Writes the phrases of the `count` facts, separated by "; " (nothing for none).
void write_move_facts(std::ostream& out, const MoveFact* facts, int count, PointNamer name);
