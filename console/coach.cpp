#include "console/coach.hpp"

#include <algorithm>
#include <cstdio>

#include "ai/bearoff.hpp"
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

// "+0.123": an equity in points, always with its sign.
void print_points(std::ostream& out, double points) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.3f", points);
    out << text;
}

// The coach's look-ahead with the game's network, and the bear-off table
// where both sides are home, as the computer's levels above 0 look ahead.
struct CoachLookahead {
    BearOffEvaluator evaluator;
    Lookahead<BearOffEvaluator> lookahead;

    CoachLookahead(const Coach& coach, Network& network, LookaheadScratch& scratch)
        : evaluator{network, bear_off_table()},
          lookahead{evaluator, scratch, LEVEL_SETTINGS[coach.plies]} {}
};

// Lists side O's Moves for the roll that a word names and ranks them, unless
// that was done for this position and roll already.
void analyse_roll(Coach& coach, Network& network, LookaheadScratch& scratch, const Board& board,
                  int die1, int die2, int obliged) {
    if (coach.analysed && coach.board == board && coach.die1 == die1 && coach.die2 == die2) return;
    coach.analysed = true;
    coach.board = board;
    coach.die1 = die1;
    coach.die2 = die2;
    MoveList& moves = coach.moves;
    const int generated = generate_moves(board, die1, die2, SIDE_O, moves);
    // Keep, in list order, the Moves the player can type.
    moves.count = 0;
    for (int k = 0; k < generated; ++k) {
        if (!write_move_word(board, die1, die2, obliged, moves[k], coach.words[moves.count])) {
            continue;
        }
        std::copy(moves[k], moves[k] + moves.stride, moves[moves.count]);
        ++moves.count;
    }
    coach.review = DecisionReview{};
    if (moves.count == 0) return;
    CoachLookahead coach_lookahead(coach, network, scratch);
    rank_decision(coach_lookahead.lookahead, board, moves, coach.plies, coach_pruning(coach.plies),
                  coach.review);
}

}  // namespace

int coach_plies(int level) {
    return level < 1 ? 1 : (level > HIGHEST_LEVEL ? HIGHEST_LEVEL : level);
}

void coach_list_best(Coach& coach, Network& network, LookaheadScratch& scratch, const Board& board,
                     int die1, int die2, int obliged, std::ostream& out) {
    analyse_roll(coach, network, scratch, board, die1, die2, obliged);
    const DecisionReview& review = coach.review;
    out << "coach: ";
    if (review.ranked_count == 0) {
        out << "no move to suggest\n";
        return;
    }
    out << "best for " << die1 << ':' << die2 << ", looking " << coach.plies
        << (coach.plies == 1 ? " roll" : " rolls") << " ahead:";
    for (int j = 0; j < review.ranked_count && j < COACH_LISTED; ++j) {
        out << (j == 0 ? " " : ", ") << coach.words[review.ranked[j].index] << " (";
        print_points(out, points_for(SIDE_O, review.ranked[j].value));
        out << ')';
    }
    out << '\n';
}

void coach_judge_player(Coach& coach, Network& network, LookaheadScratch& scratch,
                        const Board& before, int die1, int die2, int obliged,
                        const MoveValue* played, std::ostream& out) {
    analyse_roll(coach, network, scratch, before, die1, die2, obliged);
    const DecisionReview& review = coach.review;
    if (!review.real_choice || review.ranked_count == 0) return;
    ++coach.player.choices;
    CoachLookahead coach_lookahead(coach, network, scratch);
    const PlayedReview played_review =
        review_played(coach_lookahead.lookahead, before, coach.moves, review, coach.plies,
                      board_after(before, played, SIDE_O));
    const double given_away = played_review.given_away;
    if (given_away <= 0.0) return;
    coach.player.given_away += given_away;
    const LookaheadChoice& best = review.ranked[0];
    out << "coach: your move (";
    print_points(out, points_for(SIDE_O, played_review.value));
    out << ") gave away ";
    // Shown to the thousandth of a point: a smaller loss is still a loss.
    char text[32];
    std::snprintf(text, sizeof text, given_away < 0.0005 ? "less than 0.001" : "%.3f", given_away);
    out << text << " points against the best, " << coach.words[best.index] << " (";
    print_points(out, points_for(SIDE_O, best.value));
    out << ")\n";
}

void coach_judge_computer(Coach& coach, Network& network, LookaheadScratch& scratch,
                          const Board& before, const MoveList& moves, const MoveValue* chosen) {
    if (!has_real_choice(before, moves)) return;
    ++coach.computer.choices;
    CoachLookahead coach_lookahead(coach, network, scratch);
    DecisionReview review;
    rank_decision(coach_lookahead.lookahead, before, moves, coach.plies, coach_pruning(coach.plies),
                  review);
    coach.computer.given_away += review_played(coach_lookahead.lookahead, before, moves, review,
                                               coach.plies, board_after(before, chosen, SIDE_X))
                                     .given_away;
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
