// tools/train: trains the game's 198-45-2 network.
//
// Stage 1 (the default) is temporal-difference learning by self-play: the
// network plays both sides, choosing like the game does (side X maximises
// output 1 - output 2 of the positions it can reach, encoded as moved by X;
// side O minimises it, encoded as moved by O), and after each game every
// position, and its colour-swapped mirror, is moved towards its lambda-return.
// Output 1 learns side X's expected points / 2 and output 2 side O's, a double
// win being worth 2 points.
//
// Stage 2 (--distill) fits the network to deeper values of its own making, in
// rounds: positions are sampled from the current network's self-play, the
// kinds it misjudges most taken more often (bearing off or moving at home
// while the other side still has a checker back or on the bar, choices with a
// hit, races with checkers still outside home); each is labelled by the game's
// look-ahead (ai/lookahead) or by a truncated rollout (rollout.hpp), with the
// round's starting network or a fixed teacher at the leaves, races with both
// sides home exactly by the bear-off table; then the network is trained
// towards the labels for a few epochs.
//
// Every so many games (stage 1) or after each round (stage 2) a progress
// match against the reference evaluator, through the game's own chooser and
// arithmetic, shows the strength. Everything is deterministic from --seed: the
// dice and the initial weights come from the game's generator.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ai/choose.hpp"
#include "ai/lookahead.hpp"
#include "rules/board.hpp"
#include "tools/match_play.hpp"
#include "tools/train/bearoff.hpp"
#include "tools/train/choose.hpp"
#include "tools/train/kinds.hpp"
#include "tools/train/net.hpp"
#include "tools/train/options.hpp"
#include "tools/train/rollout.hpp"
#include "tools/weight_files.hpp"

namespace train {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Trainer {
    Options options;
    Net net;
    std::unique_ptr<MoveList> list = std::make_unique<MoveList>();
    double best_ppg = -10.0;
    Clock::time_point start = Clock::now();
};

bool save(const Net& net, const std::string& directory) {
    static WeightSet weights;
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    net_to_weights(net, weights);
    return write_weight_files(directory, weights);
}

// Plays the progress match against the reference evaluator (every game also
// replayed with the same dice and the sides swapped), the network choosing
// through the game's own chooser and arithmetic; saves the weights, and keeps
// them in out/best when they did better than every earlier check. The
// training's random stream is restored afterwards.
void check(Trainer& trainer, const char* label) {
    static WeightSet weights;
    net_to_weights(trainer.net, weights);
    Network* network = network_from_weights(weights);
    const std::int32_t saved_state = random_state;
    const auto match_start = Clock::now();
    const MatchResult match =
        play_match(network, nullptr, trainer.options.check_games, trainer.options.check_seed, true,
                   *trainer.list, [](long) {});
    const double match_seconds = seconds_since(match_start);
    random_state = saved_state;
    network_destroy(network);
    const MatchTally t = combine_tallies(match.plain, match.swapped);
    const double ppg = points_per_game(t);
    const bool best = ppg > trainer.best_ppg;
    std::printf(
        "check %s: vs reference %ld games: won %.1f%% +- %.1f, %+.3f +- %.3f ppg "
        "(as X %+.3f, as O %+.3f) (%.0f games/s)%s\n",
        label, t.games, win_percent(t), win_percent_error(t), ppg, points_per_game_error(t),
        points_per_game(match.plain), points_per_game(match.swapped),
        static_cast<double>(t.games) / match_seconds, best ? " best" : "");
    std::fflush(stdout);
    save(trainer.net, trainer.options.out);
    if (best) {
        trainer.best_ppg = ppg;
        save(trainer.net, trainer.options.out + "/best");
    }
}

float falling_rate(const Options& o, double progress) {
    return o.alpha * std::pow(o.alpha_end / o.alpha, static_cast<float>(progress));
}

// ---- Stage 1: TD(lambda) self-play -----------------------------------------

struct Step {
    Board board;
    bool x_moved;
    Outputs outputs;  // the network's outputs when the move was chosen
};

// Plays one self-play game and records the position after every move.
int self_play_game(Trainer& trainer, std::vector<Step>& steps) {
    steps.clear();
    return play_game(
        [&](const Board& board, const MoveList& moves) {
            const bool x_moves = moves.mover == SIDE_X;
            const Choice choice =
                choose_zero_ply(trainer.net, board, x_moves, moves.count, moves.values, false);
            steps.push_back({choice.after, x_moves, choice.outputs});
            return moves[choice.index];
        },
        *trainer.list);
}

void run_td(Trainer& trainer) {
    const Options& o = trainer.options;
    std::vector<Step> steps;
    steps.reserve(MATCH_TURN_LIMIT);
    double error_sum = 0.0;
    long error_count = 0;
    long moves = 0;
    auto report_start = Clock::now();
    for (long game = 1; game <= o.games; ++game) {
        const double progress = o.games > 1 ? static_cast<double>(game - 1) / (o.games - 1) : 0.0;
        const float alpha = falling_rate(o, progress);
        const int result = self_play_game(trainer, steps);
        moves += static_cast<long>(steps.size());
        // The last recorded position ends the game (result != 0) and is not
        // trained; the lambda-return of the one before it is the result.
        if (result != 0 && steps.size() >= 2) {
            Outputs target = finished_outputs(result);
            for (int t = static_cast<int>(steps.size()) - 2; t >= 0; --t) {
                const Step& s = steps[t];
                error_sum += train_position(trainer.net, s.board, s.x_moved, target, alpha);
                ++error_count;
                train_position(trainer.net, mirror_board(s.board), !s.x_moved, {target.o, target.x},
                               alpha);
                const Outputs next = s.outputs;
                target = {(1.0f - o.lambda) * next.x + o.lambda * target.x,
                          (1.0f - o.lambda) * next.o + o.lambda * target.o};
            }
        }
        if (game % o.report_every == 0) {
            const double span = seconds_since(report_start);
            std::printf(
                "games %ld: %.0f games/s, %.1f moves/game, alpha %.4f, rms error %.4f, %.0f s\n",
                game, static_cast<double>(o.report_every) / span,
                static_cast<double>(moves) / o.report_every, alpha,
                std::sqrt(error_sum / std::max(error_count, 1L)), seconds_since(trainer.start));
            std::fflush(stdout);
            report_start = Clock::now();
            error_sum = 0.0;
            error_count = 0;
            moves = 0;
        }
        if (game % o.check_every == 0 || game == o.games) {
            char label[64];
            std::snprintf(label, sizeof label, "after %ld games", game);
            // Every check's weights are kept: the strongest of a run is often
            // not its last.
            save(trainer.net, o.out + "/games-" + std::to_string(game));
            check(trainer, label);
            report_start = Clock::now();
        }
    }
}

// ---- Stage 2: fitting to look-ahead targets --------------------------------

// The kinds as the progress lines name them.
constexpr const char* KIND_NAMES[KIND_COUNT] = {"home with a checker back", "hit choice", "race",
                                                "bear-off", "other contact"};

struct Sample {
    Board board;
    bool x_moved;
    bool first;  // the first (chosen) candidate of its decision; the others follow it
    std::uint8_t kind;
    Outputs target;
};

// Plays self-play games with the current network until `wanted` positions
// are gathered: after each decision, the chosen position and the next best
// distinct candidates (options.candidates in all), every one of the
// over-sampled kinds and a share of the others.
long gather_positions(Trainer& trainer, std::vector<Sample>& samples, long wanted) {
    const Options& o = trainer.options;
    std::vector<float> values(MAX_MOVES);
    std::vector<int> order;
    long games = 0;
    while (static_cast<long>(samples.size()) < wanted) {
        ++games;
        play_game(
            [&](const Board& board, const MoveList& list) {
                const bool x_moves = list.mover == SIDE_X;
                const int count = list.count;
                const std::span<const MoveValue> moves = list.values;
                const Choice choice =
                    choose_zero_ply(trainer.net, board, x_moves, count, moves, false);
                const MoveValue* chosen = list[choice.index];
                if (count < 2 || game_result(choice.after) != 0) return chosen;
                const DecisionKind kind = decision_kind(board, x_moves, count, moves);
                const bool keep = kind != KIND_CONTACT && kind != KIND_BEAR_OFF
                                      ? true
                                      : random_uniform() < o.other_share;
                if (!keep) return chosen;
                const std::uint8_t k8 = static_cast<std::uint8_t>(kind);
                samples.push_back({choice.after, x_moves, true, k8, {}});
                if (o.candidates > 1) {
                    const NetEvaluator evaluator{trainer.net, nullptr};
                    const std::size_t stride = static_cast<std::size_t>(list.stride);
                    for (int c = 0; c < count; ++c) {
                        const Board after = board_after(board, list[c], list.mover);
                        if (game_result(after) == 0)
                            values[c] = evaluator.position(after, list.mover);
                    }
                    order.clear();
                    for (int c = 0; c < count; ++c)
                        if (c != choice.index) order.push_back(c);
                    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                        return x_moves ? values[a] > values[b] : values[a] < values[b];
                    });
                    int added = 1;
                    for (std::size_t i = 0; i < order.size() && added < o.candidates; ++i) {
                        const Board after = board_after(
                            board, moves.data() + static_cast<std::size_t>(order[i]) * stride,
                            list.mover);
                        if (game_result(after) != 0 || after == choice.after) continue;
                        samples.push_back({after, x_moves, false, k8, {}});
                        ++added;
                    }
                }
                return chosen;
            },
            *trainer.list);
    }
    return games;
}

// Returns false when the teacher's weights cannot be read.
bool run_distill(Trainer& trainer) {
    const Options& o = trainer.options;
    static BearOffTable table;
    auto phase_start = Clock::now();
    build_bear_off_table(table);
    std::printf("bear-off table built in %.1f s\n", seconds_since(phase_start));
    auto scratch = std::make_unique<LookaheadScratch>();
    LookaheadSettings settings;
    settings.bear_off_penalty = false;  // self-play values, as both sides play in training
    std::vector<Sample> samples;
    samples.reserve(static_cast<std::size_t>(o.positions) * (o.teacher.empty() ? 1 : o.rounds) +
                    64);
    // The teacher: one network, or several (comma-separated) whose outputs
    // are averaged.
    static std::vector<Net> teachers;
    for (std::size_t begin = 0; begin < o.teacher.size();) {
        std::size_t end = o.teacher.find(',', begin);
        if (end == std::string::npos) end = o.teacher.size();
        const std::string name = o.teacher.substr(begin, end - begin);
        static WeightSet weights;
        if (!read_named_weights(name, weights)) return false;
        weights_to_net(weights, teachers.emplace_back());
        begin = end + 1;
    }
    check(trainer, "before fitting");
    const int last_round = o.first_round + o.rounds - 1;
    for (int round = o.first_round; round <= last_round; ++round) {
        seed_random_from(o.seed * 1000 + round);
        const double progress =
            last_round > 1 ? static_cast<double>(round - 1) / (last_round - 1) : 0.0;
        const float alpha = falling_rate(o, progress);
        // A fixed teacher's labels stay right, so they are kept and every round
        // adds to them; otherwise each round starts afresh.
        if (o.teacher.empty()) samples.clear();
        const std::size_t first_new = samples.size();
        phase_start = Clock::now();
        const long games =
            gather_positions(trainer, samples, static_cast<long>(first_new) + o.positions);
        const double gather_seconds = seconds_since(phase_start);

        // Labels from the teacher, or else from the round's starting network,
        // which stays fixed through the round.
        static Net frozen;
        frozen = teachers.empty() ? trainer.net : teachers[0];
        const std::span<const Net> others = teachers.size() > 1
                                                ? std::span<const Net>(teachers).subspan(1)
                                                : std::span<const Net>();
        NetEvaluator evaluator{frozen, &table, others};
        Lookahead<NetEvaluator> lookahead{evaluator, *scratch, settings};
        phase_start = Clock::now();
        long counts[KIND_COUNT] = {};
        for (const Sample& s : samples)
            ++counts[s.kind];
        const RolloutSettings rollout{o.rollouts, o.rollout_depth};
        const RolloutSettings race_rollout{o.race_rollouts, MATCH_TURN_LIMIT};
        std::uint64_t decision =
            (static_cast<std::uint64_t>(o.seed) << 40) ^ (static_cast<std::uint64_t>(round) << 28);
        for (std::size_t i = first_new; i < samples.size(); ++i) {
            Sample& s = samples[i];
            // The candidates of one decision are rolled out with the same dice.
            if (s.first) ++decision;
            if (both_sides_home(s.board)) {
                s.target = bear_off_outputs(table, s.board, s.x_moved);
                continue;
            }
            // A race can be played out to the end cheaply: a few dozen moves,
            // the last ones settled by the bear-off table.
            const bool race_to_end = o.race_rollouts > 0 && !sides_in_contact(s.board);
            const float value =
                race_to_end ? rollout_value(evaluator, s.board, s.x_moved, race_rollout, decision,
                                            trainer.list->values)
                : o.rollouts > 0
                    ? rollout_value(evaluator, s.board, s.x_moved, rollout, decision,
                                    trainer.list->values)
                    : lookahead_value(lookahead, s.board, s.x_moved ? SIDE_X : SIDE_O, o.plies);
            const Outputs now = evaluator.outputs(s.board, s.x_moved ? SIDE_X : SIDE_O);
            const float sum = now.x + now.o;
            s.target = {std::clamp(0.5f * (sum + value), 0.0f, 1.0f),
                        std::clamp(0.5f * (sum - value), 0.0f, 1.0f)};
        }
        const double label_seconds = seconds_since(phase_start);
        char label_kind[48];
        if (o.rollouts > 0)
            std::snprintf(label_kind, sizeof label_kind, "rollout (%d games, %d moves)", o.rollouts,
                          o.rollout_depth);
        else
            std::snprintf(label_kind, sizeof label_kind, "%d-ply", o.plies);
        std::printf(
            "round %d: %zu new positions from %ld games in %.0f s; %s labels in %.0f s "
            "(%.0f positions/s); alpha %.4f; %zu positions in all, kinds:",
            round, samples.size() - first_new, games, gather_seconds, label_kind, label_seconds,
            static_cast<double>(samples.size() - first_new) / label_seconds, alpha, samples.size());
        for (int k = 0; k < KIND_COUNT; ++k)
            std::printf(" %s %ld%s", KIND_NAMES[k], counts[k], k + 1 < KIND_COUNT ? "," : "\n");
        std::fflush(stdout);

        // The decisions, for fitting their candidates' differences.
        std::vector<std::size_t> decisions;
        if (o.absolute_weight < 1.0f) {
            for (std::size_t i = 0; i < samples.size(); ++i)
                if (samples[i].first) decisions.push_back(i);
        }
        for (int epoch = 1; epoch <= o.epochs; ++epoch) {
            phase_start = Clock::now();
            double error_sum[KIND_COUNT] = {};
            const auto fit = [&](const Sample& s, Outputs target) {
                error_sum[s.kind] += train_position(trainer.net, s.board, s.x_moved, target, alpha);
                train_position(trainer.net, mirror_board(s.board), !s.x_moved, {target.o, target.x},
                               alpha);
            };
            if (decisions.empty()) {
                for (std::size_t i = samples.size() - 1; i > 0; --i)
                    std::swap(samples[i],
                              samples[static_cast<std::size_t>(random_next()) % (i + 1)]);
                for (const Sample& s : samples)
                    fit(s, s.target);
            } else {
                for (std::size_t i = decisions.size() - 1; i > 0; --i)
                    std::swap(decisions[i],
                              decisions[static_cast<std::size_t>(random_next()) % (i + 1)]);
                for (const std::size_t begin : decisions) {
                    std::size_t end = begin + 1;
                    while (end < samples.size() && !samples[end].first)
                        ++end;
                    // Only the differences between a decision's candidates
                    // decide it: the part of the error they share is taken
                    // out of the targets, all but `absolute_weight` of it.
                    float offset = 0.0f;
                    for (std::size_t i = begin; i < end; ++i) {
                        const Outputs now =
                            evaluate(trainer.net, samples[i].board, samples[i].x_moved);
                        offset += (now.x - now.o) - (samples[i].target.x - samples[i].target.o);
                    }
                    offset *= (1.0f - o.absolute_weight) / static_cast<float>(end - begin);
                    for (std::size_t i = begin; i < end; ++i) {
                        const Outputs t = samples[i].target;
                        fit(samples[i], {std::clamp(t.x + 0.5f * offset, 0.0f, 1.0f),
                                         std::clamp(t.o - 0.5f * offset, 0.0f, 1.0f)});
                    }
                }
            }
            std::printf("round %d epoch %d: rms error", round, epoch);
            for (int k = 0; k < KIND_COUNT; ++k)
                std::printf(" %s %.4f%s", KIND_NAMES[k],
                            std::sqrt(error_sum[k] / std::max(counts[k], 1L)),
                            k + 1 < KIND_COUNT ? "," : "");
            std::printf("; %.0f positions/s, %.0f s\n",
                        2.0 * static_cast<double>(samples.size()) / seconds_since(phase_start),
                        seconds_since(trainer.start));
            std::fflush(stdout);
        }
        char label[64];
        std::snprintf(label, sizeof label, "after round %d", round);
        save(trainer.net, o.out + "/round-" + std::to_string(round));
        check(trainer, label);
    }
    return true;
}

}  // namespace
}  // namespace train

int main(int argc, char** argv) {
    using namespace train;
    static Trainer trainer;
    if (!parse_options(argc, argv, trainer.options)) {
        usage();
        return 2;
    }
    const Options& o = trainer.options;
    std::error_code error;
    std::filesystem::create_directories(o.out + "/best", error);
    if (error) {
        std::fprintf(stderr, "cannot create %s/best\n", o.out.c_str());
        return 1;
    }
    seed_random_from(o.seed);
    if (o.resume.empty()) {
        randomise(trainer.net, o.init_scale);
    } else {
        static WeightSet weights;
        if (!read_named_weights(o.resume, weights)) return 1;
        weights_to_net(weights, trainer.net);
    }
    std::printf("train:");
    for (int i = 1; i < argc; ++i)
        std::printf(" %s", argv[i]);
    std::printf("\n");
    std::fflush(stdout);
    if (o.distill) {
        if (!run_distill(trainer)) return 1;
    } else {
        run_td(trainer);
    }
    std::printf("done in %.0f s; best check %+.3f ppg\n", seconds_since(trainer.start),
                trainer.best_ppg);
    return 0;
}
