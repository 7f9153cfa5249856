// Truncated rollouts: the value of a position estimated by playing it on.
//
// From the position just after a move, a number of games are played on with
// both sides choosing at zero ply by the network, each stopped after a few
// moves and valued there by the network (or exactly: a finished game by its
// result, a race with both sides home by the bear-off table). The mean over
// the games is the rollout's value. The games of one rollout start from the
// 36 first rolls in turn, and rollouts given the same dice seed meet the same
// dice, so the candidates of one decision differ by their play, not by luck.
#pragma once

#include <cstdint>
#include <span>

#include "rules/types.hpp"
#include "tools/train/choose.hpp"

namespace train {

struct RolloutSettings {
    int games = 72;  // games per rollout (a multiple of 36 spreads the first rolls evenly)
    int depth = 9;   // moves played in each game before the network values it
};

// The value (output 1 - output 2, on the network's scale) of `after`, the
// position just after a move of side X (x_moved) or side O. The dice of each
// game follow from `dice_seed` and the game's number alone; the game's random
// generator is left as it was.
float rollout_value(const NetEvaluator& evaluator, const Board& after, bool x_moved,
                    const RolloutSettings& settings, std::uint64_t dice_seed,
                    std::span<MoveValue> list);

}  // namespace train
