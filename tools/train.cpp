// tools/train: trains the game's 198-45-2 network by self-play.
//
// Stage 1 (the default) is temporal-difference learning: the network plays
// both sides, choosing like the game does (side X maximises output 1 - output 2
// of the positions it can reach, encoded as moved by X; side O minimises it,
// encoded as moved by O), and after each game every position is moved towards
// its lambda-return. Output 1 learns side X's expected points / 2 and output 2
// side O's, a double win being worth 2 points.
//
// Stage 2 (--refine) is supervised: positions from self-play are given the
// one-ply look-ahead value of the current network (the average over the 21
// rolls of the best reachable position for the side to roll) and the network
// is trained towards those values for a few epochs, then the round repeats.
//
// --versus-reference plays the network (side X) against the reference
// evaluator instead of against itself, in either stage.
//
// Training runs in its own float32 arithmetic (hidden sums updated
// incrementally from the position before the move). Every so many games a
// progress match against the reference evaluator (which chooses through the
// game's choose_move) shows the strength; the network plays it in the
// trainer's arithmetic with the game's bearing-off penalty, or through
// choose_move itself with --check-exact. Everything is deterministic from
// --seed: the dice and the initial weights come from the game's generator.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/choose.hpp"
#include "tools/match_play.hpp"
#include "tools/train_choose.hpp"
#include "tools/train_net.hpp"
#include "tools/train_options.hpp"
#include "tools/weight_files.hpp"

namespace {

// ---- Progress --------------------------------------------------------------

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Trainer {
    Options options;
    FastNet net;
    std::vector<MoveValue> list = std::vector<MoveValue>(MOVE_LIST_CAPACITY);
    std::vector<MoveValue> reply_list = std::vector<MoveValue>(MOVE_LIST_CAPACITY);
    Adam adam;
    double best_ppg = -10.0;
    Clock::time_point start = Clock::now();
};

bool save(const FastNet& net, const std::string& directory) {
    static WeightSet weights;
    net_to_weights(net, weights);
    return write_weight_files(directory, weights);
}

// Plays the progress match against the reference evaluator, saves the
// weights, and keeps them in out/best when they did better than every earlier
// check. The network chooses in the trainer's arithmetic with the game's
// bearing-off penalty (or through the game's own chooser with --check-exact),
// the reference evaluator through the game's chooser; every game is also
// replayed with the same dice and the sides swapped. The training's random
// stream is restored afterwards.
void check(Trainer& trainer, const char* label) {
    static WeightSet weights;
    net_to_weights(trainer.net, weights);
    Network* network = trainer.options.check_exact ? network_from_weights(weights) : nullptr;
    const std::int32_t saved_state = random_state;
    const auto match_start = Clock::now();
    const auto choose = [&](const Board& board, int side, int count,
                            std::span<const MoveValue> moves, bool net_side) {
        if (!net_side) return choose_move(board, count, moves, nullptr, 0);
        if (network != nullptr) return choose_move(board, count, moves, network, 0);
        if (trainer.options.check_one_ply)
            return moves.data() +
                   choose_one_ply(trainer.net, board, side, count, moves, trainer.reply_list) *
                       move_stride(moves);
        const Choice choice = choose_candidate(trainer.net, board, side, count, moves, true);
        return moves.data() + choice.index * move_stride(moves);
    };
    const MatchResult match = play_series(
        trainer.options.check_games, trainer.options.check_seed, true,
        [&](bool net_on_x) {
            return play_game(
                [&](const Board& board, int side, int count, std::span<const MoveValue> moves) {
                    return choose(board, side, count, moves, (side == SIDE_X) == net_on_x);
                },
                trainer.list);
        },
        [](long) {});
    const double match_seconds = seconds_since(match_start);
    random_state = saved_state;
    network_destroy(network);
    const double ppg_x = points_per_game(match.plain), ppg_o = points_per_game(match.swapped);
    const MatchTally t = combine_tallies(match.plain, match.swapped);
    // A network trained against the reference evaluator learns side X only,
    // the game's side, and is judged by those games alone.
    const double ppg = trainer.options.versus_reference ? ppg_x : points_per_game(t);
    const bool best = ppg > trainer.best_ppg;
    std::printf(
        "check %s: vs reference %ld games: won %.1f%% +- %.1f, %+.3f +- %.3f ppg "
        "(as X %+.3f, as O %+.3f), doubles %ld/%ld (%.0f games/s)%s\n",
        label, t.games, win_percent(t), win_percent_error(t), ppg, points_per_game_error(t), ppg_x,
        ppg_o, t.double_wins, t.double_losses, static_cast<double>(t.games) / match_seconds,
        best ? " best" : "");
    std::fflush(stdout);
    save(trainer.net, trainer.options.out);
    if (best) {
        trainer.best_ppg = ppg;
        save(trainer.net, trainer.options.out + "/best");
    }
}

// ---- Stage 1: TD(lambda) self-play -------------------------------------------

struct Step {
    Board board;
    bool x_moved;
    Value value;  // the network's value when the move was chosen
};

// Plays one self-play game and records the position after every move.
int self_play_game(Trainer& trainer, std::vector<Step>& steps) {
    steps.clear();
    return play_game(
        [&](const Board& board, int side, int count, std::span<const MoveValue> moves) {
            const Choice choice = choose_candidate(trainer.net, board, side, count, moves);
            steps.push_back({choice.after, side == SIDE_X, choice.value});
            return moves.data() + choice.index * move_stride(moves);
        },
        trainer.list);
}

// Plays one self-play game and records, after every move, the positions of
// the `alternatives` best-scored distinct candidates (the chosen one first),
// each as a position after a move of the mover.
int self_play_alternatives(Trainer& trainer, std::vector<Step>& steps, int alternatives) {
    steps.clear();
    std::vector<Scored> scored;
    return play_game(
        [&](const Board& board, int side, int count, std::span<const MoveValue> moves) {
            scored.clear();
            const Choice choice =
                choose_candidate(trainer.net, board, side, count, moves, false, &scored);
            const bool x_moved = side == SIDE_X;
            steps.push_back({choice.after, x_moved, choice.value});
            std::sort(scored.begin(), scored.end(), [&](const Scored& a, const Scored& b) {
                return x_moved ? a.score > b.score : a.score < b.score;
            });
            int added = 1;
            for (std::size_t i = 0; i < scored.size() && added < alternatives; ++i) {
                bool seen = scored[i].after == choice.after;
                for (std::size_t j = 0; j < i && !seen; ++j)
                    seen = scored[j].after == scored[i].after;
                if (seen) continue;
                steps.push_back({scored[i].after, x_moved, {-1.0f, -1.0f}});
                ++added;
            }
            return moves.data() + choice.index * move_stride(moves);
        },
        trainer.list);
}

// Plays one game of the network on side X, choosing as the game does,
// against the reference evaluator on side O, and records the position after
// every move.
int reference_game(Trainer& trainer, std::vector<Step>& steps) {
    steps.clear();
    return play_game(
        [&](const Board& board, int side, int count, std::span<const MoveValue> moves) {
            if (side == SIDE_O) {
                const MoveValue* move = choose_move(board, count, moves, nullptr, 0);
                Board after = board;
                apply_move(after, move);
                const int result = game_result(after);
                steps.push_back(
                    {after, false,
                     result != 0 ? finished_value(result) : evaluate(trainer.net, after, false)});
                return move;
            }
            const Choice choice = choose_candidate(trainer.net, board, side, count, moves, true);
            steps.push_back({choice.after, true, choice.value});
            return moves.data() + choice.index * move_stride(moves);
        },
        trainer.list);
}

void run_td(Trainer& trainer) {
    const Options& o = trainer.options;
    std::vector<Step> steps;
    steps.reserve(MATCH_TURN_LIMIT);
    double error_sum = 0.0;
    long error_count = 0;
    long moves = 0;
    static FastNet average;
    long averaged = 0;
    auto report_start = Clock::now();
    for (long game = 1; game <= o.games; ++game) {
        const double progress = o.games > 1 ? static_cast<double>(game - 1) / (o.games - 1) : 0.0;
        const float alpha = o.alpha * std::pow(o.alpha_end / o.alpha, static_cast<float>(progress));
        const int result =
            o.versus_reference ? reference_game(trainer, steps) : self_play_game(trainer, steps);
        moves += static_cast<long>(steps.size());
        // The last recorded position ends the game (result != 0) and is not
        // trained; the lambda-return of the one before it is the result.
        if (result != 0 && steps.size() >= 2) {
            Value target = finished_value(result);
            for (int t = static_cast<int>(steps.size()) - 2; t >= 0; --t) {
                const Step& s = steps[t];
                error_sum += train_position(trainer.net, trainer.net, s.board, s.x_moved, target,
                                            alpha, o.cross_entropy);
                ++error_count;
                if (o.mirror && !o.versus_reference)
                    train_position(trainer.net, trainer.net, mirror_board(s.board), !s.x_moved,
                                   {target.o2, target.o1}, alpha, o.cross_entropy);
                const Value next = s.value;
                target = {(1.0f - o.lambda) * next.o1 + o.lambda * target.o1,
                          (1.0f - o.lambda) * next.o2 + o.lambda * target.o2};
            }
        }
        if (game % o.report_every == 0) {
            const double span = seconds_since(report_start);
            std::printf(
                "games %ld: %.0f games/s, %.1f moves/game, alpha %.4f, rms error %.4f, "
                "%.0f s\n",
                game, static_cast<double>(o.report_every) / span,
                static_cast<double>(moves) / o.report_every, alpha,
                std::sqrt(error_sum / std::max(error_count, 1L)), seconds_since(trainer.start));
            std::fflush(stdout);
            report_start = Clock::now();
            error_sum = 0.0;
            error_count = 0;
            moves = 0;
        }
        // The running mean of the weights after every game from
        // --average-from on smooths out the noise of the single steps.
        if (o.average_from > 0 && game >= o.average_from) {
            ++averaged;
            const float share = 1.0f / static_cast<float>(averaged);
            float* mean = reinterpret_cast<float*>(&average);
            const float* weight = reinterpret_cast<const float*>(&trainer.net);
            for (std::size_t i = 0; i < sizeof(FastNet) / sizeof(float); ++i)
                mean[i] += share * (weight[i] - mean[i]);
        }
        if (game % o.check_every == 0 || game == o.games) {
            char label[96];
            std::snprintf(label, sizeof label, "after %ld games", game);
            check(trainer, label);
            if (averaged > 0) {
                // The mean is checked and saved in place of the weights.
                std::swap(trainer.net, average);
                std::snprintf(label, sizeof label, "mean of the last %ld games", averaged);
                check(trainer, label);
                std::swap(trainer.net, average);
            }
            report_start = Clock::now();
        }
    }
}

// ---- Stage 2: supervised one-ply refinement ---------------------------------

struct Sample {
    Board board;
    bool x_moved;
    Value target;
};

void run_refine(Trainer& trainer) {
    const Options& o = trainer.options;
    std::vector<Step> steps;
    steps.reserve(MATCH_TURN_LIMIT);
    std::vector<Sample> samples;
    samples.reserve(static_cast<std::size_t>(o.positions) + MATCH_TURN_LIMIT);
    check(trainer, "before refining");
    for (int round = 1; round <= o.rounds; ++round) {
        const float progress = o.rounds > 1 ? static_cast<float>(round - 1) / (o.rounds - 1) : 0.0f;
        const float alpha = o.alpha * std::pow(o.alpha_end / o.alpha, progress);
        // Positions from self-play with the current network.
        samples.clear();
        auto phase_start = Clock::now();
        long games = 0;
        while (static_cast<long>(samples.size()) < o.positions) {
            const int result = o.versus_reference ? reference_game(trainer, steps)
                               : o.alternatives > 1
                                   ? self_play_alternatives(trainer, steps, o.alternatives)
                                   : self_play_game(trainer, steps);
            ++games;
            static_cast<void>(result);
            for (const Step& step : steps)
                if (game_result(step.board) == 0)
                    samples.push_back({step.board, step.x_moved, {0.0f, 0.0f}});
        }
        const double play_seconds = seconds_since(phase_start);
        phase_start = Clock::now();
        for (Sample& s : samples)
            s.target =
                one_ply_value(trainer.net, s.board, s.x_moved, trainer.list, o.versus_reference);
        const double target_seconds = seconds_since(phase_start);
        std::printf(
            "round %d: %zu positions from %ld games in %.0f s, one-ply targets in %.0f s "
            "(%.0f positions/s), alpha %.4f\n",
            round, samples.size(), games, play_seconds, target_seconds,
            static_cast<double>(samples.size()) / target_seconds, alpha);
        std::fflush(stdout);
        for (int epoch = 1; epoch <= o.epochs; ++epoch) {
            for (std::size_t i = samples.size() - 1; i > 0; --i)
                std::swap(samples[i], samples[static_cast<std::size_t>(random_next()) % (i + 1)]);
            double error_sum = 0.0;
            // Plain descent moves the weights after every position; Adam
            // gathers the steps of a mini-batch first.
            FastNet& into = o.adam ? trainer.adam.step : trainer.net;
            const float rate = o.adam ? 1.0f : alpha;
            int in_batch = 0;
            for (const Sample& s : samples) {
                error_sum += train_position(trainer.net, into, s.board, s.x_moved, s.target, rate,
                                            o.cross_entropy);
                if (o.mirror && !o.versus_reference)
                    train_position(trainer.net, into, mirror_board(s.board), !s.x_moved,
                                   {s.target.o2, s.target.o1}, rate, o.cross_entropy);
                if (o.adam && ++in_batch == o.batch) {
                    adam_update(trainer.net, trainer.adam, alpha, in_batch);
                    in_batch = 0;
                }
            }
            if (in_batch > 0) adam_update(trainer.net, trainer.adam, alpha, in_batch);
            std::printf("round %d epoch %d: rms error %.4f, %.0f s\n", round, epoch,
                        std::sqrt(error_sum / static_cast<double>(samples.size())),
                        seconds_since(trainer.start));
            std::fflush(stdout);
        }
        char label[64];
        std::snprintf(label, sizeof label, "after round %d", round);
        check(trainer, label);
    }
}

}  // namespace

int main(int argc, char** argv) {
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
        if (!read_weight_files(o.resume, weights)) return 1;
        weights_to_net(weights, trainer.net);
    }
    std::printf("train:");
    for (int i = 1; i < argc; ++i)
        std::printf(" %s", argv[i]);
    std::printf("\n");
    std::fflush(stdout);
    if (o.refine)
        run_refine(trainer);
    else
        run_td(trainer);
    std::printf("done in %.0f s; best check %+.3f ppg\n", seconds_since(trainer.start),
                trainer.best_ppg);
    return 0;
}
