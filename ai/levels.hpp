// The computer's levels of play: level 0 chooses by the game's network
// alone, as the game always has; levels 1 and 2 look that many plies ahead
// (ai/lookahead) with the network that plays best at their depth at the
// leaves (LEVEL_NETWORK), and value races in which both sides are home
// exactly by the bear-off table (ai/bearoff) instead.
#pragma once

#include "ai/bearoff.hpp"
#include "ai/lookahead.hpp"
#include "ai/network.hpp"
#include "ai/outcome_network.hpp"
#include "rules/types.hpp"

constexpr int LOWEST_LEVEL = 0;
constexpr int HIGHEST_LEVEL = MAX_LOOKAHEAD_PLIES;

// The pruning of each level's look-ahead: every candidate is scored at zero
// ply, and only the few best within the margin are searched deeper. Level 2
// keeps fewer at both plies so that a decision stays well under a second
// even on doubles with hundreds of candidates.
constexpr LookaheadSettings LEVEL_SETTINGS[HIGHEST_LEVEL + 1] = {
    {},
    {.top = {8, 0.08f}, .inner = {1, 0.0f}, .bear_off_penalty = true},
    {.top = {5, 0.06f}, .inner = {2, 0.03f}, .bear_off_penalty = true},
};

// The networks a look-ahead can value its leaves with: the game's own, or the
// outcome network (ai/outcome_network.hpp) built into the program.
enum class LevelNetwork { GAME, OUTCOME };

// The network each level looks ahead with, and the coach at that depth,
// chosen by duplicate matches at that depth (ai/weights/outcome/README.md,
// "Levels"). Level 0 is always the game's network.
constexpr LevelNetwork LEVEL_NETWORK[HIGHEST_LEVEL + 1] = {
    LevelNetwork::GAME,
    LevelNetwork::OUTCOME,  // +0.55 against the reference at one ply, the game's +0.54
    LevelNetwork::GAME,     // +0.67 against +0.61 for the outcome network at two plies
};

// Calls use(evaluator) with the evaluator that a look-ahead `plies` deep
// (1..HIGHEST_LEVEL) uses, LEVEL_NETWORK[plies] (the game's is `network`)
// with the bear-off table in bear-offs, and returns what it returns. The
// first call builds the table.
template <typename Use>
decltype(auto) with_level_evaluator(int plies, Network& network, Use&& use) {
    if (LEVEL_NETWORK[plies] == LevelNetwork::OUTCOME) {
        WithBearOff<OutcomeEvaluator> evaluator{{built_in_outcome_weights()}, bear_off_table()};
        return use(evaluator);
    }
    WithBearOff<NetworkEvaluator> evaluator{{network}, bear_off_table()};
    return use(evaluator);
}

// The Move that lookahead_choose picks among the Moves of `moves` (count >= 1)
// from `board`, looking `plies` (1..HIGHEST_LEVEL) deep with that level's
// settings and `evaluator` at the leaves, in `scratch`. Points into `moves`.
template <PositionEvaluator Evaluator>
const MoveValue* choose_move_looking_ahead(const Board& board, const MoveList& moves,
                                           Evaluator& evaluator, int plies,
                                           LookaheadScratch& scratch) {
    Lookahead<Evaluator> lookahead{evaluator, scratch, LEVEL_SETTINGS[plies]};
    return moves[lookahead_choose(lookahead, board, moves, plies).index];
}

// The computer's Move at `level` among the Moves of `moves` (count >= 1) from
// `board`: level 0 is choose_move with the game's `network` exactly (the same
// Move, no random draw); levels 1 and 2 are choose_move_looking_ahead with
// the level's evaluator (with_level_evaluator), using `scratch`. The result
// points into `moves`.
const MoveValue* choose_move_at_level(const Board& board, const MoveList& moves, Network& network,
                                      int level, LookaheadScratch& scratch);

// The Move the outcome network with `weights` chooses at `level` under
// `scoring` (the game's, or the standard one of games with the cube): at
// level 0 choose_outcome_move; above, looking ahead as choose_move_at_level
// does, with the bear-off table in bear-offs and finished games counted by
// `scoring`. Points into `moves`.
const MoveValue* choose_outcome_move_at_level(const Board& board, const MoveList& moves,
                                              const OutcomeWeights& weights, int level,
                                              LookaheadScratch& scratch,
                                              Scoring scoring = GAME_SCORING);
