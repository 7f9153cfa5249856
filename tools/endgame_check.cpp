// tools/endgame_check: how well the levels and the coach play and judge
// races in which both sides are home, where the bear-off table (ai/bearoff)
// knows the value of every position.
//
// For every decision of a fixed file (from self-play of the built-in network)
// the exact choice is the Move whose position has the best table value for the
// mover (every candidate weighed, a Move that wins at once by its result). Each
// player's choice is valued the same way: the share of decisions where it
// reaches a position as good as the exact choice, and the equity it gives away
// against it, in millipoints (thousandths of a point) per decision; side X
// bears the game's bearing-off penalty at every level, and "exact, X
// penalised" shows what that alone gives away. "network"
// players look ahead with the network at every leaf (the levels before the
// table), "table" players are the levels as the game plays them. The coach,
// at one and two plies, judges two Moves of each decision (the level-0 choice
// and a Move drawn at random, as a weak player might play): the mean absolute
// difference between its verdict and the table's, in points, and of the Moves
// it says gave away more than 0.025 points, the share that did by the table.
//
//   endgame_check [--file F]
//   endgame_check --make F [--count N] [--seed N]

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ai/bearoff.hpp"
#include "ai/choose.hpp"
#include "ai/levels.hpp"
#include "ai/lookahead.hpp"
#include "ai/review.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "tools/decision_file.hpp"
#include "tools/match_play.hpp"
#include "tools/tool_options.hpp"
#include "tools/weight_files.hpp"

namespace {

// A race with both sides home, its side to move and roll (its word unused).
using Decision = DecisionLine;

// Writes `count` decisions of self-play games of the built-in network at
// level 0 in which both sides are home and the roll reaches two positions at
// least: every such decision of the games, in the order played.
int make_file(const std::string& path, long count, long seed, Network& network) {
    auto list = std::make_unique<MoveList>();
    std::vector<Decision> decisions;
    seed_random_from(seed);
    long games = 0;
    while (static_cast<long>(decisions.size()) < count) {
        play_game(
            [&](const Board& board, const MoveList& moves, int die1, int die2) {
                if (static_cast<long>(decisions.size()) < count && both_sides_home(board) &&
                    has_real_choice(board, moves))
                    decisions.push_back({board, moves.mover, die1, die2, {}});
                return choose_move(board, moves.count, moves.values, &network, 0);
            },
            *list);
        ++games;
    }
    std::ofstream out(path);
    out << "# Decisions of races with both sides home, from " << games
        << " self-play games of the built-in network\n"
           "# (endgame_check --make --count "
        << count << " --seed " << seed
        << "), one a line: the side (X or O) to move,\n"
           "# the two dice, then the 28 slots of the board (O's bar, points 1..24, X's bar,\n"
           "# X's borne-off, O's borne-off).\n";
    for (const Decision& d : decisions)
        write_decision_line(out, d);
    std::printf("wrote %zu decisions from %ld games to %s\n", decisions.size(), games,
                path.c_str());
    return out ? 0 : 1;
}

// Reads the decisions of `path`; false (with a message) on a line that is not
// a legal race with both sides home and a legal roll.
bool read_file(const std::string& path, std::vector<Decision>& decisions) {
    std::vector<DecisionLine> lines;
    if (!read_decision_file(path, false, lines)) return false;
    for (const DecisionLine& line : lines) {
        if (!both_sides_home(line.board) || game_result(line.board) != 0) {
            std::fprintf(stderr, "%s: not a race with both sides home\n", path.c_str());
            return false;
        }
        decisions.push_back(line);
    }
    return true;
}

// The table's value of the position after a Move of `mover`.
float exact_value(const Board& after, Side mover) {
    const int result = game_result(after);
    return result != 0 ? finished_value(result) : bear_off_value(bear_off_table(), after, mover);
}

// A chooser's record: decisions, how many agreed with the exact choice, and
// the equity given away (in points), by the side that moved.
struct Tally {
    long decisions[2] = {};
    long agreed[2] = {};
    double given[2] = {};

    void add(Side mover, double given_away) {
        const int s = mover == SIDE_X ? 1 : 0;
        ++decisions[s];
        // Equal up to the float rounding of values summed in another order.
        if (given_away < 1e-5) ++agreed[s];
        given[s] += given_away;
    }
};

void print_tally(const char* name, const Tally& t) {
    const long all = t.decisions[0] + t.decisions[1];
    std::printf("%-20s agrees %5.1f%%, gives away %6.3f mp a decision", name,
                100.0 * static_cast<double>(t.agreed[0] + t.agreed[1]) / all,
                1000.0 * (t.given[0] + t.given[1]) / all);
    for (const int s : {0, 1}) {
        std::printf("; as %c %5.1f%%, %6.3f mp", s == 1 ? 'X' : 'O',
                    100.0 * static_cast<double>(t.agreed[s]) / t.decisions[s],
                    1000.0 * t.given[s] / t.decisions[s]);
    }
    std::printf("\n");
}

// The coach's verdicts against the table's: the sum of absolute differences,
// and of the Moves it says gave away more than 0.025 points, how many did.
struct CoachTally {
    long judged = 0;
    double difference = 0.0;
    long flagged = 0;
    long flagged_right = 0;
    long costly = 0;  // the Moves that gave away more than 0.025 by the table
    long costly_found = 0;

    void add(double coach, double table) {
        constexpr double COSTLY = 0.025;
        ++judged;
        difference += std::fabs(coach - table);
        if (coach > COSTLY) {
            ++flagged;
            if (table > COSTLY) ++flagged_right;
        }
        if (table > COSTLY) {
            ++costly;
            if (coach > COSTLY) ++costly_found;
        }
    }
};

void print_coach(const char* name, const CoachTally& t) {
    std::printf(
        "%-20s mean |coach - table| %.4f points over %ld Moves; flagged > 0.025: %ld, of them "
        "%.1f%% right; of the %ld that gave > 0.025, %.1f%% flagged\n",
        name, t.difference / t.judged, t.judged, t.flagged,
        100.0 * static_cast<double>(t.flagged_right) / t.flagged, t.costly,
        100.0 * static_cast<double>(t.costly_found) / t.costly);
}

// The coach's pruning at `plies` (console/coach.cpp): the level's shortlist,
// three at least, with no margin.
LookaheadPruning coach_pruning(int plies) {
    const int keep = LEVEL_SETTINGS[plies].top.keep;
    return {keep > 3 ? keep : 3, 1.0e9f};
}

// The coach's verdict (in points) on the Move of `moves` that leads to `played`.
template <PositionEvaluator Evaluator>
double coach_verdict(Lookahead<Evaluator>& lookahead, const Decision& d, const MoveList& moves,
                     int plies, const Board& played) {
    DecisionReview review;
    rank_decision(lookahead, d.board, moves, plies, coach_pruning(plies), review);
    return review_played(lookahead, d.board, moves, review, plies, played).given_away;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file = "tests/endgame_decisions.txt";
    std::string make;
    long count = 3000, seed = 1;
    const ToolOption rows[] = {
        {"--file", &file},
        {"--make", &make},
        {"--count", &count, 1, 1000000},
        {"--seed", &seed},
    };
    std::vector<std::string> operands;
    if (!read_tool_options(argc, argv, rows, operands) || !operands.empty()) {
        std::fprintf(stderr,
                     "usage: endgame_check [--file F]\n"
                     "       endgame_check --make F [--count N] [--seed N]\n");
        return 2;
    }
    const auto weights = std::make_unique<WeightSet>();
    read_built_in_weights(*weights);
    const NetworkOwner network = network_from_weights(*weights);
    if (!network) return 1;
    if (!make.empty()) return make_file(make, count, seed, *network);

    std::vector<Decision> decisions;
    if (!read_file(file, decisions)) return 1;
    const BearOffTable& table = bear_off_table();
    auto scratch = std::make_unique<LookaheadScratch>();
    auto list = std::make_unique<MoveList>();
    NetworkEvaluator network_evaluator{*network};
    BearOffEvaluator table_evaluator{{*network}, table};
    std::mt19937 draw(static_cast<std::uint32_t>(seed));

    Tally level0, penalised;
    Tally levels[2][HIGHEST_LEVEL + 1];  // [0: network, 1: table][level]
    CoachTally coach[2][HIGHEST_LEVEL + 1];
    for (const Decision& d : decisions) {
        const MoveList& moves = *list;
        generate_moves(d.board, d.die1, d.die2, d.mover, *list);
        // The exact choice: every candidate by its table value.
        float best = exact_value(board_after(d.board, moves[0], d.mover), d.mover);
        for (int k = 1; k < moves.count; ++k) {
            const float value = exact_value(board_after(d.board, moves[k], d.mover), d.mover);
            if (points_for(d.mover, value) > points_for(d.mover, best)) best = value;
        }
        const auto given_away = [&](const MoveValue* chosen) {
            const float value = exact_value(board_after(d.board, chosen, d.mover), d.mover);
            return points_for(d.mover, best) - points_for(d.mover, value);
        };
        // The exact choice of a side X that bears the game's bearing-off
        // penalty, as the levels' side X does: what the penalty itself costs.
        const bool penalty = bear_off_penalty_armed(d.board, d.mover, 0);
        int penalised_best = 0;
        float penalised_rank = 0.0f;
        for (int k = 0; k < moves.count; ++k) {
            const Board after = board_after(d.board, moves[k], d.mover);
            const float rank = charge_bear_off_penalty(
                exact_value(after, d.mover), penalty && game_result(after) == 0
                                                 ? count_bear_off_penalty_steps(moves[k], after)
                                                 : 0);
            if (k == 0 || points_for(d.mover, rank) > points_for(d.mover, penalised_rank)) {
                penalised_best = k;
                penalised_rank = rank;
            }
        }
        penalised.add(d.mover, given_away(moves[penalised_best]));
        const MoveValue* zero = choose_move(d.board, moves.count, moves.values, network.get(), 0);
        level0.add(d.mover, given_away(zero));
        for (int level = 1; level <= HIGHEST_LEVEL; ++level) {
            Lookahead<NetworkEvaluator> before{network_evaluator, *scratch, LEVEL_SETTINGS[level]};
            levels[0][level].add(
                d.mover, given_away(moves[lookahead_choose(before, d.board, moves, level).index]));
            levels[1][level].add(d.mover, given_away(choose_move_at_level(d.board, moves, *network,
                                                                          level, *scratch)));
        }
        // The coach judges the level-0 choice and a random Move.
        const MoveValue* judged[2] = {zero, moves[static_cast<int>(draw() % moves.count)]};
        for (const MoveValue* played : judged) {
            const Board after = board_after(d.board, played, d.mover);
            const double table_verdict = given_away(played);
            for (int plies = 1; plies <= HIGHEST_LEVEL; ++plies) {
                Lookahead<NetworkEvaluator> before{network_evaluator, *scratch,
                                                   LEVEL_SETTINGS[plies]};
                Lookahead<BearOffEvaluator> after_lookahead{table_evaluator, *scratch,
                                                            LEVEL_SETTINGS[plies]};
                coach[0][plies].add(coach_verdict(before, d, moves, plies, after), table_verdict);
                coach[1][plies].add(coach_verdict(after_lookahead, d, moves, plies, after),
                                    table_verdict);
            }
        }
    }
    std::printf(
        "endgame_check: %zu decisions from %s, both sides home; bear-off table of %d "
        "positions\n",
        decisions.size(), file.c_str(), BEAR_OFF_POSITIONS);
    print_tally("exact, X penalised", penalised);
    print_tally("level 0", level0);
    for (int level = 1; level <= HIGHEST_LEVEL; ++level) {
        for (const int with_table : {0, 1}) {
            const std::string name =
                "level " + std::to_string(level) + (with_table ? " table" : " network");
            print_tally(name.c_str(), levels[with_table][level]);
        }
    }
    for (int plies = 1; plies <= HIGHEST_LEVEL; ++plies) {
        for (const int with_table : {0, 1}) {
            const std::string name =
                "coach " + std::to_string(plies) + (with_table ? " table" : " network");
            print_coach(name.c_str(), coach[with_table][plies]);
        }
    }
    return 0;
}
