// The fast evaluation path's shared records: the game network's weights
// regrouped by source unit, a position's non-zero inputs, and the table of one
// processor variant's routines. Each variant lives in its own translation unit
// (ai/fast_kernel_*.cpp), compiled for its instruction set, around the common
// arithmetic of ai/fast_kernel.inc; this header therefore holds no inline code.
//
// The arithmetic is the network's own: products and additions in double
// precision with the sum rounded to float32 after every addition, in index
// order, and exp in double precision rounded to float32. Two exact facts make
// it fast. The sum of two float32 values computed in double and rounded to
// float32 is their float32 sum (double has more than 2 * 24 + 2 bits), so an
// input of 1.0 adds its weights with one float32 addition per hidden unit,
// the 45 units side by side in vector lanes. And exp may come from a vector
// polynomial wherever its result lies so far from a float32 rounding boundary
// that any accurate exp rounds the same; elsewhere the library's exp decides.
#pragma once

#include <cstdint>

#include "ai/network.hpp"

constexpr int FAST_HIDDEN_LANES = GAME_HIDDEN_LANES;  // the 45 hidden units padded to whole vectors
constexpr int FAST_BATCH = 16;  // positions whose output sums run side by side
// Every input unit and the bias may be non-zero when network_forward runs on
// inputs the caller wrote; a position's encoding has at most 102 (the bias,
// the mover, four units on each of the 24 points, two bars, two borne-off).
constexpr int FAST_MAX_INPUTS = GAME_INPUTS + 1;

struct FastWeights {
    // layer1[i][r - 1]: the weight from input unit i (0: the bias) into hidden
    // unit r; lanes 45..47 hold 0.
    alignas(64) float layer1[GAME_INPUTS + 1][FAST_HIDDEN_LANES];
    // layer2[o - 1][j]: the weight from hidden unit j (0: the bias) into output o.
    alignas(64) float layer2[GAME_OUTPUTS][GAME_HIDDEN + 1];
};

// The non-zero input units of one position in increasing unit order, the bias
// unit (value 1.0) first.
struct FastInputs {
    int count;
    std::uint16_t unit[FAST_MAX_INPUTS];
    float value[FAST_MAX_INPUTS];
};

struct FastKernel {
    const char* name;
    // Runs the 198-45-2 network on `count` (1..FAST_BATCH) positions and writes
    // their two outputs to outputs[2k] and outputs[2k + 1]; with count 1 and a
    // non-null `hidden`, also the 45 hidden activations to hidden[0..44].
    void (*forward)(const FastWeights& weights, const FastInputs* inputs, int count, float* hidden,
                    float* outputs);
    // result[k] = sigmoid(x[k]) for k < count; returns how many of them took the
    // library's exp. Counts nothing towards fast_sigmoid_fallback_count.
    int (*sigmoid_many)(const float* x, float* result, int count);
};

extern const FastKernel FAST_KERNEL_SCALAR;
#if defined(BACKGAMMON_X86_KERNELS)
extern const FastKernel FAST_KERNEL_SSE2;
extern const FastKernel FAST_KERNEL_AVX2;
extern const FastKernel FAST_KERNEL_AVX512;
#endif

// The variant that evaluations use (see select_fast_variant).
const FastKernel& selected_fast_kernel();

// Adds `lanes` sigmoids whose exp came from the library to the process-wide tally.
void note_sigmoid_fallbacks(int lanes);
