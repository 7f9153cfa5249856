// Looking ahead: the value of a position after a move, averaged over the
// rolls of the side to move next and the replies it would choose, down to a
// given number of plies, and the choice of a Move by such values.
//
// Every value here is seen from side X on the network's scale: each output
// estimates a side's points divided by two, so a finished single win is worth
// +-0.5 and a double win +-1.0. The leaves are scored by an evaluator that the
// caller supplies, so the game (its exact network), the trainer (its float32
// copy) and the yardstick all look ahead with this one code.
//
// An evaluator is any type with these two members:
//   float position(const Board& board, bool x_moved);
//       the value of an unfinished position reached by a move of side X
//       (x_moved) or side O;
//   void candidates(const Board& board, bool x_moves, std::span<const MoveValue> moves,
//                   int count, std::size_t stride, float* values);
//       values[k] = position(board after Move k, x_moves) for the `count`
//       Moves of the list, each `stride` values long; the values of Moves
//       that end the game are not read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "ai/choose.hpp"
#include "ai/position_eval.hpp"
#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "rules/types.hpp"

// The deepest look-ahead: two plies.
constexpr int MAX_LOOKAHEAD_PLIES = 2;

// The most Moves one list can hold (see MOVE_LIST_CAPACITY).
constexpr int MAX_CANDIDATES = MOVE_LIST_CAPACITY / 3;

// How far a choice looks beyond zero ply: every candidate is scored at zero
// ply first, and only the best `keep` candidates within `margin` of the best
// one are scored deeper.
struct LookaheadPruning {
    int keep;
    float margin;
};

// The pruning at the top of a choice and at the inner plies of a search.
struct LookaheadSettings {
    LookaheadPruning top{8, 0.08f};
    LookaheadPruning inner{3, 0.04f};
    // Side X chooses with the game's bearing-off penalty where it is armed,
    // as the game's chooser does.
    bool bear_off_penalty = true;
};

// The 21 distinct rolls and how many of the 36 equally likely throws give each.
struct WeightedRoll {
    int die1;
    int die2;
    int throws;
};

constexpr WeightedRoll ROLLS[21] = {
    {1, 1, 1}, {2, 1, 2}, {2, 2, 1}, {3, 1, 2}, {3, 2, 2}, {3, 3, 1}, {4, 1, 2},
    {4, 2, 2}, {4, 3, 2}, {4, 4, 1}, {5, 1, 2}, {5, 2, 2}, {5, 3, 2}, {5, 4, 2},
    {5, 5, 1}, {6, 1, 2}, {6, 2, 2}, {6, 3, 2}, {6, 4, 2}, {6, 5, 2}, {6, 6, 1},
};
constexpr float THROWS = 36.0f;

// The most candidates a pruned choice keeps.
constexpr int MAX_KEPT = 16;

// Working space of a look-ahead, owned by the caller (about 250 KB): a move
// list for each ply below the top, and for every ply the candidates' values,
// their bearing-off penalty steps and the candidates kept after pruning.
struct LookaheadScratch {
    MoveValue lists[MAX_LOOKAHEAD_PLIES][MOVE_LIST_CAPACITY];
    float values[MAX_LOOKAHEAD_PLIES + 1][MAX_CANDIDATES];
    std::int8_t penalty_steps[MAX_LOOKAHEAD_PLIES + 1][MAX_CANDIDATES];
    int kept[MAX_LOOKAHEAD_PLIES + 1][MAX_KEPT];
};

// A chosen Move: its index in the list and its value at the chosen depth.
struct LookaheadChoice {
    int index;
    float value;
};

// The value of a finished game with game_result `result`.
inline float finished_value(int result) {
    return 0.5f * static_cast<float>(result);
}

template <typename Evaluator>
float lookahead_value(const Board& after, bool x_moved, int plies, Evaluator& evaluator,
                      LookaheadScratch& scratch, const LookaheadSettings& settings);

namespace lookahead_detail {

// How much better `a` is than `b` for the side that moves (X wants high values).
inline float gain(float a, float b, bool x_moves) {
    return x_moves ? a - b : b - a;
}

// `value` less the bearing-off penalty of 1.0 for each of `steps`, charged as
// the game's chooser charges it.
inline float penalised(float value, int steps) {
    for (; steps > 0; --steps)
        value = static_cast<float>(static_cast<double>(value) - 1.0);
    return value;
}

}  // namespace lookahead_detail

// Chooses among the `count` >= 1 Moves of `moves` (each `stride` values) for
// the side that moves from `board`, looking `plies` deep: zero ply takes the
// evaluator's values as they are; deeper, the candidates pruned by `pruning`
// are valued by lookahead_value. A Move that wins at once is always taken (the
// best such win first); otherwise the best value wins, the earlier Move on a
// tie, with side X's bearing-off penalty charged where the settings ask.
// `values` (count entries) and `kept` are the caller's working rows.
template <typename Evaluator>
LookaheadChoice lookahead_choose_in(const Board& board, bool x_moves, int count,
                                    std::span<const MoveValue> moves, std::size_t stride, int plies,
                                    Evaluator& evaluator, LookaheadScratch& scratch,
                                    const LookaheadSettings& settings,
                                    const LookaheadPruning& pruning, float* values,
                                    std::int8_t* steps, int* kept) {
    using lookahead_detail::gain;
    using lookahead_detail::penalised;
    evaluator.candidates(board, x_moves, moves, count, stride, values);
    const bool penalty = settings.bear_off_penalty && bear_off_penalty_armed(board, x_moves, 0);

    // A win now ends every question; the rest are ranked by their values,
    // less the penalty where it applies.
    int best_win = -1;
    int best_result = 0;
    int best = -1;
    float best_rank = 0.0f;
    for (int k = 0; k < count; ++k) {
        const MoveValue* move = moves.data() + static_cast<std::size_t>(k) * stride;
        Board after = board;
        apply_move(after, move);
        const int result = game_result(after);
        if (result != 0) {
            const int for_mover = x_moves ? result : -result;
            if (for_mover > best_result) {
                best_result = for_mover;
                best_win = k;
            }
            continue;
        }
        steps[k] =
            static_cast<std::int8_t>(penalty ? count_bear_off_penalty_steps(move, after) : 0);
        const float rank = penalised(values[k], steps[k]);
        if (best < 0 || gain(rank, best_rank, x_moves) > 0.0f) {
            best = k;
            best_rank = rank;
        }
    }
    if (best_win >= 0) {
        return {best_win, finished_value(x_moves ? best_result : -best_result)};
    }
    if (plies == 0 || count == 1) return {best, values[best]};

    // Keep the best few within the margin, in list order so that ties still
    // go to the earlier Move.
    const int keep = pruning.keep < MAX_KEPT ? (pruning.keep > 1 ? pruning.keep : 1) : MAX_KEPT;
    const auto rank_of = [&](int k) { return penalised(values[k], steps[k]); };
    int kept_count = 0;
    for (int k = 0; k < count; ++k) {
        if (gain(best_rank, rank_of(k), x_moves) > pruning.margin) continue;
        if (kept_count < keep) {
            kept[kept_count++] = k;
            continue;
        }
        // Replace the weakest kept candidate when this one is better.
        int weakest = 0;
        for (int j = 1; j < kept_count; ++j) {
            if (gain(rank_of(kept[weakest]), rank_of(kept[j]), x_moves) > 0.0f) weakest = j;
        }
        if (gain(rank_of(k), rank_of(kept[weakest]), x_moves) > 0.0f) {
            for (int j = weakest; j + 1 < kept_count; ++j)
                kept[j] = kept[j + 1];
            kept[kept_count - 1] = k;
        }
    }

    LookaheadChoice choice{-1, 0.0f};
    float choice_rank = 0.0f;
    for (int j = 0; j < kept_count; ++j) {
        const int k = kept[j];
        const MoveValue* move = moves.data() + static_cast<std::size_t>(k) * stride;
        Board after = board;
        apply_move(after, move);
        const float value = lookahead_value(after, x_moves, plies, evaluator, scratch, settings);
        const float rank = penalised(value, steps[k]);
        if (choice.index < 0 || gain(rank, choice_rank, x_moves) > 0.0f) {
            choice = {k, value};
            choice_rank = rank;
        }
    }
    return choice;
}

// The value of `after`, the position just after a move of side X (x_moved)
// or side O, looking `plies` (0..MAX_LOOKAHEAD_PLIES) deep: a finished game
// is worth its result; at zero ply the evaluator decides; deeper, the average
// over the 21 rolls of the other side of the value of the reply it chooses
// with one ply less (a roll without a legal Move leaves the position to the
// side that moved, one ply less deep).
template <typename Evaluator>
float lookahead_value(const Board& after, bool x_moved, int plies, Evaluator& evaluator,
                      LookaheadScratch& scratch, const LookaheadSettings& settings) {
    const int result = game_result(after);
    if (result != 0) return finished_value(result);
    if (plies <= 0) return evaluator.position(after, x_moved);
    const int depth = plies - 1;
    const bool x_moves = !x_moved;
    const int side = x_moves ? SIDE_X : SIDE_O;
    std::span<MoveValue> list(scratch.lists[depth], MOVE_LIST_CAPACITY);
    float total = 0.0f;
    for (const WeightedRoll& roll : ROLLS) {
        const int count = generate_moves(after, roll.die1, roll.die2, side, list);
        float value;
        if (count == 0) {
            value = lookahead_value(after, !x_moved, depth, evaluator, scratch, settings);
        } else {
            value = lookahead_choose_in(after, x_moves, count, list, move_list_stride(list), depth,
                                        evaluator, scratch, settings, settings.inner,
                                        scratch.values[depth], scratch.penalty_steps[depth],
                                        scratch.kept[depth])
                        .value;
        }
        total += static_cast<float>(roll.throws) * value;
    }
    return total / THROWS;
}

// Chooses the Move that side X (x_moves) or side O plays from `board` among
// the `count` >= 1 Moves of `moves`, looking `plies` deep, pruned by
// settings.top (see lookahead_choose_in).
template <typename Evaluator>
LookaheadChoice lookahead_choose(const Board& board, bool x_moves, int count,
                                 std::span<const MoveValue> moves, int plies, Evaluator& evaluator,
                                 LookaheadScratch& scratch, const LookaheadSettings& settings) {
    return lookahead_choose_in(
        board, x_moves, count, moves, move_list_stride(moves), plies, evaluator, scratch, settings,
        settings.top, scratch.values[MAX_LOOKAHEAD_PLIES],
        scratch.penalty_steps[MAX_LOOKAHEAD_PLIES], scratch.kept[MAX_LOOKAHEAD_PLIES]);
}

// The game's own evaluator: the network with the game's exact arithmetic.
struct NetworkEvaluator {
    Network& network;

    float position(const Board& board, bool x_moved) {
        return evaluate_position(board, network, x_moved);
    }

    void candidates(const Board& board, bool x_moves, std::span<const MoveValue> moves, int count,
                    std::size_t stride, float* values) {
        for (int k = 0; k < count; ++k) {
            Board after = board;
            apply_move(after, moves.data() + static_cast<std::size_t>(k) * stride);
            values[k] = game_result(after) != 0 ? 0.0f : evaluate_position(after, network, x_moves);
        }
    }
};
