/*
 * Sends each level either to the zero-ply choice or to a look-ahead with that level's evaluator
 * and pruning settings.
 */
#include "ai/levels.hpp"

#include "ai/choose.hpp"

namespace {

// A level in 1..HIGHEST_LEVEL: the plies it looks ahead.
int level_plies(int level) {
    // Levels above HIGHEST_LEVEL look HIGHEST_LEVEL deep: level 5 gives 2 plies.
    return level < HIGHEST_LEVEL ? level : HIGHEST_LEVEL;
}

}  // namespace

const MoveValue* choose_move_at_level(const Board& board, const MoveList& moves, Network& network,
                                      int level, LookaheadScratch& scratch) {
    // Every level at or below zero, negative ones too, takes the zero-ply network choice.
    if (level <= LOWEST_LEVEL) return choose_move(board, moves.count, moves.values, &network, 0);
    const int plies = level_plies(level);
    return with_level_evaluator(plies, network, [&](auto& evaluator) {
        return choose_move_looking_ahead(board, moves, evaluator, plies, scratch);
    });
}

const MoveValue* choose_outcome_move_at_level(const Board& board, const MoveList& moves,
                                              const OutcomeWeights& weights, int level,
                                              LookaheadScratch& scratch, Scoring scoring) {
    if (level <= LOWEST_LEVEL) return choose_outcome_move(board, moves, weights, scoring);
    // The caller's weights and scoring value the leaves here, whatever LEVEL_NETWORK names for
    // this depth.
    WithBearOff<OutcomeEvaluator> evaluator{{weights, scoring}, bear_off_table()};
    return choose_move_looking_ahead(board, moves, evaluator, level_plies(level), scratch);
}
