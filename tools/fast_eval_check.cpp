// tools/fast_eval_check: checks the fast evaluation path against the plain
// definition, bit for bit, on every variant this processor offers: the
// sigmoid over all 2^32 float32 inputs, then the scores of positions from
// random games with the built-in weights and with random networks at several
// scales, one position at a time (evaluate_position) and in batches of 16
// (evaluate_positions). Reports the differences and how many sigmoids took
// the library's exp; exit status 1 when any difference was found.
//
// Usage: fast_eval_check [--positions N] [--seed N] [--no-sigmoid]
// N positions per network (default 200000); five networks.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ai/fast_network.hpp"
#include "ai/network.hpp"
#include "ai/position_eval.hpp"
#include "rules/dice.hpp"
#include "tools/random_positions.hpp"
#include "tools/tool_options.hpp"

namespace {

bool same_bits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every float32 bit pattern through the plain sigmoid and each variant's.
// Returns the number of differences.
long long check_sigmoid(const std::vector<int>& variants) {
    std::printf("sigmoid, all 2^32 float32 inputs against the plain definition:\n");
    std::fflush(stdout);
    constexpr int BLOCK = 1 << 16;
    std::vector<float> x(BLOCK), plain(BLOCK), fast(BLOCK);
    std::vector<long long> differences(variants.size()), fallbacks(variants.size());
    long long outside = 0;  // inputs beyond the vector exp's range, |x / 2| > 80
    const auto start = std::chrono::steady_clock::now();
    for (std::uint64_t first = 0; first < (std::uint64_t{1} << 32); first += BLOCK) {
        for (int k = 0; k < BLOCK; ++k) {
            const std::uint32_t bits = static_cast<std::uint32_t>(first + k);
            std::memcpy(&x[k], &bits, sizeof bits);
            plain[k] = sigmoid(x[k]);
            outside += !(std::fabs(x[k] * 0.5f) <= 80.0f);
        }
        for (std::size_t v = 0; v < variants.size(); ++v) {
            fallbacks[v] += fast_sigmoid_many(variants[v], x.data(), fast.data(), BLOCK);
            for (int k = 0; k < BLOCK; ++k) {
                if (same_bits(fast[k], plain[k])) continue;
                if (++differences[v] <= 5) {
                    std::printf("  %s: sigmoid(%a) = %a, plain %a\n",
                                fast_variant_name(variants[v]), x[k], fast[k], plain[k]);
                }
            }
        }
    }
    long long total = 0;
    std::printf(
        "  %lld inputs (NaNs and infinities included) lie beyond the vector exp's range, "
        "|x / 2| > 80\n",
        outside);
    for (std::size_t v = 0; v < variants.size(); ++v) {
        std::printf("  %-7s %lld differences; ", fast_variant_name(variants[v]), differences[v]);
        if (variants[v] == FAST_SCALAR) {
            std::printf("the library's exp for every input\n");
        } else {
            std::printf(
                "%lld inputs took the library's exp: %lld beyond the range, %lld near a "
                "float32 rounding boundary\n",
                fallbacks[v], outside, fallbacks[v] - outside);
        }
        total += differences[v];
    }
    std::printf("  (%.0f s)\n", seconds_since(start));
    return total;
}

// A 198-45-2 network: the game's (built-in weights) for scale 0, else random
// weights of that scale; drawn from the given generator state and prepared
// for the fast path. Empty when memory is short.
NetworkOwner check_network(float scale, std::int32_t state) {
    random_state = state;
    if (scale == 0.0f) return create_game_network();
    NetworkOwner network{network_create_random(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS, scale)};
    if (network != nullptr) network_prepare(*network);
    return network;
}

struct VariantTally {
    long long positions = 0;
    long long differences = 0;
    long long fallbacks = 0;
};

// The positions of random games from `seed` through every variant, one by one
// and in batches, against evaluate_position_plain. Returns the differences.
void check_positions(Network& network, long positions, unsigned seed,
                     const std::vector<int>& variants, std::vector<VariantTally>& tallies) {
    constexpr int CHUNK = 1 << 14;  // positions generated at a time
    constexpr int BATCH = 16;
    std::vector<float> plain(CHUNK), fast(CHUNK);
    for (long done = 0; done < positions; done += CHUNK) {
        const int count = static_cast<int>(std::min<long>(CHUNK, positions - done));
        const std::vector<Board> boards =
            random_reachable_positions(count, seed + static_cast<unsigned>(done / CHUNK));
        // Side X's and side O's turns alternate in the games, and so do the movers here.
        for (int k = 0; k < count; ++k)
            plain[k] = evaluate_position_plain(boards[k], network, (k & 1) != 0 ? SIDE_X : SIDE_O);
        for (std::size_t v = 0; v < variants.size(); ++v) {
            select_fast_variant(variants[v]);
            const long long fallbacks_before = fast_sigmoid_fallback_count();
            long long differences = 0;
            for (int k = 0; k < count; ++k) {
                const float one =
                    evaluate_position(boards[k], network, (k & 1) != 0 ? SIDE_X : SIDE_O);
                differences += !same_bits(one, plain[k]);
            }
            // Batches of one mover each: the even positions, then the odd ones.
            for (int parity = 0; parity < 2; ++parity) {
                Board batch[BATCH];
                int index[BATCH];
                int n = 0;
                for (int k = parity; k < count; k += 2) {
                    batch[n] = boards[k];
                    index[n++] = k;
                    if (n == BATCH || k + 2 >= count) {
                        float scores[BATCH];
                        evaluate_positions(batch, n, network, parity != 0 ? SIDE_X : SIDE_O,
                                           scores);
                        for (int q = 0; q < n; ++q)
                            differences += !same_bits(scores[q], plain[index[q]]);
                        n = 0;
                    }
                }
            }
            tallies[v].positions += count;
            tallies[v].differences += differences;
            tallies[v].fallbacks += fast_sigmoid_fallback_count() - fallbacks_before;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    long positions = 200000;
    long seed = 1;
    bool no_sigmoid = false;
    const ToolOption rows[] = {
        {"--positions", &positions, 0},
        {"--seed", &seed, 0},
        {"--no-sigmoid", &no_sigmoid},
    };
    std::vector<std::string> operands;
    if (!read_tool_options(argc, argv, rows, operands) || !operands.empty()) {
        std::fprintf(stderr, "usage: fast_eval_check [--positions N] [--seed N] [--no-sigmoid]\n");
        return 2;
    }

    std::vector<int> variants;
    for (int v = 0; v < FAST_VARIANT_COUNT; ++v) {
        if (fast_variant_available(v)) variants.push_back(v);
    }
    std::printf("variants on this processor:");
    for (int v : variants)
        std::printf(" %s", fast_variant_name(v));
    std::printf(" (best: %s)\n", fast_variant_name(best_fast_variant()));

    long long differences = no_sigmoid ? 0 : check_sigmoid(variants);

    // The built-in weights, then random networks from small to saturating sums.
    const float scales[] = {0.0f, 0.1f, 0.5f, 2.0f, 64.0f};
    if (positions == 0) return differences == 0 ? 0 : 1;
    std::vector<VariantTally> totals(variants.size());
    std::printf(
        "positions from random games (seed %ld), one by one and in batches of 16, "
        "against the plain definition:\n",
        seed);
    for (std::size_t s = 0; s < std::size(scales); ++s) {
        const auto start = std::chrono::steady_clock::now();
        const NetworkOwner network = check_network(scales[s], static_cast<std::int32_t>(1000 + s));
        if (network == nullptr) {
            std::fprintf(stderr, "fast_eval_check: out of memory\n");
            return 1;
        }
        std::vector<VariantTally> tallies(variants.size());
        check_positions(*network, positions, static_cast<unsigned>(seed * 7919 + s), variants,
                        tallies);
        if (scales[s] == 0.0f) {
            std::printf("  built-in weights:\n");
        } else {
            std::printf("  random weights of scale %g:\n", scales[s]);
        }
        for (std::size_t v = 0; v < variants.size(); ++v) {
            std::printf(
                "    %-7s %lld positions, %lld differences, %lld sigmoids took the "
                "library's exp\n",
                fast_variant_name(variants[v]), tallies[v].positions, tallies[v].differences,
                tallies[v].fallbacks);
            totals[v].positions += tallies[v].positions;
            totals[v].differences += tallies[v].differences;
            totals[v].fallbacks += tallies[v].fallbacks;
        }
        std::printf("    (%.0f s)\n", seconds_since(start));
        std::fflush(stdout);
    }
    std::printf("all networks:\n");
    for (std::size_t v = 0; v < variants.size(); ++v) {
        std::printf("  %-7s %lld positions, %lld differences\n", fast_variant_name(variants[v]),
                    totals[v].positions, totals[v].differences);
        differences += totals[v].differences;
    }
    std::printf(differences == 0 ? "no differences\n" : "DIFFERENCES FOUND\n");
    return differences == 0 ? 0 : 1;
}
