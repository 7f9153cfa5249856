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
#include "ai/fast_kernel.hpp"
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

// The zero-ply stage of a choice among the `count` >= 1 Moves of `moves`
// (each `stride` values) for the side that moves from `board`: fills values[k]
// with the evaluator's value and steps[k] with the bearing-off penalty steps
// of each Move that does not end the game. Returns the best Move that wins at
// once (a double win before a single one, then the earlier Move) in `win`, or
// -1, and otherwise the first Move with the best penalised value in `best`.
struct ZeroPlyRanking {
    int win;
    int win_result;  // the winning Move's game_result
    int best;
};

template <typename Evaluator>
ZeroPlyRanking rank_zero_ply(const Board& board, bool x_moves, int count,
                             std::span<const MoveValue> moves, std::size_t stride,
                             Evaluator& evaluator, const LookaheadSettings& settings, float* values,
                             std::int8_t* steps) {
    evaluator.candidates(board, x_moves, moves, count, stride, values);
    const bool penalty = settings.bear_off_penalty && bear_off_penalty_armed(board, x_moves, 0);
    ZeroPlyRanking ranking{-1, 0, -1};
    int best_for_mover = 0;
    float best_rank = 0.0f;
    for (int k = 0; k < count; ++k) {
        const MoveValue* move = moves.data() + static_cast<std::size_t>(k) * stride;
        Board after = board;
        apply_move(after, move);
        const int result = game_result(after);
        if (result != 0) {
            const int for_mover = x_moves ? result : -result;
            if (for_mover > best_for_mover) {
                best_for_mover = for_mover;
                ranking.win = k;
                ranking.win_result = result;
            }
            continue;
        }
        steps[k] =
            static_cast<std::int8_t>(penalty ? count_bear_off_penalty_steps(move, after) : 0);
        const float rank = penalised(values[k], steps[k]);
        if (ranking.best < 0 || gain(rank, best_rank, x_moves) > 0.0f) {
            ranking.best = k;
            best_rank = rank;
        }
    }
    return ranking;
}

// Keeps, in list order, the best pruning.keep (at most MAX_KEPT) candidates
// whose penalised zero-ply values lie within pruning.margin of the best one's;
// of several Moves that reach the same position only the first is kept. Needs
// the rows that rank_zero_ply filled; returns how many were written to `kept`.
inline int prune_candidates(const Board& board, bool x_moves, int count,
                            std::span<const MoveValue> moves, std::size_t stride, int best,
                            const LookaheadPruning& pruning, const float* values,
                            const std::int8_t* steps, int* kept) {
    const int keep = pruning.keep < MAX_KEPT ? (pruning.keep > 1 ? pruning.keep : 1) : MAX_KEPT;
    const auto rank_of = [&](int k) { return penalised(values[k], steps[k]); };
    const auto after_move = [&](int k) {
        Board after = board;
        apply_move(after, moves.data() + static_cast<std::size_t>(k) * stride);
        return after;
    };
    const float best_rank = rank_of(best);
    int kept_count = 0;
    for (int k = 0; k < count; ++k) {
        Board after = after_move(k);
        if (game_result(after) != 0) continue;
        const float rank = rank_of(k);
        if (gain(best_rank, rank, x_moves) > pruning.margin) continue;
        // The same position reached by other steps has the same value.
        bool seen = false;
        for (int j = 0; j < kept_count && !seen; ++j) {
            seen = rank_of(kept[j]) == rank && values[kept[j]] == values[k] &&
                   after_move(kept[j]) == after;
        }
        if (seen) continue;
        if (kept_count < keep) {
            kept[kept_count++] = k;
            continue;
        }
        // Replace the weakest kept candidate when this one is better; k comes
        // after every kept one, so the list stays in list order.
        int weakest = 0;
        for (int j = 1; j < kept_count; ++j) {
            if (gain(rank_of(kept[weakest]), rank_of(kept[j]), x_moves) > 0.0f) weakest = j;
        }
        if (gain(rank, rank_of(kept[weakest]), x_moves) > 0.0f) {
            for (int j = weakest; j + 1 < kept_count; ++j)
                kept[j] = kept[j + 1];
            kept[kept_count - 1] = k;
        }
    }
    return kept_count;
}

}  // namespace lookahead_detail

// Chooses among the `count` >= 1 Moves of `moves` (each `stride` values) for
// the side that moves from `board`, looking `plies` deep: zero ply takes the
// evaluator's values as they are; deeper, the candidates pruned by `pruning`
// are valued by lookahead_value (a single candidate too, so that its value
// has the asked depth). A Move that wins at once is always taken (the best
// such win first); otherwise the best value wins, the earlier Move on a tie,
// with side X's bearing-off penalty charged where the settings ask.
// `values` and `steps` (count entries) and `kept` are the caller's working rows.
template <typename Evaluator>
LookaheadChoice lookahead_choose_in(const Board& board, bool x_moves, int count,
                                    std::span<const MoveValue> moves, std::size_t stride, int plies,
                                    Evaluator& evaluator, LookaheadScratch& scratch,
                                    const LookaheadSettings& settings,
                                    const LookaheadPruning& pruning, float* values,
                                    std::int8_t* steps, int* kept) {
    using lookahead_detail::gain;
    using lookahead_detail::penalised;
    const lookahead_detail::ZeroPlyRanking ranking = lookahead_detail::rank_zero_ply(
        board, x_moves, count, moves, stride, evaluator, settings, values, steps);
    if (ranking.win >= 0) return {ranking.win, finished_value(ranking.win_result)};
    if (plies == 0) return {ranking.best, values[ranking.best]};

    const int kept_count = lookahead_detail::prune_candidates(
        board, x_moves, count, moves, stride, ranking.best, pruning, values, steps, kept);
    LookaheadChoice choice{-1, 0.0f};
    float choice_rank = 0.0f;
    for (int j = 0; j < kept_count; ++j) {
        const int k = kept[j];
        Board after = board;
        apply_move(after, moves.data() + static_cast<std::size_t>(k) * stride);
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

// The candidates that a choice with `pruning` weighs, each with its value
// `plies` deep, best first by the rule of lookahead_choose_in (a Move that
// wins at once comes alone). Writes at most MAX_KEPT entries to `ranked` and
// returns how many; uses the top rows of `scratch`.
template <typename Evaluator>
int lookahead_rank(const Board& board, bool x_moves, int count, std::span<const MoveValue> moves,
                   int plies, Evaluator& evaluator, LookaheadScratch& scratch,
                   const LookaheadSettings& settings, const LookaheadPruning& pruning,
                   LookaheadChoice* ranked) {
    using lookahead_detail::gain;
    using lookahead_detail::penalised;
    const auto stride = static_cast<std::size_t>(move_list_stride(moves));
    float* values = scratch.values[MAX_LOOKAHEAD_PLIES];
    std::int8_t* steps = scratch.penalty_steps[MAX_LOOKAHEAD_PLIES];
    int* kept = scratch.kept[MAX_LOOKAHEAD_PLIES];
    const lookahead_detail::ZeroPlyRanking ranking = lookahead_detail::rank_zero_ply(
        board, x_moves, count, moves, stride, evaluator, settings, values, steps);
    if (ranking.win >= 0) {
        ranked[0] = {ranking.win, finished_value(ranking.win_result)};
        return 1;
    }
    const int kept_count = lookahead_detail::prune_candidates(
        board, x_moves, count, moves, stride, ranking.best, pruning, values, steps, kept);
    for (int j = 0; j < kept_count; ++j) {
        const int k = kept[j];
        Board after = board;
        apply_move(after, moves.data() + static_cast<std::size_t>(k) * stride);
        const float value =
            plies == 0 ? values[k]
                       : lookahead_value(after, x_moves, plies, evaluator, scratch, settings);
        // Insert after every entry that ranks at least as well (list order on ties).
        const float rank = penalised(value, steps[k]);
        int at = j;
        while (at > 0 && gain(rank, penalised(ranked[at - 1].value, steps[ranked[at - 1].index]),
                              x_moves) > 0.0f) {
            ranked[at] = ranked[at - 1];
            --at;
        }
        ranked[at] = {k, value};
    }
    return kept_count;
}

// The game's own evaluator: the network with the game's exact arithmetic.
struct NetworkEvaluator {
    Network& network;

    float position(const Board& board, bool x_moved) {
        return evaluate_position(board, network, x_moved);
    }

    // Scores the candidates in batches, which a prepared network runs side by
    // side (evaluate_positions), with the same bits as one at a time.
    void candidates(const Board& board, bool x_moves, std::span<const MoveValue> moves, int count,
                    std::size_t stride, float* values) {
        Board boards[FAST_BATCH];
        for (int start = 0; start < count; start += FAST_BATCH) {
            const int batch = count - start < FAST_BATCH ? count - start : FAST_BATCH;
            for (int i = 0; i < batch; ++i) {
                boards[i] = board;
                apply_move(boards[i], moves.data() + static_cast<std::size_t>(start + i) * stride);
            }
            evaluate_positions(boards, batch, network, x_moves, values + start);
        }
    }
};
