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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ai/choose.hpp"
#include "ai/position_eval.hpp"
#include "tools/match_play.hpp"
#include "tools/weight_files.hpp"

namespace {

constexpr int INPUTS = GAME_INPUTS;
constexpr int HIDDEN = GAME_HIDDEN;
constexpr int HIDDEN_PADDED = 48;  // 45 hidden units rounded up to whole vectors

// A score that outranks every unfinished position, times the game result.
constexpr float FINISHED_SCORE = 10.0f;

// The network in the trainer's layout: the first layer transposed so that an
// input unit adds one contiguous row to the hidden sums. Padding stays 0.
struct FastNet {
    alignas(64) float w1[INPUTS + 1][HIDDEN_PADDED];  // [input unit (0 = bias)][hidden unit - 1]
    alignas(64) float w2[2][HIDDEN_PADDED];           // [output - 1][hidden unit - 1]
    float b2[2];                                      // output biases
};

// Network outputs: o1 = side X's expected points / 2, o2 = side O's.
struct Value {
    float o1;
    float o2;
};

Value finished_value(int result) {
    if (result > 0) return {0.5f * static_cast<float>(result), 0.0f};
    return {0.0f, -0.5f * static_cast<float>(result)};
}

float logistic_half(float x) {
    return 1.0f / (1.0f + std::exp(-0.5f * x));
}

void add_row(float* __restrict sums, const float* __restrict row, float scale) {
    for (int r = 0; r < HIDDEN_PADDED; ++r)
        sums[r] += scale * row[r];
}

// Adds `sign` times the contribution of `slot` holding `count` to the sums.
void add_slot(const FastNet& net, float* sums, int slot, int count, float sign) {
    if (count == 0) return;
    if (slot >= FIRST_POINT && slot <= LAST_POINT) {
        const int n = count > 0 ? count : -count;
        const int base =
            UNIT_FIRST_POINT + (count > 0 ? 0 : UNITS_PER_SIDE) + UNITS_PER_POINT * (slot - 1);
        add_row(sums, net.w1[base], sign);
        if (n >= 2) add_row(sums, net.w1[base + 1], sign);
        if (n >= 3) add_row(sums, net.w1[base + 2], sign);
        if (n > 3) add_row(sums, net.w1[base + 3], sign * 0.5f * static_cast<float>(n - 3));
    } else if (slot == X_BAR) {
        add_row(sums, net.w1[UNIT_X_BAR], sign * 0.5f * static_cast<float>(count));
    } else if (slot == O_BAR) {
        add_row(sums, net.w1[UNIT_O_BAR], sign * 0.5f * static_cast<float>(-count));
    } else if (slot == X_OFF) {
        add_row(sums, net.w1[UNIT_X_OFF], sign * static_cast<float>(count) / 15.0f);
    } else {
        add_row(sums, net.w1[UNIT_O_OFF], sign * static_cast<float>(-count) / 15.0f);
    }
}

// The hidden sums of `board` encoded with `x_moved`.
void full_sums(const FastNet& net, const Board& board, bool x_moved, float* sums) {
    std::memcpy(sums, net.w1[0], sizeof(float) * HIDDEN_PADDED);
    add_row(sums, net.w1[x_moved ? UNIT_X_MOVED : UNIT_O_MOVED], 1.0f);
    for (int slot = 0; slot < 28; ++slot)
        add_slot(net, sums, slot, board[slot], 1.0f);
}

Value outputs_from_sums(const FastNet& net, const float* sums, float* hidden) {
    for (int r = 0; r < HIDDEN_PADDED; ++r)
        hidden[r] = 1.0f / (1.0f + std::exp(-0.5f * sums[r]));
    float z1 = net.b2[0], z2 = net.b2[1];
    for (int r = 0; r < HIDDEN_PADDED; ++r) {
        z1 += net.w2[0][r] * hidden[r];
        z2 += net.w2[1][r] * hidden[r];
    }
    return {logistic_half(z1), logistic_half(z2)};
}

Value evaluate(const FastNet& net, const Board& board, bool x_moved) {
    alignas(64) float sums[HIDDEN_PADDED];
    alignas(64) float hidden[HIDDEN_PADDED];
    full_sums(net, board, x_moved, sums);
    return outputs_from_sums(net, sums, hidden);
}

int move_stride(std::span<const MoveValue> moves) {
    int stride = 0;
    while (moves[stride] != MOVE_END)
        stride += 2;
    return stride + 1;
}

// The candidate that `side` plays from `board` (first of the best scores, as
// the game's chooser keeps), the position it leads to and that position's value.
struct Choice {
    int index;
    Board after;
    Value value;
};

// Side X in its bearing-off phase with no O checker on the bar or on points
// 1..5: the game's chooser then charges 1.0 for every step that ends on a
// point while the point numbered by its die still holds an X checker.
bool bear_off_penalty_applies(const Board& board, int side) {
    if (side != SIDE_X || classify_position(board, SIDE_X) != PHASE_BEAR_OFF) return false;
    for (int slot = O_BAR; slot <= 5; ++slot)
        if (board[slot] < 0) return false;
    return true;
}

float bear_off_penalty(const MoveValue* move, const Board& after) {
    float penalty = 0.0f;
    for (const MoveValue* step = move; step[0] != MOVE_END; step += 2) {
        const int die = step[0] - step[1];
        if (step[1] > 0 && die >= 1 && die <= 6 && after[die] > 0) penalty += 1.0f;
    }
    return penalty;
}

// With `game_penalty`, side X's scores bear the game's bearing-off penalty
// (used when measuring play as the game plays, never in training).
// A candidate's unfinished position and its score, seen from side X.
struct Scored {
    float score;
    Board after;
};

// With `scored`, every candidate that does not end the game is also listed there.
Choice choose_candidate(const FastNet& net, const Board& board, int side, int count,
                        std::span<const MoveValue> moves, bool game_penalty = false,
                        std::vector<Scored>* scored = nullptr) {
    const bool x_moved = side == SIDE_X;
    const bool penalty = game_penalty && bear_off_penalty_applies(board, side);
    alignas(64) float base[HIDDEN_PADDED];
    alignas(64) float sums[HIDDEN_PADDED];
    alignas(64) float hidden[HIDDEN_PADDED];
    full_sums(net, board, x_moved, base);
    const int stride = move_stride(moves);
    Choice best{-1, board, {0.0f, 0.0f}};
    float best_score = 0.0f;
    for (int k = 0; k < count; ++k) {
        Board after = board;
        apply_move(after, moves.data() + k * stride);
        const int result = game_result(after);
        Value value;
        float score;
        if (result != 0) {
            value = finished_value(result);
            score = FINISHED_SCORE * static_cast<float>(result);
        } else {
            std::memcpy(sums, base, sizeof sums);
            for (int slot = 0; slot < 28; ++slot) {
                if (after[slot] == board[slot]) continue;
                add_slot(net, sums, slot, board[slot], -1.0f);
                add_slot(net, sums, slot, after[slot], 1.0f);
            }
            value = outputs_from_sums(net, sums, hidden);
            score = value.o1 - value.o2;
            if (penalty) score -= bear_off_penalty(moves.data() + k * stride, after);
            if (scored != nullptr) scored->push_back({score, after});
        }
        const bool better = best.index < 0 || (x_moved ? score > best_score : score < best_score);
        if (better) {
            best = {k, after, value};
            best_score = score;
        }
    }
    return best;
}

// The one-ply value of `board` after a move of the side given by `x_moved`:
// the average over the 36 rolls of the best position the other side reaches
// (finished games valued exactly; a roll without a legal Move leaves the
// position as it is, with the other side to roll again). With
// `reference_o`, side O replies as the reference evaluator would instead.
Value one_ply_value(const FastNet& net, const Board& board, bool x_moved, std::span<MoveValue> list,
                    bool reference_o = false) {
    const int side = x_moved ? SIDE_O : SIDE_X;
    float o1 = 0.0f, o2 = 0.0f;
    for (int die1 = 1; die1 <= 6; ++die1) {
        for (int die2 = 1; die2 <= die1; ++die2) {
            const float weight = die1 == die2 ? 1.0f / 36.0f : 2.0f / 36.0f;
            const int count = generate_moves(board, die1, die2, side, list);
            Value value;
            if (count == 0) {
                value = evaluate(net, board, side == SIDE_X);
            } else if (reference_o && side == SIDE_O) {
                Board after = board;
                apply_move(after, choose_move(board, count, list, nullptr, 0));
                const int result = game_result(after);
                value = result != 0 ? finished_value(result) : evaluate(net, after, false);
            } else {
                value = choose_candidate(net, board, side, count, list).value;
            }
            o1 += weight * value.o1;
            o2 += weight * value.o2;
        }
    }
    return {o1, o2};
}

// The candidate that `side` plays by one-ply look-ahead: the best one-ply
// value of the positions its Moves lead to, with the game's bearing-off
// penalty for side X. `list` is scratch space for the replies.
int choose_one_ply(const FastNet& net, const Board& board, int side, int count,
                   std::span<const MoveValue> moves, std::span<MoveValue> list) {
    const bool x_moved = side == SIDE_X;
    const bool penalty = bear_off_penalty_applies(board, side);
    const int stride = move_stride(moves);
    int best = 0;
    float best_score = 0.0f;
    for (int k = 0; k < count; ++k) {
        Board after = board;
        apply_move(after, moves.data() + k * stride);
        const int result = game_result(after);
        float score;
        if (result != 0) {
            score = FINISHED_SCORE * static_cast<float>(result);
        } else {
            const Value value = one_ply_value(net, after, x_moved, list);
            score = value.o1 - value.o2;
            if (penalty) score -= bear_off_penalty(moves.data() + k * stride, after);
        }
        if (k == 0 || (x_moved ? score > best_score : score < best_score)) {
            best = k;
            best_score = score;
        }
    }
    return best;
}

Board mirror_board(const Board& board) {
    Board mirrored{};
    for (int p = FIRST_POINT; p <= LAST_POINT; ++p)
        mirrored[p] = static_cast<std::int16_t>(-board[25 - p]);
    mirrored[O_BAR] = static_cast<std::int16_t>(-board[X_BAR]);
    mirrored[X_BAR] = static_cast<std::int16_t>(-board[O_BAR]);
    mirrored[X_OFF] = static_cast<std::int16_t>(-board[O_OFF]);
    mirrored[O_OFF] = static_cast<std::int16_t>(-board[X_OFF]);
    return mirrored;
}

struct Unit {
    int index;
    float value;
};

// The non-zero input units of `board` with `x_moved`; returns their number.
int encode_units(const Board& board, bool x_moved, Unit* units) {
    int n = 0;
    units[n++] = {x_moved ? UNIT_X_MOVED : UNIT_O_MOVED, 1.0f};
    for (int p = FIRST_POINT; p <= LAST_POINT; ++p) {
        const int count = board[p];
        if (count == 0) continue;
        const int c = count > 0 ? count : -count;
        const int base =
            UNIT_FIRST_POINT + (count > 0 ? 0 : UNITS_PER_SIDE) + UNITS_PER_POINT * (p - 1);
        units[n++] = {base, 1.0f};
        if (c >= 2) units[n++] = {base + 1, 1.0f};
        if (c >= 3) units[n++] = {base + 2, 1.0f};
        if (c > 3) units[n++] = {base + 3, 0.5f * static_cast<float>(c - 3)};
    }
    if (board[X_BAR] != 0) units[n++] = {UNIT_X_BAR, 0.5f * board[X_BAR]};
    if (board[O_BAR] != 0) units[n++] = {UNIT_O_BAR, -0.5f * board[O_BAR]};
    if (board[X_OFF] != 0) units[n++] = {UNIT_X_OFF, static_cast<float>(board[X_OFF]) / 15.0f};
    if (board[O_OFF] != 0) units[n++] = {UNIT_O_OFF, static_cast<float>(-board[O_OFF]) / 15.0f};
    return n;
}

// Adds `alpha` times the step that moves the outputs of `net` for `board`
// towards `target` (the negative gradient of half the squared error) to
// `into`, which is `net` itself for plain stochastic gradient descent. With
// `cross_entropy` the output error is not scaled by the slope. Returns the
// squared error before the step.
float train_position(const FastNet& net, FastNet& into, const Board& board, bool x_moved,
                     Value target, float alpha, bool cross_entropy) {
    Unit units[2 + 24 * 4 + 4];
    const int unit_count = encode_units(board, x_moved, units);
    alignas(64) float sums[HIDDEN_PADDED];
    alignas(64) float hidden[HIDDEN_PADDED];
    std::memcpy(sums, net.w1[0], sizeof sums);
    for (int u = 0; u < unit_count; ++u)
        add_row(sums, net.w1[units[u].index], units[u].value);
    const Value out = outputs_from_sums(net, sums, hidden);
    const float e1 = target.o1 - out.o1, e2 = target.o2 - out.o2;
    const float d1 = cross_entropy ? 0.5f * e1 : e1 * 0.5f * out.o1 * (1.0f - out.o1);
    const float d2 = cross_entropy ? 0.5f * e2 : e2 * 0.5f * out.o2 * (1.0f - out.o2);
    alignas(64) float delta[HIDDEN_PADDED];
    for (int r = 0; r < HIDDEN_PADDED; ++r)
        delta[r] =
            alpha * 0.5f * hidden[r] * (1.0f - hidden[r]) * (net.w2[0][r] * d1 + net.w2[1][r] * d2);
    for (int r = 0; r < HIDDEN; ++r) {
        into.w2[0][r] += alpha * d1 * hidden[r];
        into.w2[1][r] += alpha * d2 * hidden[r];
    }
    into.b2[0] += alpha * d1;
    into.b2[1] += alpha * d2;
    for (int r = HIDDEN; r < HIDDEN_PADDED; ++r)
        delta[r] = 0.0f;
    add_row(into.w1[0], delta, 1.0f);
    for (int u = 0; u < unit_count; ++u)
        add_row(into.w1[units[u].index], delta, units[u].value);
    return e1 * e1 + e2 * e2;
}

// The Adam optimiser over mini-batches: `step` gathers the batch's summed
// descent steps (train_position with rate 1), then adam_update moves the
// weights and clears it. Every array is walked as one flat run of floats;
// the padding lanes get no gradient and so stay 0.
struct Adam {
    FastNet step{};
    FastNet mean{};
    FastNet square{};
    long updates = 0;
};

void adam_update(FastNet& net, Adam& adam, float rate, int batch) {
    constexpr float BETA1 = 0.9f, BETA2 = 0.999f, EPSILON = 1e-8f;
    ++adam.updates;
    const float c1 = 1.0f - std::pow(BETA1, static_cast<float>(adam.updates));
    const float c2 = 1.0f - std::pow(BETA2, static_cast<float>(adam.updates));
    constexpr std::size_t count = sizeof(FastNet) / sizeof(float);
    float* weight = reinterpret_cast<float*>(&net);
    float* step = reinterpret_cast<float*>(&adam.step);
    float* mean = reinterpret_cast<float*>(&adam.mean);
    float* square = reinterpret_cast<float*>(&adam.square);
    const float scale = 1.0f / static_cast<float>(batch);
    for (std::size_t i = 0; i < count; ++i) {
        const float g = step[i] * scale;  // a descent direction, minus the gradient
        mean[i] = BETA1 * mean[i] + (1.0f - BETA1) * g;
        square[i] = BETA2 * square[i] + (1.0f - BETA2) * g * g;
        weight[i] += rate * (mean[i] / c1) / (std::sqrt(square[i] / c2) + EPSILON);
        step[i] = 0.0f;
    }
}

// ---- Conversion to and from the weight files -------------------------------

void net_to_weights(const FastNet& net, WeightSet& weights) {
    for (int r = 0; r < HIDDEN; ++r)
        for (int i = 0; i <= INPUTS; ++i)
            weights.layer1[r * (INPUTS + 1) + i] = net.w1[i][r];
    for (int k = 0; k < 2; ++k) {
        weights.layer2[k * (HIDDEN + 1)] = net.b2[k];
        for (int r = 0; r < HIDDEN; ++r)
            weights.layer2[k * (HIDDEN + 1) + 1 + r] = net.w2[k][r];
    }
}

void weights_to_net(const WeightSet& weights, FastNet& net) {
    std::memset(&net, 0, sizeof net);
    for (int r = 0; r < HIDDEN; ++r)
        for (int i = 0; i <= INPUTS; ++i)
            net.w1[i][r] = weights.layer1[r * (INPUTS + 1) + i];
    for (int k = 0; k < 2; ++k) {
        net.b2[k] = weights.layer2[k * (HIDDEN + 1)];
        for (int r = 0; r < HIDDEN; ++r)
            net.w2[k][r] = weights.layer2[k * (HIDDEN + 1) + 1 + r];
    }
}

// Small random weights in [-scale, scale] drawn from the game's generator.
void randomise(FastNet& net, float scale) {
    std::memset(&net, 0, sizeof net);
    for (int r = 0; r < HIDDEN; ++r)
        for (int i = 0; i <= INPUTS; ++i)
            net.w1[i][r] = scale * random_symmetric();
    for (int k = 0; k < 2; ++k) {
        net.b2[k] = scale * random_symmetric();
        for (int r = 0; r < HIDDEN; ++r)
            net.w2[k][r] = scale * random_symmetric();
    }
}

// ---- Options ---------------------------------------------------------------

struct Options {
    long seed = 1;
    long games = 100000;      // stage 1: self-play games
    float alpha = 0.2f;       // learning rate at the start
    float alpha_end = 0.02f;  // learning rate at the end (geometric decay)
    float lambda = 0.7f;      // stage 1: lambda of the lambda-returns
    float init_scale = 0.1f;  // range of the random initial weights
    bool mirror = true;       // also train the colour-swapped positions
    bool cross_entropy = false;
    bool check_exact = false;    // progress matches through the game's own chooser
    bool check_one_ply = false;  // progress matches with one-ply look-ahead
    std::string resume;          // directory with weight files to start from
    std::string out = ".";       // directory for the weight files
    long check_every = 10000;    // games (stage 1) between progress matches
    long check_games = 500;      // games per progress match
    long check_seed = 1;         // seed of the progress matches
    long report_every = 1000;    // games between progress lines
    // Stage 2.
    bool refine = false;
    // Games against the reference evaluator (the network on side X): in stage
    // 1 the network learns from them instead of self-play; in stage 2 they
    // give the positions, and side O replies as the reference would in the
    // targets. Colour-swapped positions are not trained then.
    bool versus_reference = false;
    long average_from = 0;  // stage 1: game from which the weights are averaged (0: never)
    int alternatives = 1;   // candidate positions per move taken for refinement
    bool adam = false;      // Adam over mini-batches; --alpha is then Adam's rate
    int batch = 32;
    int rounds = 5;
    long positions = 100000;  // positions per round
    int epochs = 3;
};

void usage() {
    std::fprintf(stderr,
                 "usage: train [--seed N] [--games N] [--alpha A] [--alpha-end A] [--lambda L]\n"
                 "             [--versus-reference]\n"
                 "             [--init-scale S] [--no-mirror] [--cross-entropy] [--resume DIR]\n"
                 "             [--out DIR] [--check-every N] [--check-games N] [--check-seed N]\n"
                 "             [--check-exact] [--check-one-ply]\n"
                 "             [--report-every N] [--average-from N]\n"
                 "             [--refine [--rounds N] [--positions N] [--epochs N]\n"
                 "                       [--alternatives N] [--adam [--batch N]]]\n"
                 "Writes DIR/hidden.f32 and DIR/output.f32 (the latest weights) and\n"
                 "DIR/best/ (the weights that did best in the progress matches).\n");
}

// The options that take no value: each sets one flag.
struct FlagOption {
    const char* name;
    bool Options::*member;
    bool value;
};

constexpr FlagOption FLAG_OPTIONS[] = {
    {"--no-mirror", &Options::mirror, false},
    {"--cross-entropy", &Options::cross_entropy, true},
    {"--check-one-ply", &Options::check_one_ply, true},
    {"--check-exact", &Options::check_exact, true},
    {"--adam", &Options::adam, true},
    {"--versus-reference", &Options::versus_reference, true},
    {"--refine", &Options::refine, true},
};

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        const FlagOption* flag = std::find_if(std::begin(FLAG_OPTIONS), std::end(FLAG_OPTIONS),
                                              [&](const FlagOption& f) { return name == f.name; });
        if (flag != std::end(FLAG_OPTIONS)) {
            options.*(flag->member) = flag->value;
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        char* end = nullptr;
        const double number = std::strtod(value, &end);
        const bool numeric = end != value && *end == '\0';
        if (name == "--resume")
            options.resume = value;
        else if (name == "--out")
            options.out = value;
        else if (!numeric)
            return false;
        else if (name == "--seed")
            options.seed = static_cast<long>(number);
        else if (name == "--games")
            options.games = static_cast<long>(number);
        else if (name == "--alpha")
            options.alpha = static_cast<float>(number);
        else if (name == "--alpha-end")
            options.alpha_end = static_cast<float>(number);
        else if (name == "--lambda")
            options.lambda = static_cast<float>(number);
        else if (name == "--init-scale")
            options.init_scale = static_cast<float>(number);
        else if (name == "--check-every")
            options.check_every = static_cast<long>(number);
        else if (name == "--check-games")
            options.check_games = static_cast<long>(number);
        else if (name == "--check-seed")
            options.check_seed = static_cast<long>(number);
        else if (name == "--report-every")
            options.report_every = static_cast<long>(number);
        else if (name == "--rounds")
            options.rounds = static_cast<int>(number);
        else if (name == "--positions")
            options.positions = static_cast<long>(number);
        else if (name == "--average-from")
            options.average_from = static_cast<long>(number);
        else if (name == "--alternatives")
            options.alternatives = static_cast<int>(number);
        else if (name == "--batch")
            options.batch = static_cast<int>(number);
        else if (name == "--epochs")
            options.epochs = static_cast<int>(number);
        else
            return false;
    }
    return options.games >= 0 && options.batch > 0 && options.positions > 0 &&
           options.rounds >= 0 && options.epochs >= 0 && options.alternatives >= 1 &&
           options.check_games >= 0 && options.average_from >= 0 && options.check_every > 0 &&
           options.report_every > 0 && options.lambda >= 0.0f && options.lambda <= 1.0f &&
           options.alpha > 0.0f && options.alpha_end > 0.0f;
}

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
