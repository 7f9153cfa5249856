#include "console/coach.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <type_traits>

#include "ai/bearoff.hpp"
#include "ai/levels.hpp"
#include "console/coach_words.hpp"
#include "rules/board.hpp"
#include "rules/movegen.hpp"
#include "rules/player_move.hpp"

namespace {

// The coach's look-ahead: the level's settings, but every kept candidate is
// searched, so that there are always COACH_LISTED to show where the roll
// allows them.
LookaheadPruning coach_pruning(int plies) {
    return listing_pruning(LEVEL_SETTINGS[plies].top, COACH_LISTED);
}

// "+0.123": an equity in points, always with its sign.
void print_points(std::ostream& out, double points) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.3f", points);
    out << text;
}

// "0.123": the equity given away, to the thousandth of a point; a smaller
// loss is still a loss, "less than 0.001".
void print_given_away(std::ostream& out, double given_away) {
    char text[32];
    std::snprintf(text, sizeof text, given_away < 0.0005 ? "less than 0.001" : "%.3f", given_away);
    out << text;
}

// The numbering of board points that goes with the notation in force.
PointNamer point_namer(MoveNotation notation) {
    return notation == MoveNotation::STANDARD ? standard_point_number : game_point_number;
}

// ": " and the `count` facts in words, or nothing when there are none.
void print_facts(std::ostream& out, const Coach& coach, const MoveFact* facts, int count) {
    if (count == 0) return;
    out << ": ";
    write_move_facts(out, facts, count, point_namer(coach.notation));
}

// Calls use(lookahead) with the coach's look-ahead: the network of its depth
// (LEVEL_NETWORK; the game's is `network`), or in games with the cube the
// outcome network by the standard scoring, and the bear-off table where both
// sides are home, as the computer looks ahead.
template <typename Use>
void with_coach_lookahead(const Coach& coach, Network& network, LookaheadScratch& scratch,
                          Use&& use) {
    if (coach.standard_scoring) {
        WithBearOff<OutcomeEvaluator> evaluator{{built_in_outcome_weights(), STANDARD_SCORING},
                                                bear_off_table()};
        Lookahead<WithBearOff<OutcomeEvaluator>> lookahead{evaluator, scratch,
                                                           LEVEL_SETTINGS[coach.plies]};
        use(lookahead);
        return;
    }
    with_level_evaluator(coach.plies, network, [&](auto& evaluator) {
        Lookahead<std::remove_reference_t<decltype(evaluator)>> lookahead{
            evaluator, scratch, LEVEL_SETTINGS[coach.plies]};
        use(lookahead);
    });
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
    MoveList& moves = coach.moves;
    const int generated = generate_moves(board, die1, die2, SIDE_O, moves);
    // Keep, in list order, the Moves the player can type.
    moves.count = 0;
    for (int k = 0; k < generated; ++k) {
        if (!write_move_text(coach.notation, board, die1, die2, obliged, moves[k],
                             coach.words[moves.count])) {
            continue;
        }
        std::copy(moves[k], moves[k] + moves.stride, moves[moves.count]);
        ++moves.count;
    }
    coach.review = DecisionReview{};
    if (moves.count == 0) return;
    with_coach_lookahead(coach, network, scratch, [&](auto& lookahead) {
        rank_decision(lookahead, board, moves, coach.plies, coach_pruning(coach.plies),
                      coach.review);
    });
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
    out << "best for ";
    if (coach.notation == MoveNotation::STANDARD) {
        out << (die1 > die2 ? die1 : die2) << '-'
            << (die1 > die2 ? die2 : die1);  // as players write it
    } else {
        out << die1 << ':' << die2;
    }
    out << ", looking " << coach.plies << (coach.plies == 1 ? " roll" : " rolls") << " ahead:";
    for (int j = 0; j < review.ranked_count && j < COACH_LISTED; ++j) {
        out << (j == 0 ? " " : ", ") << coach.words[review.ranked[j].index] << " (";
        print_points(out, points_for(SIDE_O, review.ranked[j].value));
        out << ')';
    }
    out << '\n';
}

void coach_judge_player(Coach& coach, Network& network, LookaheadScratch& scratch, int turn,
                        const Board& before, int die1, int die2, int obliged,
                        const MoveValue* played, std::ostream& out) {
    analyse_roll(coach, network, scratch, before, die1, die2, obliged);
    const DecisionReview& review = coach.review;
    if (!review.real_choice || review.ranked_count == 0) return;
    ++coach.player.choices;
    const Board played_board = board_after(before, played, SIDE_O);
    PlayedReview played_review{};
    with_coach_lookahead(coach, network, scratch, [&](auto& lookahead) {
        played_review =
            review_played(lookahead, before, coach.moves, review, coach.plies, played_board);
    });
    const double given_away = played_review.given_away;
    if (given_away <= 0.0) return;
    coach.player.given_away += given_away;

    // What sets the move played apart from the best one, measured on the
    // positions the two reach.
    const LookaheadChoice& best = review.ranked[0];
    const MoveValue* best_move = coach.moves[best.index];
    const PositionFacts played_facts =
        find_position_facts(before, played_board, SIDE_O, coach.facts_scratch);
    const PositionFacts best_facts = find_position_facts(
        before, board_after(before, best_move, SIDE_O), SIDE_O, coach.facts_scratch);
    ReviewedDecision decision{};
    decision.turn = turn;
    decision.before = before;
    decision.die1 = die1;
    decision.die2 = die2;
    copy_move(played, decision.played);
    copy_move(best_move, decision.best);
    decision.given_away = given_away;
    decision.fact_count = compare_move_facts(played_facts, best_facts, SIDE_O, decision.facts);
    keep_if_costliest(coach.costliest, decision);

    out << "coach: your move (";
    print_points(out, points_for(SIDE_O, played_review.value));
    out << ") gave away ";
    print_given_away(out, given_away);
    out << " points against the best, " << coach.words[best.index] << " (";
    print_points(out, points_for(SIDE_O, best.value));
    out << ')';
    print_facts(out, coach, decision.facts, decision.fact_count);
    out << '\n';
}

void coach_judge_computer(Coach& coach, Network& network, LookaheadScratch& scratch,
                          const Board& before, const MoveList& moves, const MoveValue* chosen) {
    if (!has_real_choice(before, moves)) return;
    ++coach.computer.choices;
    with_coach_lookahead(coach, network, scratch, [&](auto& lookahead) {
        DecisionReview review;
        rank_decision(lookahead, before, moves, coach.plies, coach_pruning(coach.plies), review);
        coach.computer.given_away += review_played(lookahead, before, moves, review, coach.plies,
                                                   board_after(before, chosen, SIDE_X))
                                         .given_away;
    });
}

void coach_start_game(Coach& coach) {
    coach.player = CoachTally{};
    coach.computer = CoachTally{};
    coach.cube = CubeTally{};
    coach.costliest = GameReview{};
    coach.analysed = false;
}

namespace {

// Adds the player's cube action `action` ("doubling", "taking") to the tally
// and writes its line: right, or wrong and what it gave away (`error`), and
// the equities of no double, double/take and double/pass for the player
// (`sign` -1 where the decision is seen from the computer's side).
void judge_cube_action(Coach& coach, const CubeDecision& decision, float sign, const char* action,
                       float error, std::ostream& out) {
    ++coach.cube.actions;
    out << "coach: " << action;
    if (error > 0.0f) {
        ++coach.cube.wrong;
        coach.cube.given_away += error;
        out << " was wrong and gave away ";
        print_given_away(out, error);
        out << " of the cube";
    } else {
        out << " was right";
    }
    out << " (your equities: no double ";
    print_points(out, sign * decision.no_double);
    out << ", double/take ";
    print_points(out, sign * decision.double_take);
    out << ", double/pass ";
    print_points(out, sign * decision.double_pass);
    out << ")\n";
}

}  // namespace

void coach_judge_double(Coach& coach, const CubeDecision& decision, bool doubled,
                        std::ostream& out) {
    judge_cube_action(coach, decision, 1.0f, doubled ? "doubling" : "rolling without doubling",
                      doubler_error(decision, doubled), out);
}

void coach_judge_take(Coach& coach, const CubeDecision& decision, bool took, std::ostream& out) {
    judge_cube_action(coach, decision, -1.0f, took ? "taking" : "passing",
                      taker_error(decision, took), out);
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
    if (coach.cube.actions == 0) return;
    char text[160];
    std::snprintf(text, sizeof text,
                  "coach: your cube actions: %d, %d wrong, %.0f millicubes given away\n",
                  coach.cube.actions, coach.cube.wrong, 1000.0 * coach.cube.given_away);
    out << text;
}

void print_coach_review(const Coach& coach, std::ostream& out) {
    constexpr const char* RANKS[] = {"costliest", "2nd costliest", "3rd costliest"};
    static_assert(std::size(RANKS) == REVIEW_KEPT, "a name for each decision kept");
    const GameReview& review = coach.costliest;
    for (int j = 0; j < review.count && j < REVIEW_KEPT; ++j) {
        const ReviewedDecision& decision = review.costliest[j];
        // The two moves in the notation in force, as the player types them.
        const int obliged =
            count_obliged_moves(decision.before, decision.die1, decision.die2, SIDE_O);
        char played[MOVE_TEXT_CAPACITY];
        char best[MOVE_TEXT_CAPACITY];
        write_move_text(coach.notation, decision.before, decision.die1, decision.die2, obliged,
                        decision.played, played);
        write_move_text(coach.notation, decision.before, decision.die1, decision.die2, obliged,
                        decision.best, best);
        out << "coach: " << RANKS[j] << ", your turn " << decision.turn << ", roll "
            << decision.die1 << ':' << decision.die2 << ": you played " << played
            << " and gave away ";
        print_given_away(out, decision.given_away);
        out << " points against the best, " << best;
        print_facts(out, coach, decision.facts, decision.fact_count);
        out << '\n';
    }
}
