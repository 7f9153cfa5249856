// The computer's levels of play: level 0 chooses by the network alone, as
// the game always has; levels 1 and 2 look that many plies ahead with the
// network at the leaves (ai/lookahead), and value races in which both sides
// are home exactly by the bear-off table (ai/bearoff) instead.
#pragma once

#include "ai/lookahead.hpp"
#include "ai/network.hpp"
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

// The computer's Move at `level` among the Moves of `moves` (count >= 1) from
// `board`, with the game's network: level 0 is choose_move exactly (the same
// Move, no random draw); levels 1 and 2 are lookahead_choose with the level's
// settings and the BearOffEvaluator, using `scratch` (the first such call
// builds the bear-off table). The result points into `moves`.
const MoveValue* choose_move_at_level(const Board& board, const MoveList& moves, Network& network,
                                      int level, LookaheadScratch& scratch);
