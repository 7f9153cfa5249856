// Reviewing a decision: the best candidates of a roll ranked by a look-ahead,
// and how much equity the Move that was played gave away against the best.
// The coach judges the player's and the computer's moves with it, and the
// yardstick judges whole players.
//
// Values are those of the look-ahead: side X's view on the network's scale.
// Points are what a side can expect per game, twice the network's scale.
#pragma once

#include "ai/lookahead.hpp"
#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "rules/types.hpp"

// The ranking of one decision.
struct DecisionReview {
    // Whether two positions at least can be reached: without a real choice
    // nothing can be given away.
    bool real_choice = false;
    LookaheadChoice ranked[MAX_KEPT];  // best first, indices into the Moves reviewed
    int ranked_count = 0;
};

// What a played Move gave away.
struct PlayedReview {
    float value;        // its value at the review's depth
    double given_away;  // in points for the mover against the best ranked, never negative
};

// The points that `value` is worth to `side`.
constexpr double points_for(Side side, float value) {
    return side == SIDE_X ? 2.0 * static_cast<double>(value) : -2.0 * static_cast<double>(value);
}

// A margin that prunes nothing.
constexpr float NO_MARGIN = 1.0e9f;

// The pruning of a review that shows the best `listed` Moves: as many
// candidates as a choice pruned by `top` keeps, `listed` at least, each
// searched however far behind the best one it lies at zero ply.
constexpr LookaheadPruning listing_pruning(const LookaheadPruning& top, int listed) {
    return {top.keep > listed ? top.keep : listed, NO_MARGIN};
}

// Whether the Moves of `moves` (count >= 1) reach two positions at least from `board`.
bool has_real_choice(const Board& board, const MoveList& moves);

// Ranks the Moves of `moves` (count >= 1) from `board` as lookahead_rank
// does, `plies` deep with `pruning`, into `review`.
template <PositionEvaluator Evaluator>
void rank_decision(Lookahead<Evaluator>& lookahead, const Board& board, const MoveList& moves,
                   int plies, const LookaheadPruning& pruning, DecisionReview& review) {
    review.real_choice = has_real_choice(board, moves);
    review.ranked_count = lookahead_rank(lookahead, board, moves, plies, pruning, review.ranked);
}

// Reviews the Move of moves.mover that led from `board` to `played`, against
// `review` (ranked from `board` for `moves`, ranked_count >= 1): its value is
// that of the ranked candidate reaching the same position, or else its own
// look-ahead `plies` deep.
template <PositionEvaluator Evaluator>
PlayedReview review_played(Lookahead<Evaluator>& lookahead, const Board& board,
                           const MoveList& moves, const DecisionReview& review, int plies,
                           const Board& played) {
    const float best = review.ranked[0].value;
    float value = 0.0f;
    bool ranked = false;
    for (int j = 0; j < review.ranked_count && !ranked; ++j) {
        if (board_after(board, moves[review.ranked[j].index], moves.mover) == played) {
            value = review.ranked[j].value;
            ranked = true;
        }
    }
    if (!ranked) value = lookahead_value(lookahead, played, moves.mover, plies);
    const double given_away = points_for(moves.mover, best) - points_for(moves.mover, value);
    return {value, given_away > 0.0 ? given_away : 0.0};
}
