// tools/yardstick: how much equity a player's zero-ply choices give away.
//
// A fixed file of decisions from self-play (side, roll, kind and position, one
// a line) is judged by a deeper look-ahead of a judge network (by default the
// built-in weights, in the trainer's arithmetic, with races of both sides home
// valued exactly by the bear-off table): for every decision the best few
// candidates by the judge's zero-ply value, and the Move each player chooses
// as the game would, are valued `--plies` deep; a player gives away the
// difference between the best of them and its own choice. Reported in
// millipoints (thousandths of a point) per decision, by kind of position.
//
//   yardstick [--file F] [--judge DIR|builtin] [--plies N] PLAYER...
//   yardstick --make F [--count N] [--seed N]
// PLAYER is builtin, reference, or a directory holding hidden.f32 and output.f32.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ai/bearoff.hpp"
#include "ai/choose.hpp"
#include "ai/lookahead.hpp"
#include "ai/review.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "tools/decision_file.hpp"
#include "tools/match_play.hpp"
#include "tools/tool_options.hpp"
#include "tools/train/choose.hpp"
#include "tools/train/kinds.hpp"
#include "tools/weight_files.hpp"

namespace train {
namespace {

struct Decision {
    Board board;
    Side mover;
    int die1;
    int die2;
    int kind;
};

// The number of distinct positions the Moves of a list lead to.
int distinct_positions(const Board& board, const MoveList& moves) {
    std::vector<Board> seen;
    for (int k = 0; k < moves.count; ++k) {
        const Board after = board_after(board, moves[k], moves.mover);
        if (std::find(seen.begin(), seen.end(), after) == seen.end()) seen.push_back(after);
    }
    return static_cast<int>(seen.size());
}

// Writes `count` decisions with a real choice from self-play of the built-in
// network (both sides choosing as the game does), one decision in six taken.
int make_file(const std::string& path, long count, long seed) {
    const auto weights = std::make_unique<WeightSet>();
    read_built_in_weights(*weights);
    const NetworkOwner network = network_from_weights(*weights);
    auto list = std::make_unique<MoveList>();
    std::vector<Decision> decisions;
    seed_random_from(seed);
    while (static_cast<long>(decisions.size()) < count) {
        play_game(
            [&](const Board& board, const MoveList& moves, int die1, int die2) {
                const int n = moves.count;
                if (n >= 2 && random_next() % 6 == 0 && distinct_positions(board, moves) >= 2 &&
                    static_cast<long>(decisions.size()) < count) {
                    decisions.push_back(
                        {board, moves.mover, die1, die2, decision_kind(board, moves)});
                }
                return choose_move(board, n, moves.values, network.get(), 0);
            },
            *list);
    }
    std::ofstream out(path);
    out << "# Decisions from self-play of the built-in network, one a line:\n"
           "# side (X or O) to move, the two dice, the kind, then the 28 slots of the board\n"
           "# (O's bar, points 1..24, X's bar, X's borne-off, O's borne-off).\n";
    for (const Decision& d : decisions)
        write_decision_line(out, {d.board, d.mover, d.die1, d.die2, KIND_WORDS[d.kind]});
    std::printf("wrote %zu decisions to %s\n", decisions.size(), path.c_str());
    return out ? 0 : 1;
}

bool read_file(const std::string& path, std::vector<Decision>& decisions) {
    std::vector<DecisionLine> lines;
    if (!read_decision_file(path, true, lines)) return false;
    for (const DecisionLine& line : lines) {
        const int kind = static_cast<int>(
            std::find(KIND_WORDS, KIND_WORDS + KIND_COUNT, line.word) - KIND_WORDS);
        if (kind == KIND_COUNT) {
            std::fprintf(stderr, "%s: no such kind of position: %s\n", path.c_str(),
                         line.word.c_str());
            return false;
        }
        decisions.push_back({line.board, line.mover, line.die1, line.die2, kind});
    }
    return true;
}

// A player: a network (or the reference evaluator when empty) and its name.
struct Player {
    std::string name;
    NetworkOwner network;
    double loss[KIND_COUNT] = {};
    double loss_squared = 0.0;
    long decisions[KIND_COUNT] = {};
    long best_taken = 0;
};

// Writes each player's losses: the mean per decision with its standard
// error, how often it took the best, and the mean by kind.
void print_losses(const std::vector<Player>& players) {
    for (const Player& p : players) {
        double total = 0.0;
        long all = 0;
        for (int k = 0; k < KIND_COUNT; ++k) {
            total += p.loss[k];
            all += p.decisions[k];
        }
        const double mean = total / static_cast<double>(all);
        const double error =
            std::sqrt((p.loss_squared / all - mean * mean) / static_cast<double>(all));
        std::printf("%s: %.2f +- %.2f mp per decision, best taken in %.1f%%;", p.name.c_str(), mean,
                    error, 100.0 * static_cast<double>(p.best_taken) / all);
        for (int k = 0; k < KIND_COUNT; ++k)
            std::printf(" %s %.2f (%ld)", KIND_WORDS[k],
                        p.decisions[k] ? p.loss[k] / p.decisions[k] : 0.0, p.decisions[k]);
        std::printf("\n");
    }
}

}  // namespace
}  // namespace train

int main(int argc, char** argv) {
    using namespace train;
    std::string file = "tools/train/yardstick.txt";
    std::string judge_name = "builtin";
    std::string make;
    long count = 2400, seed = 1;
    int plies = 2;
    const ToolOption rows[] = {
        {"--file", &file},   {"--judge", &judge_name}, {"--make", &make},
        {"--count", &count}, {"--seed", &seed},        {"--plies", &plies, 0, MAX_LOOKAHEAD_PLIES},
    };
    std::vector<std::string> names;
    if (!read_tool_options(argc, argv, rows, names)) {
        std::fprintf(stderr,
                     "usage: yardstick [--file F] [--judge DIR|builtin] [--plies N] PLAYER...\n"
                     "       yardstick --make F [--count N] [--seed N]\n");
        return 2;
    }
    if (!make.empty()) return make_file(make, count, seed);

    std::vector<Decision> decisions;
    if (!read_file(file, decisions)) return 1;
    const auto weights = std::make_unique<WeightSet>();
    if (!read_named_weights(judge_name, *weights)) return 1;
    const auto judge_net = std::make_unique<Net>();
    weights_to_net(*weights, *judge_net);
    NetEvaluator judge{*judge_net, &bear_off_table()};
    std::vector<Player> players;
    for (const std::string& name : names) {
        NetworkOwner network;
        if (name != "reference") {
            if (!read_named_weights(name, *weights)) return 1;
            network = network_from_weights(*weights);
        }
        players.push_back({name, std::move(network)});
    }

    auto scratch = std::make_unique<LookaheadScratch>();
    Lookahead<NetEvaluator> lookahead{judge, *scratch, {}};
    lookahead.settings.bear_off_penalty = false;
    auto list = std::make_unique<MoveList>();
    // The judge weighs its best few candidates at zero ply, within a margin.
    constexpr LookaheadPruning SHORTLIST{6, 0.1f};
    DecisionReview review;
    for (const Decision& d : decisions) {
        const MoveList& moves = *list;
        generate_moves(d.board, d.die1, d.die2, d.mover, *list);
        rank_decision(lookahead, d.board, moves, plies, SHORTLIST, review);
        for (Player& p : players) {
            const MoveValue* chosen =
                choose_move(d.board, moves.count, moves.values, p.network.get(), 0);
            // In millipoints.
            const double given = 1000.0 * review_played(lookahead, d.board, moves, review, plies,
                                                        board_after(d.board, chosen, moves.mover))
                                              .given_away;
            p.loss[d.kind] += given;
            p.loss_squared += given * given;
            ++p.decisions[d.kind];
            if (given <= 0.0) ++p.best_taken;
        }
    }
    std::printf("yardstick: %zu decisions from %s, judged %d-ply by %s\n", decisions.size(),
                file.c_str(), plies, judge_name.c_str());
    print_losses(players);
    return 0;
}
