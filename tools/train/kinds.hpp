// The kinds of decision the trainer over-samples and the yardstick reports
// by: the positions where a zero-ply network goes wrong in its own way.
#pragma once

#include <span>

#include "rules/movegen.hpp"
#include "rules/types.hpp"

namespace train {

enum DecisionKind {
    KIND_BACK,      // bearing off or moving at home while the other side has a
                    // checker on the bar or in the mover's home board
    KIND_HIT,       // some Move hits
    KIND_RACE,      // no contact, but checkers still outside home
    KIND_BEAR_OFF,  // both sides have every checker at home (the bear-off table knows)
    KIND_CONTACT,   // any other position in contact
    KIND_COUNT
};

// One word for each kind, as the yardstick's file writes it.
constexpr const char* KIND_WORDS[KIND_COUNT] = {"back", "hit", "race", "bearoff", "contact"};

// The kind of the decision of moves.mover from `board` among the Moves of `moves`.
DecisionKind decision_kind(const Board& board, const MoveList& moves);

}  // namespace train
