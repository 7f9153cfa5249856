/*
 * Sorts a decision into a kind by testing in a fixed order. Both sides home comes first, then a
 * race by the mover's phase, then in the bear-off phase any of the other side's checkers behind
 * the mover. Last comes whether any candidate Move hits.
 */
#include "tools/train/kinds.hpp"

#include "ai/bearoff.hpp"
#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "rules/sides.hpp"

namespace train {

DecisionKind decision_kind(const Board& board, const MoveList& moves) {
    const Side side = moves.mover;
    if (both_sides_home(board)) return KIND_BEAR_OFF;
    const Side other = opponent(side);
    const int phase = classify_position(board, side);
    if (phase == PHASE_RACE) return KIND_RACE;
    if (phase == PHASE_BEAR_OFF) {
        // The other side's checkers on its bar or in the mover's home board.
        bool back = bar_count(board, other) > 0;
        for (int pips = 1; pips <= HOME_POINTS; ++pips)
            back = back || own_count(board, own_point_number(pips, side), other) > 0;
        if (back) return KIND_BACK;
        // Home with nothing behind: a race unless the other side is still in contact, in which
        // case the hit test below decides.
        if (classify_position(board, other) != PHASE_CONTACT) return KIND_RACE;
    }
    const int other_bar = bar_slot(other);
    for (int k = 0; k < moves.count; ++k) {
        // A hit shows as a change in the other side's bar slot after the Move; the first such Move
        // settles the kind.
        if (board_after(board, moves[k], side)[other_bar] != board[other_bar]) return KIND_HIT;
    }
    return KIND_CONTACT;
}

}  // namespace train
