#include "ai/game_review.hpp"

#include <algorithm>

void copy_move(const MoveValue* move, MoveValue (&to)[MAX_MOVE_VALUES]) {
    int i = 0;
    for (; i < 2 * MAX_MOVE_STEPS && move[i] != MOVE_END; i += 2) {
        to[i] = move[i];
        to[i + 1] = move[i + 1];
    }
    to[i] = MOVE_END;
}

bool keep_if_costliest(GameReview& review, const ReviewedDecision& decision) {
    // Written so that a NaN is never kept.
    if (!(decision.given_away > 0.0)) return false;
    const int kept = std::clamp(review.count, 0, REVIEW_KEPT);
    int at = kept;
    while (at > 0 && decision.given_away > review.costliest[at - 1].given_away)
        --at;
    if (at >= REVIEW_KEPT) return false;
    // Shift the cheaper ones down; the cheapest falls out of a full review.
    for (int j = kept < REVIEW_KEPT ? kept : REVIEW_KEPT - 1; j > at; --j)
        review.costliest[j] = review.costliest[j - 1];
    review.costliest[at] = decision;
    review.count = kept < REVIEW_KEPT ? kept + 1 : REVIEW_KEPT;
    return true;
}
