// How the trainer's network chooses among candidate Moves, and how it scores
// positions for the game's look-ahead (ai/lookahead).
#pragma once

#include <span>

#include "ai/bearoff.hpp"
#include "rules/movegen.hpp"
#include "rules/types.hpp"
#include "tools/train/net.hpp"

namespace train {

// A chosen candidate: its index in the list, the position it leads to and
// that position's outputs.
struct Choice {
    int index;
    Board after;
    Outputs outputs;
};

// The candidate that moves.mover plays from `board` among the
// `count` Moves of `moves` by the network's score (output 1 - output 2), the
// first of the best as the game's chooser keeps it. A Move that ends the game
// outranks every other. With `game_penalty`, side X's scores bear the game's
// bearing-off penalty (to play as the game plays; never in training).
Choice choose_zero_ply(const Net& net, const Board& board, const MoveList& moves,
                       bool game_penalty);

// An evaluator for ai/lookahead: the trainer's network, or the bear-off table
// where both sides are home and `table` is given.
struct NetEvaluator {
    const Net& net;
    const BearOffTable* table;

    Outputs outputs(const Board& board, Side moved) const {
        if (table != nullptr && both_sides_home(board)) {
            const RaceOutputs race = bear_off_outputs(*table, board, moved);
            return {race.x, race.o};
        }
        return evaluate(net, board, moved);
    }

    float position(const Board& board, Side moved) const {
        const Outputs out = outputs(board, moved);
        return out.x - out.o;
    }

    // values[k] = position(boards[k], moved) for the unfinished positions.
    void positions(const Board* boards, int count, Side moved, float* values) const;
};

}  // namespace train
