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

#include "ai/choose.hpp"
#include "ai/lookahead.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "rules/movegen.hpp"
#include "tools/match_play.hpp"
#include "tools/tool_options.hpp"
#include "tools/train/bearoff.hpp"
#include "tools/train/choose.hpp"
#include "tools/train/kinds.hpp"
#include "tools/weight_files.hpp"

namespace train {
namespace {

struct Decision {
    Board board;
    bool x_moves;
    int die1;
    int die2;
    int kind;
};

// The number of distinct positions the Moves of a list lead to.
int distinct_positions(const Board& board, int count, std::span<const MoveValue> moves) {
    std::vector<Board> seen;
    const std::size_t stride = move_list_stride(moves);
    for (int k = 0; k < count; ++k) {
        Board after = board;
        apply_move(after, moves.data() + static_cast<std::size_t>(k) * stride);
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
    std::vector<MoveValue> list(MOVE_LIST_CAPACITY);
    std::vector<Decision> decisions;
    seed_random_from(seed);
    while (static_cast<long>(decisions.size()) < count) {
        play_game(
            [&](const Board& board, int side, int n, std::span<const MoveValue> moves, int die1,
                int die2) {
                const bool x_moves = side == SIDE_X;
                if (n >= 2 && random_next() % 6 == 0 && distinct_positions(board, n, moves) >= 2 &&
                    static_cast<long>(decisions.size()) < count) {
                    decisions.push_back(
                        {board, x_moves, die1, die2, decision_kind(board, x_moves, n, moves)});
                }
                return choose_move(board, n, moves, network.get(), 0);
            },
            list);
    }
    std::ofstream out(path);
    out << "# Decisions from self-play of the built-in network, one a line:\n"
           "# side (X or O) to move, the two dice, the kind, then the 28 slots of the board\n"
           "# (O's bar, points 1..24, X's bar, X's borne-off, O's borne-off).\n";
    for (const Decision& d : decisions) {
        out << (d.x_moves ? 'X' : 'O') << ' ' << d.die1 << ' ' << d.die2 << ' '
            << KIND_WORDS[d.kind];
        for (int slot = 0; slot < 28; ++slot)
            out << ' ' << d.board[slot];
        out << '\n';
    }
    std::printf("wrote %zu decisions to %s\n", decisions.size(), path.c_str());
    return out ? 0 : 1;
}

bool read_file(const std::string& path, std::vector<Decision>& decisions) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        char side = 0;
        std::string kind;
        Decision d{};
        fields >> side >> d.die1 >> d.die2 >> kind;
        for (int slot = 0; slot < 28; ++slot)
            fields >> d.board[slot];
        d.x_moves = side == 'X';
        d.kind =
            static_cast<int>(std::find(KIND_WORDS, KIND_WORDS + KIND_COUNT, kind) - KIND_WORDS);
        if (!fields || d.kind == KIND_COUNT) {
            std::fprintf(stderr, "%s: bad line: %s\n", path.c_str(), line.c_str());
            return false;
        }
        decisions.push_back(d);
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
    const auto table = std::make_unique<BearOffTable>();
    build_bear_off_table(*table);
    NetEvaluator judge{*judge_net, table.get()};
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
    LookaheadSettings settings;
    settings.bear_off_penalty = false;
    std::vector<MoveValue> list(MOVE_LIST_CAPACITY);
    std::vector<float> zero_ply(MAX_CANDIDATES);
    // The judged positions of one decision and their deep values.
    std::vector<std::pair<Board, float>> judged;
    const auto deep_value = [&](const Board& after, bool x_moves) {
        for (const auto& [board, value] : judged)
            if (board == after) return value;
        const float value = lookahead_value(after, x_moves, plies, judge, *scratch, settings);
        judged.emplace_back(after, value);
        return value;
    };
    constexpr int SHORTLIST = 6;
    constexpr float SHORTLIST_MARGIN = 0.1f;
    for (const Decision& d : decisions) {
        const int side = d.x_moves ? SIDE_X : SIDE_O;
        const int n = generate_moves(d.board, d.die1, d.die2, side, list);
        const std::size_t stride = move_list_stride(list);
        judged.clear();
        // The judge's best few at zero ply, then every player's choice.
        judge.candidates(d.board, d.x_moves, list, n, stride, zero_ply.data());
        std::vector<int> order;
        for (int k = 0; k < n; ++k) {
            Board after = d.board;
            apply_move(after, list.data() + static_cast<std::size_t>(k) * stride);
            if (game_result(after) != 0) zero_ply[k] = finished_value(game_result(after));
            order.push_back(k);
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return d.x_moves ? zero_ply[a] > zero_ply[b] : zero_ply[a] < zero_ply[b];
        });
        for (int j = 0; j < n && j < SHORTLIST; ++j) {
            const float behind = d.x_moves ? zero_ply[order[0]] - zero_ply[order[j]]
                                           : zero_ply[order[j]] - zero_ply[order[0]];
            if (j > 0 && behind > SHORTLIST_MARGIN) break;
            Board after = d.board;
            apply_move(after, list.data() + static_cast<std::size_t>(order[j]) * stride);
            deep_value(after, d.x_moves);
        }
        std::vector<float> chosen_values;
        for (Player& p : players) {
            Board after = d.board;
            apply_move(after, choose_move(d.board, n, list, p.network.get(), 0));
            chosen_values.push_back(deep_value(after, d.x_moves));
        }
        float best = judged[0].second;
        for (const auto& [board, value] : judged)
            best = d.x_moves ? std::max(best, value) : std::min(best, value);
        for (std::size_t i = 0; i < players.size(); ++i) {
            // Equity in points is twice the network's scale; in millipoints.
            const double given =
                2000.0 * (d.x_moves ? best - chosen_values[i] : chosen_values[i] - best);
            Player& p = players[i];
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
