// The trainer's side of the outcome network (ai/outcome_network.hpp): its
// evaluation with the hidden sums kept, so that a move's candidates change
// only the slots they touch, the move choice by equity, and one step of
// gradient descent. The arithmetic is the game's own definition of the
// network (outcome_sigmoid, outcome_output_sum), in plain loops that the
// compiler vectorises; the trainer is built without contraction, so a run
// follows from its command and seed alone.
#pragma once

#include <span>

#include "ai/outcome_network.hpp"
#include "rules/types.hpp"

namespace train {

// The hidden sums of `board` encoded as moved by side X (moved) or side O.
void outcome_full_sums(const OutcomeWeights& net, const Board& board, Side moved, float* sums);

// The sums of `after` from those of `before` (the same mover): only the slots
// that changed are taken out and put back.
void outcome_update_sums(const OutcomeWeights& net, const Board& before, const Board& after,
                         const float* before_sums, float* sums);

// The outcomes from the hidden sums; the hidden activations go to `hidden`.
Outcomes outcome_from_sums(const OutcomeWeights& net, const float* sums, float* hidden);

// The outcomes of an unfinished `board`.
Outcomes outcome_evaluate(const OutcomeWeights& net, const Board& board, Side moved);

// A chosen candidate: its index, the position it leads to and that
// position's outcomes (exact ones when the Move ends the game).
struct OutcomeChoice {
    int index;
    Board after;
    Outcomes outcomes;
};

// The candidate that moves.mover plays from `board` among the Moves of
// `moves`: the best equity under `scoring` for the mover, the first of the
// best. A Move that ends the game counts its exact points.
OutcomeChoice outcome_choose(const OutcomeWeights& net, const Board& board, const MoveList& moves,
                             Scoring scoring);

// A position of a self-play game, after a move: its board, who moved, and
// the network's outcomes for it when the move was chosen (exact ones for the
// position that ends the game).
struct OutcomeStep {
    Board board;
    Side moved;
    Outcomes outcomes;
};

// The TD(lambda) targets of a finished game's positions but the last (the
// end): targets[t] for t < steps.size() - 1. The one before the end learns
// the finished game's outcomes; each earlier position t the return
// (1 - lambda) * outcomes of step t + 1 + lambda * targets[t + 1].
void outcome_lambda_targets(std::span<const OutcomeStep> steps, float lambda, Outcomes* targets);

// The cross-entropy of the five outputs of `board` against `target` (each
// output a separate yes-or-no event).
double outcome_loss(const OutcomeWeights& net, const Board& board, Side moved,
                    const Outcomes& target);

// One step of gradient descent on outcome_loss with rate `alpha`. Returns the
// squared error of the win output before the step.
float outcome_train_position(OutcomeWeights& net, const Board& board, Side moved,
                             const Outcomes& target, float alpha);

// Small random weights in [-scale, scale] from the game's generator.
void outcome_randomise(OutcomeWeights& net, float scale);

}  // namespace train
