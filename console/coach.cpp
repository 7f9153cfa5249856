#include "console/coach.hpp"

#include <cstdio>

#include "ai/levels.hpp"
#include "rules/board.hpp"
#include "rules/movegen.hpp"

namespace {

// A margin that prunes nothing: the coach weighs the best few candidates by
// their zero-ply values, however far behind the best one they are.
constexpr float NO_MARGIN = 1.0e9f;

// The coach's look-ahead: the level's settings, but every kept candidate is
// searched, so that there are always COACH_LISTED to show where the roll
// allows them.
LookaheadPruning coach_pruning(int plies) {
    const int keep = LEVEL_SETTINGS[plies].top.keep;
    return {keep > COACH_LISTED ? keep : COACH_LISTED, NO_MARGIN};
}

// An equity on the network's scale (side X's points / 2) as points for side O.
double player_points(float value) {
    return -2.0 * static_cast<double>(value);
}

// "+0.123": an equity in points, always with its sign.
void print_points(std::ostream& out, double points) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.3f", points);
    out << text;
}

// The board after `move`.
Board played_on(const Board& board, const MoveValue* move) {
    Board after = board;
    apply_move(after, move);
    return after;
}

// Whether two positions at least can be reached among the `count` Moves.
bool has_real_choice(const Board& board, int count, std::span<const MoveValue> moves,
                     std::size_t stride) {
    const Board first = played_on(board, moves.data());
    for (int k = 1; k < count; ++k) {
        if (played_on(board, moves.data() + static_cast<std::size_t>(k) * stride) != first) {
            return true;
        }
    }
    return false;
}

// The value at the coach's depth of the position `after` reached by a move of
// `x_moved`'s side: the ranked value of the candidate that reaches it, or a
// search of its own when it was not ranked.
float value_of(const Coach& coach, Network& network, LookaheadScratch& scratch, const Board& before,
               std::span<const MoveValue> moves, std::size_t stride, const LookaheadChoice* ranked,
               int ranked_count, const Board& after, bool x_moved) {
    for (int j = 0; j < ranked_count; ++j) {
        const MoveValue* move = moves.data() + static_cast<std::size_t>(ranked[j].index) * stride;
        if (played_on(before, move) == after) return ranked[j].value;
    }
    NetworkEvaluator evaluator{network};
    return lookahead_value(after, x_moved, coach.plies, evaluator, scratch,
                           LEVEL_SETTINGS[coach.plies]);
}

// Lists side O's Moves for the roll that a word names and ranks them, unless
// that was done for this position and roll already.
void analyse_roll(Coach& coach, Network& network, LookaheadScratch& scratch, const Board& board,
                  int die1, int die2, int obliged) {
    if (coach.analysed && coach.board == board && coach.die1 == die1 && coach.die2 == die2) return;
    coach.analysed = true;
    coach.board = board;
    coach.die1 = die1;
    coach.die2 = die2;
    const int generated = generate_moves(board, die1, die2, SIDE_O, coach.moves);
    const std::size_t stride = static_cast<std::size_t>(move_list_stride(coach.moves));
    // Keep, in list order, the Moves the player can type.
    coach.count = 0;
    for (int k = 0; k < generated; ++k) {
        const MoveValue* move = coach.moves + static_cast<std::size_t>(k) * stride;
        if (!write_move_word(board, die1, die2, obliged, move, coach.words[coach.count])) continue;
        MoveValue* to = coach.moves + static_cast<std::size_t>(coach.count) * stride;
        for (std::size_t i = 0; i < stride; ++i)
            to[i] = move[i];
        ++coach.count;
    }
    coach.ranked_count = 0;
    coach.real_choice = false;
    if (coach.count == 0) return;
    const std::span<const MoveValue> moves(coach.moves, MOVE_LIST_CAPACITY);
    coach.real_choice = has_real_choice(board, coach.count, moves, stride);
    NetworkEvaluator evaluator{network};
    coach.ranked_count =
        lookahead_rank(board, false, coach.count, moves, coach.plies, evaluator, scratch,
                       LEVEL_SETTINGS[coach.plies], coach_pruning(coach.plies), coach.ranked);
}

}  // namespace

int coach_plies(int level) {
    return level < 1 ? 1 : (level > HIGHEST_LEVEL ? HIGHEST_LEVEL : level);
}

void coach_list_best(Coach& coach, Network& network, LookaheadScratch& scratch, const Board& board,
                     int die1, int die2, int obliged, std::ostream& out) {
    analyse_roll(coach, network, scratch, board, die1, die2, obliged);
    out << "coach: ";
    if (coach.ranked_count == 0) {
        out << "no move to suggest\n";
        return;
    }
    out << "best for " << die1 << ':' << die2 << ", looking " << coach.plies
        << (coach.plies == 1 ? " roll" : " rolls") << " ahead:";
    for (int j = 0; j < coach.ranked_count && j < COACH_LISTED; ++j) {
        out << (j == 0 ? " " : ", ") << coach.words[coach.ranked[j].index] << " (";
        print_points(out, player_points(coach.ranked[j].value));
        out << ')';
    }
    out << '\n';
}

void coach_judge_player(Coach& coach, Network& network, LookaheadScratch& scratch,
                        const Board& before, int die1, int die2, int obliged,
                        const MoveValue* played, std::ostream& out) {
    analyse_roll(coach, network, scratch, before, die1, die2, obliged);
    if (!coach.real_choice || coach.ranked_count == 0) return;
    ++coach.player.choices;
    const std::span<const MoveValue> moves(coach.moves, MOVE_LIST_CAPACITY);
    const std::size_t stride = static_cast<std::size_t>(move_list_stride(moves));
    const LookaheadChoice& best = coach.ranked[0];
    const Board after = played_on(before, played);
    if (after == played_on(before, moves.data() + static_cast<std::size_t>(best.index) * stride)) {
        return;
    }
    const float value = value_of(coach, network, scratch, before, moves, stride, coach.ranked,
                                 coach.ranked_count, after, false);
    const double given_away = player_points(best.value) - player_points(value);
    if (given_away <= 0.0) return;
    coach.player.given_away += given_away;
    out << "coach: your move (";
    print_points(out, player_points(value));
    out << ") gave away ";
    // Shown to the thousandth of a point: a smaller loss is still a loss.
    char text[32];
    std::snprintf(text, sizeof text, given_away < 0.0005 ? "less than 0.001" : "%.3f", given_away);
    out << text << " points against the best, " << coach.words[best.index] << " (";
    print_points(out, player_points(best.value));
    out << ")\n";
}

void coach_judge_computer(Coach& coach, Network& network, LookaheadScratch& scratch,
                          const Board& before, int count, std::span<const MoveValue> moves,
                          const MoveValue* chosen) {
    const std::size_t stride = static_cast<std::size_t>(move_list_stride(moves));
    if (!has_real_choice(before, count, moves, stride)) return;
    ++coach.computer.choices;
    LookaheadChoice ranked[MAX_KEPT];
    NetworkEvaluator evaluator{network};
    const int ranked_count =
        lookahead_rank(before, true, count, moves, coach.plies, evaluator, scratch,
                       LEVEL_SETTINGS[coach.plies], coach_pruning(coach.plies), ranked);
    const float value = value_of(coach, network, scratch, before, moves, stride, ranked,
                                 ranked_count, played_on(before, chosen), true);
    const double given_away = 2.0 * (static_cast<double>(ranked[0].value) - value);
    if (given_away > 0.0) coach.computer.given_away += given_away;
}

void print_coach_summary(const Coach& coach, std::ostream& out) {
    const auto side = [&](const CoachTally& tally, const char* who, const char* unit) {
        const double millipoints = 1000.0 * tally.given_away;
        const double mean = tally.choices == 0 ? 0.0 : millipoints / tally.choices;
        char text[160];
        std::snprintf(text, sizeof text, "%s gave away %.0f%s in %d real choices (%.1f a choice)",
                      who, millipoints, unit, tally.choices, mean);
        out << text;
    };
    out << "coach: ";
    side(coach.player, "you", " millipoints");
    out << "; ";
    side(coach.computer, "the computer", "");
    out << '\n';
}
