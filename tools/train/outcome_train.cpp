// tools/train/train_outcome: trains the outcome network (ai/outcome_network.hpp)
// by temporal differences on self-play, and measures its calibration.
//
// Training: the network plays both sides, each choosing the Move whose
// position has the best equity for it under the chosen scoring (the game's
// by default: a gammon or backgammon counts 2). After each game every
// position, and its colour-swapped mirror with the outcomes seen from the
// other side, moves towards its lambda-return: the five outcomes of the
// finished game as 0 and 1 at the end, the network's own estimates of the
// later positions in between. The loss is the cross-entropy of each output.
//
// Every --checkpoint-every games the weights and the state to resume from go
// to OUT/games-N/ (and OUT/ itself), and a check match is played at zero ply
// against the reference evaluator with the game's dice (each game replayed
// with the sides swapped). Everything follows from --seed: the initial
// weights and the dice come from the game's generator, and --resume
// OUT/games-N with the same command goes on exactly where that checkpoint was.
//
// --calibrate DIR plays --games self-play games with the network in DIR (or
// "builtin") and prints, for each output, the predicted probabilities against
// the observed frequencies in bins of ten percentage points.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ai/choose.hpp"
#include "rules/board.hpp"
#include "rules/dice.hpp"
#include "tools/match_play.hpp"
#include "tools/outcome_files.hpp"
#include "tools/train/outcome_net.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Options {
    long seed = 1;
    long games = 100000;
    float alpha = 0.1f;       // learning rate at the start
    float alpha_end = 0.01f;  // at the end (geometric decay over the games)
    float lambda = 0.7f;
    float init_scale = 0.1f;
    std::string out = ".";
    std::string resume;  // a checkpoint directory to go on from
    long checkpoint_every = 100000;
    long check_games = 1000;  // pairs of games in each check match
    long check_seed = 1;
    long report_every = 10000;
    bool standard_scoring = false;  // gammon 2, backgammon 3 instead of the game's
    std::string calibrate;          // weights to measure instead of training
};

void usage() {
    std::fprintf(
        stderr,
        "usage: train_outcome [--seed N] [--games N] [--alpha A] [--alpha-end A] [--lambda L]\n"
        "                     [--init-scale S] [--out DIR] [--resume DIR] [--checkpoint-every N]\n"
        "                     [--check-games N] [--check-seed N] [--report-every N]\n"
        "                     [--standard-scoring]\n"
        "       train_outcome --calibrate DIR|builtin [--games N] [--seed N]\n"
        "Writes OUT/games-N/{hidden.f32,output.f32,state.txt} every N games and OUT/best/.\n");
}

bool parse_number(const char* text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= 0;
}

bool parse_fraction(const char* text, float& value) {
    char* end = nullptr;
    value = std::strtof(text, &end);
    return end != text && *end == '\0' && value >= 0.0f && value <= 10.0f;
}

bool parse_options(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--standard-scoring") {
            o.standard_scoring = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        bool ok = true;
        if (arg == "--seed") {
            ok = parse_number(value, o.seed);
        } else if (arg == "--games") {
            ok = parse_number(value, o.games);
        } else if (arg == "--checkpoint-every") {
            ok = parse_number(value, o.checkpoint_every) && o.checkpoint_every > 0;
        } else if (arg == "--check-games") {
            ok = parse_number(value, o.check_games);
        } else if (arg == "--check-seed") {
            ok = parse_number(value, o.check_seed);
        } else if (arg == "--report-every") {
            ok = parse_number(value, o.report_every) && o.report_every > 0;
        } else if (arg == "--alpha") {
            ok = parse_fraction(value, o.alpha) && o.alpha > 0.0f;
        } else if (arg == "--alpha-end") {
            ok = parse_fraction(value, o.alpha_end) && o.alpha_end > 0.0f;
        } else if (arg == "--lambda") {
            ok = parse_fraction(value, o.lambda) && o.lambda <= 1.0f;
        } else if (arg == "--init-scale") {
            ok = parse_fraction(value, o.init_scale);
        } else if (arg == "--out") {
            o.out = value;
        } else if (arg == "--resume") {
            o.resume = value;
        } else if (arg == "--calibrate") {
            o.calibrate = value;
        } else {
            ok = false;
        }
        if (!ok) return false;
    }
    return true;
}

// ---- Checkpoints -----------------------------------------------------------

// Writes the weights and DIR/state.txt (games played, the generator's state).
bool save_checkpoint(const std::string& directory, const OutcomeWeights& net, long games) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (!write_outcome_files(directory, net)) return false;
    const std::string path = directory + "/state.txt";
    {
        std::ofstream state(path + ".tmp");
        state << "games " << games << "\nrandom_state " << random_state << "\n";
        if (!state) return false;
    }
    std::filesystem::rename(path + ".tmp", path, error);
    return !error;
}

// Reads a checkpoint's weights and state; false, with a message, when they
// cannot be read.
bool load_checkpoint(const std::string& directory, OutcomeWeights& net, long& games,
                     std::int32_t& state) {
    if (!read_outcome_files(directory, net)) return false;
    std::ifstream file(directory + "/state.txt");
    std::string games_word, state_word;
    long long state_value = 0;
    if (!(file >> games_word >> games >> state_word >> state_value) || games_word != "games" ||
        state_word != "random_state" || games < 0 || state_value < 1 || state_value > 0x7ffffffe) {
        std::fprintf(stderr, "train_outcome: %s/state.txt is not a checkpoint's state\n",
                     directory.c_str());
        return false;
    }
    state = static_cast<std::int32_t>(state_value);
    return true;
}

// ---- Self-play -------------------------------------------------------------

using train::OutcomeStep;

// Plays one self-play game, recording the position after every move.
int self_play_game(const OutcomeWeights& net, Scoring scoring, MoveList& list,
                   std::vector<OutcomeStep>& steps) {
    steps.clear();
    return play_game(
        [&](const Board& board, const MoveList& moves) {
            const train::OutcomeChoice choice = train::outcome_choose(net, board, moves, scoring);
            steps.push_back({choice.after, moves.mover, choice.outcomes});
            return moves[choice.index];
        },
        list);
}

// The game's points of a check match (a backgammon counts as a double win).
struct CheckResult {
    MatchTally tally;
    long backgammons_won = 0;
    long backgammons_lost = 0;
};

// Plays the check match against the reference evaluator; the training's
// random stream is restored afterwards.
CheckResult check_match(const OutcomeWeights& net, const Options& o, Scoring scoring,
                        MoveList& list) {
    const std::int32_t saved = random_state;
    CheckResult check;
    const auto play = [&](bool net_on_x) {
        Board last{};
        const int result = play_game(
            [&](const Board& board, const MoveList& moves) {
                const MoveValue* move =
                    (moves.mover == SIDE_X) == net_on_x
                        ? moves[train::outcome_choose(net, board, moves, scoring).index]
                        : choose_move(board, moves.count, moves.values, nullptr, 0);
                last = board_after(board, move, moves.mover);
                return move;
            },
            list);
        const Outcomes outcomes = finished_outcomes(last);
        const bool net_won = (result > 0) == net_on_x;
        const int bg = net_on_x ? OUTCOME_WIN_BACKGAMMON : OUTCOME_LOSE_BACKGAMMON;
        const int bg_other = net_on_x ? OUTCOME_LOSE_BACKGAMMON : OUTCOME_WIN_BACKGAMMON;
        if (result != 0 && outcomes.p[net_won ? bg : bg_other] == 1.0f)
            ++(net_won ? check.backgammons_won : check.backgammons_lost);
        return result;
    };
    const MatchResult match = play_series(o.check_games, o.check_seed, true, play, [](long) {});
    check.tally = combine_tallies(match.plain, match.swapped);
    random_state = saved;
    return check;
}

int run_training(const Options& o) {
    const Scoring scoring = o.standard_scoring ? STANDARD_SCORING : GAME_SCORING;
    static OutcomeWeights net;
    long first_game = 1;
    if (!o.resume.empty()) {
        long done = 0;
        std::int32_t state = 1;
        if (!load_checkpoint(o.resume, net, done, state)) return 1;
        first_game = done + 1;
        random_state = state;
        std::printf("resumed from %s after %ld games\n", o.resume.c_str(), done);
    } else {
        seed_random_from(o.seed);
        train::outcome_randomise(net, o.init_scale);
    }
    const auto move_list = std::make_unique<MoveList>();
    MoveList& list = *move_list;
    std::vector<OutcomeStep> steps;
    steps.reserve(512);
    std::vector<Outcomes> targets(MATCH_TURN_LIMIT);
    const auto start = Clock::now();
    auto report_start = start;
    double error_sum = 0.0;
    long error_count = 0, moves = 0, gammons = 0, backgammons = 0, report_games = 0;
    double best_ppg = -10.0;
    for (long game = first_game; game <= o.games; ++game) {
        const double progress = o.games > 1 ? static_cast<double>(game - 1) / (o.games - 1) : 0.0;
        const float alpha = o.alpha * std::pow(o.alpha_end / o.alpha, static_cast<float>(progress));
        const int result = self_play_game(net, scoring, list, steps);
        moves += static_cast<long>(steps.size());
        ++report_games;
        // The last position ends the game and is not trained; the
        // lambda-return of the one before it is the game's outcome.
        if (result != 0 && steps.size() >= 2) {
            const Outcomes& end = steps.back().outcomes;
            gammons += end.p[OUTCOME_WIN_GAMMON] + end.p[OUTCOME_LOSE_GAMMON] > 0.0f;
            backgammons += end.p[OUTCOME_WIN_BACKGAMMON] + end.p[OUTCOME_LOSE_BACKGAMMON] > 0.0f;
            train::outcome_lambda_targets(steps, o.lambda, targets.data());
            for (int t = static_cast<int>(steps.size()) - 2; t >= 0; --t) {
                const OutcomeStep& s = steps[t];
                error_sum +=
                    train::outcome_train_position(net, s.board, s.moved, targets[t], alpha);
                ++error_count;
                train::outcome_train_position(net, mirror_board(s.board), opponent(s.moved),
                                              mirror_outcomes(targets[t]), alpha);
            }
        }
        if (game % o.report_every == 0) {
            const double games_done = static_cast<double>(report_games);
            std::printf(
                "games %ld: %.0f games/s, %.1f moves/game, gammons %.1f%%, backgammons %.2f%%, "
                "alpha %.4f, rms win error %.4f, %.0f s\n",
                game, games_done / seconds_since(report_start),
                static_cast<double>(moves) / games_done, 100.0 * gammons / games_done,
                100.0 * backgammons / games_done, alpha,
                std::sqrt(error_sum / std::max(error_count, 1L)), seconds_since(start));
            std::fflush(stdout);
            report_start = Clock::now();
            error_sum = 0.0;
            error_count = moves = gammons = backgammons = report_games = 0;
        }
        if (game % o.checkpoint_every == 0 || game == o.games) {
            const std::string directory = o.out + "/games-" + std::to_string(game);
            if (!save_checkpoint(directory, net, game) || !save_checkpoint(o.out, net, game)) {
                std::fprintf(stderr, "train_outcome: cannot write the checkpoint %s\n",
                             directory.c_str());
                return 1;
            }
            if (o.check_games > 0) {
                const auto check_start = Clock::now();
                const CheckResult c = check_match(net, o, scoring, list);
                const MatchTally& t = c.tally;
                const double ppg = points_per_game(t);
                const bool best = ppg > best_ppg;
                std::printf(
                    "check after %ld games: vs reference %ld games: won %.1f%% +- %.1f, "
                    "%+.3f +- %.3f ppg, double wins %ld (%ld backgammons), double losses %ld "
                    "(%ld backgammons) (%.0f s)%s\n",
                    game, t.games, win_percent(t), win_percent_error(t), ppg,
                    points_per_game_error(t), t.double_wins, c.backgammons_won, t.double_losses,
                    c.backgammons_lost, seconds_since(check_start), best ? " best" : "");
                std::fflush(stdout);
                if (best) {
                    best_ppg = ppg;
                    save_checkpoint(o.out + "/best", net, game);
                }
            }
            report_start = Clock::now();
        }
    }
    std::printf("done: %ld games in %.0f s\n", o.games - first_game + 1, seconds_since(start));
    return 0;
}

// ---- Calibration -----------------------------------------------------------

constexpr int BINS = 10;
constexpr const char* OUTPUT_NAMES[OUTCOME_OUTPUTS] = {"win", "win gammon", "win backgammon",
                                                       "lose gammon", "lose backgammon"};

int calibrate(const Options& o) {
    static OutcomeWeights net;
    if (!read_named_outcome_weights(o.calibrate, net)) return 1;
    const Scoring scoring = o.standard_scoring ? STANDARD_SCORING : GAME_SCORING;
    seed_random_from(o.seed);
    const auto move_list = std::make_unique<MoveList>();
    MoveList& list = *move_list;
    std::vector<OutcomeStep> steps;
    long count[OUTCOME_OUTPUTS][BINS] = {};
    double predicted[OUTCOME_OUTPUTS][BINS] = {};
    double observed[OUTCOME_OUTPUTS][BINS] = {};
    long positions = 0;
    long by_side[2][3] = {};  // [side O, side X][wins, gammons, backgammons]
    const auto start = Clock::now();
    for (long game = 0; game < o.games; ++game) {
        if (self_play_game(net, scoring, list, steps) == 0) continue;
        const Outcomes result = steps.back().outcomes;
        const bool x_won = result.p[OUTCOME_WIN] == 1.0f;
        long* tally = by_side[x_won ? 1 : 0];
        ++tally[0];
        tally[1] += result.p[x_won ? OUTCOME_WIN_GAMMON : OUTCOME_LOSE_GAMMON] == 1.0f;
        tally[2] += result.p[x_won ? OUTCOME_WIN_BACKGAMMON : OUTCOME_LOSE_BACKGAMMON] == 1.0f;
        for (std::size_t t = 0; t + 1 < steps.size(); ++t) {
            ++positions;
            for (int k = 0; k < OUTCOME_OUTPUTS; ++k) {
                const float p = steps[t].outcomes.p[k];
                const int bin = std::clamp(static_cast<int>(p * BINS), 0, BINS - 1);
                ++count[k][bin];
                predicted[k][bin] += p;
                observed[k][bin] += result.p[k];
            }
        }
    }
    std::printf("calibration of %s: %ld self-play games, %ld positions (after each move), %.0f s\n",
                o.calibrate.c_str(), o.games, positions, seconds_since(start));
    std::printf(
        "side X won %ld (%ld gammons, %ld of them backgammons), side O won %ld (%ld, %ld)\n",
        by_side[1][0], by_side[1][1], by_side[1][2], by_side[0][0], by_side[0][1], by_side[0][2]);
    for (int k = 0; k < OUTCOME_OUTPUTS; ++k) {
        std::printf("%s\n  bin        positions  predicted  observed\n", OUTPUT_NAMES[k]);
        for (int b = 0; b < BINS; ++b) {
            if (count[k][b] == 0) continue;
            std::printf("  %3d-%3d%%  %10ld  %8.2f%%  %7.2f%%\n", 10 * b, 10 * b + 10, count[k][b],
                        100.0 * predicted[k][b] / count[k][b],
                        100.0 * observed[k][b] / count[k][b]);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        usage();
        return 2;
    }
    return options.calibrate.empty() ? run_training(options) : calibrate(options);
}
