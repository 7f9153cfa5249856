// The outcome network's evaluation routines, one table per processor variant
// (ai/outcome_kernel_*.cpp, each compiled for its instruction set around the
// common arithmetic of ai/outcome_kernel.inc), chosen with the fast path's
// variant (ai/fast_network.hpp).
#pragma once

#include "ai/fast_kernel.hpp"
#include "ai/outcome_network.hpp"

struct OutcomeKernel {
    const char* name;
    // out[k]: the outcomes of the position whose non-zero input units are
    // inputs[k] (without the bias unit, which every position has), k < count.
    void (*forward)(const OutcomeWeights& weights, const FastInputs* inputs, int count,
                    Outcomes* out);
};

extern const OutcomeKernel OUTCOME_KERNEL_SCALAR;
#if defined(BACKGAMMON_X86_KERNELS)
extern const OutcomeKernel OUTCOME_KERNEL_SSE2;
extern const OutcomeKernel OUTCOME_KERNEL_AVX2;
extern const OutcomeKernel OUTCOME_KERNEL_AVX512;
#endif
