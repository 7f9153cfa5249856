#include "ai/levels.hpp"

#include "ai/choose.hpp"
#include "rules/board.hpp"

const MoveValue* choose_move_at_level(const Board& board, int count,
                                      std::span<const MoveValue> moves, Network& network, int level,
                                      LookaheadScratch& scratch) {
    if (level <= LOWEST_LEVEL) return choose_move(board, count, moves, &network, 0);
    const int plies = level < HIGHEST_LEVEL ? level : HIGHEST_LEVEL;
    const bool x_moves = board[moves[0]] > 0;  // the first step starts on a checker of the mover
    NetworkEvaluator evaluator{network};
    const LookaheadChoice choice = lookahead_choose(board, x_moves, count, moves, plies, evaluator,
                                                    scratch, LEVEL_SETTINGS[plies]);
    return moves.data() + static_cast<std::size_t>(choice.index) *
                              static_cast<std::size_t>(move_list_stride(moves));
}
