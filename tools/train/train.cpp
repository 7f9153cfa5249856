// tools/train: trains the game's 198-45-2 network by temporal-difference
// learning in self-play: the network plays both sides, choosing like the game
// does (side X maximises output 1 - output 2 of the positions it can reach,
// encoded as moved by X; side O minimises it, encoded as moved by O), and
// after each game every position, and its colour-swapped mirror, is moved
// towards its lambda-return. Output 1 learns side X's expected points / 2 and
// output 2 side O's, a double win being worth 2 points.
//
// Every so many games a progress match against the reference evaluator,
// through the game's own chooser and arithmetic, shows the strength.
// Everything is deterministic from --seed: the dice and the initial weights
// come from the game's generator.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "rules/board.hpp"
#include "tools/match_play.hpp"
#include "tools/tool_options.hpp"
#include "tools/train/choose.hpp"
#include "tools/train/net.hpp"
#include "tools/train/options.hpp"
#include "tools/weight_files.hpp"

namespace train {
namespace {

using Clock = std::chrono::steady_clock;

// A position after a move of a self-play game.
struct Step {
    Board board;
    Side moved;
    Outputs outputs;  // the network's outputs when the move was chosen
};

// Everything a run works with, owned by main.
struct Trainer {
    Options options;
    Net net;
    WeightSet weights;  // the net in the files' order, for saving and matches
    std::unique_ptr<MoveList> list = std::make_unique<MoveList>();
    std::vector<Step> steps;  // the positions of the current game
    double best_ppg = -10.0;
    Clock::time_point start = Clock::now();
};

// The progress figures between two report lines.
struct Progress {
    double error_sum = 0.0;
    long error_count = 0;
    long moves = 0;
    Clock::time_point start = Clock::now();
};

// Writes the trainer's network into `directory`, creating it as needed.
bool save(Trainer& trainer, const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    net_to_weights(trainer.net, trainer.weights);
    return write_weight_files(directory, trainer.weights);
}

// Plays the progress match against the reference evaluator (every game also
// replayed with the same dice and the sides swapped), the network choosing
// through the game's own chooser and arithmetic; saves the weights, and keeps
// them in out/best when they did better than every earlier check. The
// training's random stream is restored afterwards.
void check(Trainer& trainer, const char* label) {
    net_to_weights(trainer.net, trainer.weights);
    const NetworkOwner network = network_from_weights(trainer.weights);
    const std::int32_t saved_state = random_state;
    const auto match_start = Clock::now();
    const MatchResult match =
        play_match(network.get(), nullptr, trainer.options.check_games, trainer.options.check_seed,
                   true, *trainer.list, [](long) {});
    const double match_seconds = seconds_since(match_start);
    random_state = saved_state;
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
    save(trainer, trainer.options.out);
    if (best) {
        trainer.best_ppg = ppg;
        save(trainer, trainer.options.out + "/best");
    }
}

// The learning rate after `progress` (0 to 1) of the run: geometric from
// alpha to alpha_end.
float falling_rate(const Options& o, double progress) {
    return o.alpha * std::pow(o.alpha_end / o.alpha, static_cast<float>(progress));
}

// Plays one self-play game into trainer.steps, the position after every
// move; returns its game_result.
int self_play_game(Trainer& trainer) {
    std::vector<Step>& steps = trainer.steps;
    steps.clear();
    return play_game(
        [&](const Board& board, const MoveList& moves) {
            const Choice choice = choose_zero_ply(trainer.net, board, moves, false);
            steps.push_back({choice.after, moves.mover, choice.outputs});
            return moves[choice.index];
        },
        *trainer.list);
}

// Moves every position of the game in trainer.steps but the last, and its
// mirror, towards its lambda-return at rate `alpha`, from the last one back.
// The last position ends the game (result != 0) and is not trained; the
// lambda-return of the one before it is the result.
void learn_from_game(Trainer& trainer, int result, float alpha, Progress& progress) {
    const std::vector<Step>& steps = trainer.steps;
    if (result == 0 || steps.size() < 2) return;
    const float lambda = trainer.options.lambda;
    Outputs target = finished_outputs(result);
    for (int t = static_cast<int>(steps.size()) - 2; t >= 0; --t) {
        const Step& s = steps[t];
        progress.error_sum += train_position(trainer.net, s.board, s.moved, target, alpha);
        ++progress.error_count;
        train_position(trainer.net, mirror_board(s.board), opponent(s.moved), {target.o, target.x},
                       alpha);
        const Outputs next = s.outputs;
        target = {(1.0f - lambda) * next.x + lambda * target.x,
                  (1.0f - lambda) * next.o + lambda * target.o};
    }
}

// Prints the progress line after `game` games and starts a new span.
void report(const Trainer& trainer, long game, float alpha, Progress& progress) {
    const Options& o = trainer.options;
    const double span = seconds_since(progress.start);
    std::printf("games %ld: %.0f games/s, %.1f moves/game, alpha %.4f, rms error %.4f, %.0f s\n",
                game, static_cast<double>(o.report_every) / span,
                static_cast<double>(progress.moves) / o.report_every, alpha,
                std::sqrt(progress.error_sum / std::max(progress.error_count, 1L)),
                seconds_since(trainer.start));
    std::fflush(stdout);
    progress = Progress{};
}

// The whole run: options.games self-play games, with progress lines and
// checks as the options ask.
void run_td(Trainer& trainer) {
    const Options& o = trainer.options;
    trainer.steps.reserve(MATCH_TURN_LIMIT);
    Progress progress;
    for (long game = 1; game <= o.games; ++game) {
        const double done = o.games > 1 ? static_cast<double>(game - 1) / (o.games - 1) : 0.0;
        const float alpha = falling_rate(o, done);
        const int result = self_play_game(trainer);
        progress.moves += static_cast<long>(trainer.steps.size());
        learn_from_game(trainer, result, alpha, progress);
        if (game % o.report_every == 0) report(trainer, game, alpha, progress);
        if (game % o.check_every == 0 || game == o.games) {
            char label[64];
            std::snprintf(label, sizeof label, "after %ld games", game);
            // Every check's weights are kept: the strongest of a run is often
            // not its last.
            save(trainer, o.out + "/games-" + std::to_string(game));
            check(trainer, label);
            progress.start = Clock::now();
        }
    }
}

// Sets the starting weights: read from options.resume, or else random from
// the seeded generator. False when the files cannot be read.
bool start_weights(Trainer& trainer) {
    const Options& o = trainer.options;
    seed_random_from(o.seed);
    if (o.resume.empty()) {
        randomise(trainer.net, o.init_scale);
        return true;
    }
    if (!read_named_weights(o.resume, trainer.weights)) return false;
    weights_to_net(trainer.weights, trainer.net);
    return true;
}

}  // namespace
}  // namespace train

int main(int argc, char** argv) {
    using namespace train;
    const auto trainer = std::make_unique<Trainer>();
    if (!parse_options(argc, argv, trainer->options)) {
        usage();
        return 2;
    }
    const Options& o = trainer->options;
    std::error_code error;
    std::filesystem::create_directories(o.out + "/best", error);
    if (error) {
        std::fprintf(stderr, "cannot create %s/best\n", o.out.c_str());
        return 1;
    }
    if (!start_weights(*trainer)) return 1;
    std::printf("train:");
    for (int i = 1; i < argc; ++i)
        std::printf(" %s", argv[i]);
    std::printf("\n");
    std::fflush(stdout);
    run_td(*trainer);
    std::printf("done in %.0f s; best check %+.3f ppg\n", seconds_since(trainer->start),
                trainer->best_ppg);
    return 0;
}
