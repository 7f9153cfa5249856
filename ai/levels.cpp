#include "ai/levels.hpp"

#include "ai/bearoff.hpp"
#include "ai/choose.hpp"

const MoveValue* choose_move_at_level(const Board& board, const MoveList& moves, Network& network,
                                      int level, LookaheadScratch& scratch) {
    if (level <= LOWEST_LEVEL) return choose_move(board, moves.count, moves.values, &network, 0);
    const int plies = level < HIGHEST_LEVEL ? level : HIGHEST_LEVEL;
    BearOffEvaluator evaluator{network, bear_off_table()};
    Lookahead<BearOffEvaluator> lookahead{evaluator, scratch, LEVEL_SETTINGS[plies]};
    return moves[lookahead_choose(lookahead, board, moves, plies).index];
}
