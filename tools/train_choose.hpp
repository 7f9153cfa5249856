// How the trainer's network chooses among the candidate Moves: at zero ply
// as the game does, and by one-ply look-ahead.
#pragma once

#include <span>
#include <vector>

#include "rules/types.hpp"
#include "tools/train_net.hpp"

// A score that outranks every unfinished position, times the game result.
constexpr float FINISHED_SCORE = 10.0f;

// The number of values that each Move of `moves` takes, MOVE_END included.
int move_stride(std::span<const MoveValue> moves);

// A chosen candidate: its index in the list, the position it leads to and
// that position's value.
struct Choice {
    int index;
    Board after;
    Value value;
};

// A candidate's unfinished position and its score, seen from side X.
struct Scored {
    float score;
    Board after;
};

// The candidate that `side` plays from `board` by the net's scores (first
// of the best, as the game's chooser keeps). With `game_penalty`, side X's
// scores bear the game's bearing-off penalty (used when measuring play as
// the game plays, never in training). With `scored`, every candidate that
// does not end the game is also listed there.
Choice choose_candidate(const FastNet& net, const Board& board, int side, int count,
                        std::span<const MoveValue> moves, bool game_penalty = false,
                        std::vector<Scored>* scored = nullptr);

// The one-ply value of `board` after a move of the side given by `x_moved`:
// the average over the 36 rolls of the best position the other side reaches
// (finished games valued exactly; a roll without a legal Move leaves the
// position as it is, with the other side to roll again). With
// `reference_o`, side O replies as the reference evaluator would instead.
Value one_ply_value(const FastNet& net, const Board& board, bool x_moved, std::span<MoveValue> list,
                    bool reference_o = false);

// The candidate that `side` plays by one-ply look-ahead: the best one-ply
// value of the positions its Moves lead to, with the game's bearing-off
// penalty for side X. `list` is scratch space for the replies.
int choose_one_ply(const FastNet& net, const Board& board, int side, int count,
                   std::span<const MoveValue> moves, std::span<MoveValue> list);
