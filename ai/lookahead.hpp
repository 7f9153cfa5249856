// Looking ahead: the value of a position after a move, averaged over the
// rolls of the side to move next and the replies it would choose, down to a
// given number of plies, and the choice of a Move by such values.
//
// Every value here is seen from side X on the network's scale: each output
// estimates a side's points divided by two, so a finished single win is worth
// +-0.5 and a double win +-1.0 (finished_value). The leaves are valued by an
// evaluator that the caller supplies, so that the game (its exact network),
// the trainer (its float32 copy) and the tests (a fake) all look ahead with
// this one code.
#pragma once

#include <concepts>
#include <cstdint>

#include "ai/choose.hpp"
#include "ai/position_eval.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "rules/types.hpp"

// What the look-ahead needs of an evaluator: the value of an unfinished
// position reached by a Move of the side `moved`, one at a time and for a
// batch. positions() may leave the values of finished games unset: they are
// never read.
template <typename E>
concept PositionEvaluator = requires(E& evaluator, const Board& board, const Board* boards,
                                     int count, Side moved, float* values) {
    { evaluator.position(board, moved) } -> std::convertible_to<float>;
    evaluator.positions(boards, count, moved, values);
};

// The deepest look-ahead: two plies.
constexpr int MAX_LOOKAHEAD_PLIES = 2;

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

// The most candidates a pruned choice keeps.
constexpr int MAX_KEPT = 16;

// The working rows of one node of the search: the positions after each
// candidate, their values, their bearing-off penalty steps, and the
// candidates kept after pruning.
struct LookaheadRow {
    Board after[MAX_MOVES];
    float values[MAX_MOVES];
    std::int8_t penalty_steps[MAX_MOVES];
    int kept[MAX_KEPT];
};

// Working space of a look-ahead, owned by the caller (about 1.7 MB; keep it
// off the stack): a move list for each ply below the top, and a row for every
// ply and the top.
struct LookaheadScratch {
    MoveList lists[MAX_LOOKAHEAD_PLIES];
    LookaheadRow rows[MAX_LOOKAHEAD_PLIES + 1];
};

// A look-ahead: the evaluator at its leaves, its working space and its settings.
template <PositionEvaluator Evaluator>
struct Lookahead {
    Evaluator& evaluator;
    LookaheadScratch& scratch;
    LookaheadSettings settings;
};

// A chosen Move: its index in the list and its value at the chosen depth.
struct LookaheadChoice {
    int index;
    float value;
};

template <PositionEvaluator Evaluator>
float lookahead_value(Lookahead<Evaluator>& lookahead, const Board& after, Side moved, int plies);

namespace lookahead_detail {

// How much better `a` is than `b` for `mover` (X wants high values).
inline float gain(float a, float b, Side mover) {
    return mover == SIDE_X ? a - b : b - a;
}

// `value` with the bearing-off penalty of `steps` charged.
inline float penalised(float value, int steps) {
    return charge_bear_off_penalty(value, steps);
}

// The zero-ply stage of a choice among the Moves of `moves` (count >= 1) from
// `board`: fills the row with the position after each Move, its value and its
// bearing-off penalty steps. Returns the best Move that wins at once (a double
// win before a single one, then the earlier Move) in `win`, or -1, and
// otherwise the first Move with the best penalised value in `best`.
// The value of the finished game `board` (game_result `result` != 0) on the
// look-ahead's scale: the evaluator's own where it values finished games
// itself (the outcome network under a scoring where a backgammon counts 3),
// else finished_value.
template <typename Evaluator>
float finished_position_value(Evaluator& evaluator, const Board& board, int result) {
    if constexpr (requires {
                      { evaluator.finished(board) } -> std::convertible_to<float>;
                  }) {
        return evaluator.finished(board);
    } else {
        return finished_value(result);
    }
}

struct ZeroPlyRanking {
    int win;
    float win_value;  // the winning Move's finished value
    int best;
};

template <PositionEvaluator Evaluator>
ZeroPlyRanking rank_zero_ply(Lookahead<Evaluator>& lookahead, const Board& board,
                             const MoveList& moves, LookaheadRow& row) {
    const Side mover = moves.mover;
    positions_after_moves(board, moves, row.after);
    lookahead.evaluator.positions(row.after, moves.count, mover, row.values);
    const bool penalty =
        lookahead.settings.bear_off_penalty && bear_off_penalty_armed(board, mover, 0);
    ZeroPlyRanking ranking{-1, 0.0f, -1};
    float best_for_mover = 0.0f;
    BestForMover best{mover};
    for (int k = 0; k < moves.count; ++k) {
        const int result = game_result(row.after[k]);
        if (result != 0) {
            const float value = finished_position_value(lookahead.evaluator, row.after[k], result);
            const float for_mover = mover == SIDE_X ? value : -value;
            if (for_mover > best_for_mover) {
                best_for_mover = for_mover;
                ranking.win = k;
                ranking.win_value = value;
            }
            continue;
        }
        row.penalty_steps[k] = static_cast<std::int8_t>(
            penalty ? count_bear_off_penalty_steps(moves[k], row.after[k]) : 0);
        best.offer(k, penalised(row.values[k], row.penalty_steps[k]));
    }
    ranking.best = best.index;
    return ranking;
}

// Keeps, in list order, the best pruning.keep (at most MAX_KEPT) candidates
// whose penalised zero-ply values lie within pruning.margin of the best one's;
// of several Moves that reach the same position only the first is kept. Needs
// the row that rank_zero_ply filled; returns how many were written to row.kept.
inline int prune_candidates(const MoveList& moves, int best, const LookaheadPruning& pruning,
                            LookaheadRow& row) {
    const Side mover = moves.mover;
    const int keep = pruning.keep < MAX_KEPT ? (pruning.keep > 1 ? pruning.keep : 1) : MAX_KEPT;
    const auto rank_of = [&](int k) { return penalised(row.values[k], row.penalty_steps[k]); };
    int* kept = row.kept;
    const float best_rank = rank_of(best);
    int kept_count = 0;
    for (int k = 0; k < moves.count; ++k) {
        if (game_result(row.after[k]) != 0) continue;
        const float rank = rank_of(k);
        if (gain(best_rank, rank, mover) > pruning.margin) continue;
        // The same position reached by other steps has the same value.
        bool seen = false;
        for (int j = 0; j < kept_count && !seen; ++j) {
            seen = rank_of(kept[j]) == rank && row.values[kept[j]] == row.values[k] &&
                   row.after[kept[j]] == row.after[k];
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
            if (gain(rank_of(kept[weakest]), rank_of(kept[j]), mover) > 0.0f) weakest = j;
        }
        if (gain(rank, rank_of(kept[weakest]), mover) > 0.0f) {
            for (int j = weakest; j + 1 < kept_count; ++j)
                kept[j] = kept[j + 1];
            kept[kept_count - 1] = k;
        }
    }
    return kept_count;
}

// Chooses among the Moves of `moves` (count >= 1) from `board`, looking
// `plies` deep, with `row` as working space: zero ply takes the evaluator's
// values as they are; deeper, the candidates pruned by `pruning` are valued by
// lookahead_value (a single candidate too, so that its value has the asked
// depth). A Move that wins at once is always taken (the best such win first);
// otherwise the best value wins, the earlier Move on a tie, with side X's
// bearing-off penalty charged where the settings ask.
template <PositionEvaluator Evaluator>
LookaheadChoice choose_in(Lookahead<Evaluator>& lookahead, const Board& board,
                          const MoveList& moves, int plies, const LookaheadPruning& pruning,
                          LookaheadRow& row) {
    const ZeroPlyRanking ranking = rank_zero_ply(lookahead, board, moves, row);
    if (ranking.win >= 0) return {ranking.win, ranking.win_value};
    if (plies == 0) return {ranking.best, row.values[ranking.best]};

    const int kept_count = prune_candidates(moves, ranking.best, pruning, row);
    BestForMover best{moves.mover};
    float best_value = 0.0f;
    for (int j = 0; j < kept_count; ++j) {
        const int k = row.kept[j];
        const float value = lookahead_value(lookahead, row.after[k], moves.mover, plies);
        if (best.offer(k, penalised(value, row.penalty_steps[k]))) best_value = value;
    }
    return {best.index, best_value};
}

}  // namespace lookahead_detail

// The value of `after`, the position just after a Move of the side `moved`,
// looking `plies` (0..MAX_LOOKAHEAD_PLIES) deep: a finished game is worth its
// result; at zero ply the evaluator decides; deeper, the average over the 21
// rolls of the other side of the value of the reply it chooses with one ply
// less (a roll without a legal Move leaves the position to the side that
// moved, one ply less deep).
template <PositionEvaluator Evaluator>
float lookahead_value(Lookahead<Evaluator>& lookahead, const Board& after, Side moved, int plies) {
    const int result = game_result(after);
    if (result != 0)
        return lookahead_detail::finished_position_value(lookahead.evaluator, after, result);
    if (plies <= 0) return lookahead.evaluator.position(after, moved);
    const int depth = plies - 1;
    MoveList& list = lookahead.scratch.lists[depth];
    float total = 0.0f;
    for (const WeightedRoll& roll : ROLLS) {
        float value;
        if (generate_moves(after, roll.die1, roll.die2, opponent(moved), list) == 0) {
            value = lookahead_value(lookahead, after, opponent(moved), depth);
        } else {
            value =
                lookahead_detail::choose_in(lookahead, after, list, depth, lookahead.settings.inner,
                                            lookahead.scratch.rows[depth])
                    .value;
        }
        total += static_cast<float>(roll.throws) * value;
    }
    return total / THROWS;
}

// Chooses the Move that moves.mover plays from `board` among the Moves of
// `moves` (count >= 1), looking `plies` deep, pruned by settings.top (see
// lookahead_detail::choose_in).
template <PositionEvaluator Evaluator>
LookaheadChoice lookahead_choose(Lookahead<Evaluator>& lookahead, const Board& board,
                                 const MoveList& moves, int plies) {
    return lookahead_detail::choose_in(lookahead, board, moves, plies, lookahead.settings.top,
                                       lookahead.scratch.rows[MAX_LOOKAHEAD_PLIES]);
}

// The candidates that a choice with `pruning` weighs, each with its value
// `plies` deep, best first by the rule of lookahead_choose (a Move that wins
// at once comes alone). Writes at most MAX_KEPT entries to `ranked` and
// returns how many; uses the top row of the scratch, which keeps the
// positions after every Move of `moves` until the next search.
template <PositionEvaluator Evaluator>
int lookahead_rank(Lookahead<Evaluator>& lookahead, const Board& board, const MoveList& moves,
                   int plies, const LookaheadPruning& pruning, LookaheadChoice* ranked) {
    using lookahead_detail::gain;
    using lookahead_detail::penalised;
    LookaheadRow& row = lookahead.scratch.rows[MAX_LOOKAHEAD_PLIES];
    const lookahead_detail::ZeroPlyRanking ranking =
        lookahead_detail::rank_zero_ply(lookahead, board, moves, row);
    if (ranking.win >= 0) {
        ranked[0] = {ranking.win, ranking.win_value};
        return 1;
    }
    const int kept_count = lookahead_detail::prune_candidates(moves, ranking.best, pruning, row);
    for (int j = 0; j < kept_count; ++j) {
        const int k = row.kept[j];
        const float value = plies == 0
                                ? row.values[k]
                                : lookahead_value(lookahead, row.after[k], moves.mover, plies);
        // Insert after every entry that ranks at least as well (list order on ties).
        const float rank = penalised(value, row.penalty_steps[k]);
        int at = j;
        while (at > 0 &&
               gain(rank, penalised(ranked[at - 1].value, row.penalty_steps[ranked[at - 1].index]),
                    moves.mover) > 0.0f) {
            ranked[at] = ranked[at - 1];
            --at;
        }
        ranked[at] = {k, value};
    }
    return kept_count;
}
