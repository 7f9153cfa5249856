// The review at the end of a game: the player's costliest decisions, each
// with what it gave away and the facts that set it apart from the best move.
// The game's driver offers every judged decision; a small fixed record keeps
// the few costliest.
#pragma once

#include "ai/move_facts.hpp"
#include "rules/types.hpp"

// How many decisions the review keeps.
constexpr int REVIEW_KEPT = 3;

// One decision: the position and roll, the Move played and the best Move
// (each closed by MOVE_END), the equity given away in points and the facts
// of compare_move_facts.
struct ReviewedDecision {
    int turn;  // the game's turn number, counted as the caller counts it
    Board before;
    int die1;
    int die2;
    MoveValue played[MAX_MOVE_VALUES];
    MoveValue best[MAX_MOVE_VALUES];
    double given_away;
    int fact_count;
    MoveFact facts[MAX_MOVE_FACTS];
};

// The costliest decisions of a game so far, costliest first; of decisions that
// gave away the same, the earlier one stays ahead.
struct GameReview {
    int count = 0;
    ReviewedDecision costliest[REVIEW_KEPT];
};

// Copies the Move `move` into `to`: its steps up to MOVE_END, at most
// MAX_MOVE_STEPS of them, and a closing MOVE_END.
void copy_move(const MoveValue* move, MoveValue (&to)[MAX_MOVE_VALUES]);

// Keeps `decision` in `review` when it gave away more than nothing and more
// than the least costly one kept (or fewer than REVIEW_KEPT are kept),
// dropping that one when the review is full. Returns whether it was kept.
bool keep_if_costliest(GameReview& review, const ReviewedDecision& decision);
