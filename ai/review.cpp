/*
 * Tells whether a roll's Moves reach different positions by comparing each resulting board with
 * the first.
 */
#include "ai/review.hpp"

bool has_real_choice(const Board& board, const MoveList& moves) {
    const Board first = board_after(board, moves[0], moves.mover);
    for (int k = 1; k < moves.count; ++k) {
        if (board_after(board, moves[k], moves.mover) != first) return true;
    }
    return false;
}
