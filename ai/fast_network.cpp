/*
 * Maps variant numbers to the routine tables built into the program, tests the processor at run
 * time, and keeps the variant in use in a function-local static that starts, on first use, as the
 * best available one. select_fast_variant stores only available variants and best_fast_variant
 * returns only one, so selected_fast_kernel always has a table to dereference. Library-exp
 * fallbacks of evaluations are summed in one process-wide atomic counter.
 */
#include "ai/fast_network.hpp"

#include <atomic>

#include "ai/fast_kernel.hpp"

namespace {

// The variant's routines, or nullptr when this program was built without it.
const FastKernel* kernel_of(int variant) {
    switch (variant) {
        case FAST_SCALAR:
            return &FAST_KERNEL_SCALAR;
#if defined(BACKGAMMON_X86_KERNELS)
        case FAST_SSE2:
            return &FAST_KERNEL_SSE2;
        case FAST_AVX2:
            return &FAST_KERNEL_AVX2;
        case FAST_AVX512:
            return &FAST_KERNEL_AVX512;
#endif
        default:
            return nullptr;
    }
}

// Whether the processor (and the system, which must save its registers) runs
// the variant's instructions.
bool processor_has(int variant) {
#if defined(BACKGAMMON_X86_KERNELS)
    __builtin_cpu_init();
    if (variant == FAST_AVX2) return __builtin_cpu_supports("avx2");
    if (variant == FAST_AVX512) return __builtin_cpu_supports("avx512f");
#endif
    // Scalar always runs and SSE2 is part of every x86-64; on other builds kernel_of already rules
    // out SSE2.
    return variant == FAST_SCALAR || variant == FAST_SSE2;
}

// The variant in use, chosen on first use.
int& selected_variant() {
    static int variant = best_fast_variant();
    return variant;
}

std::atomic<long long> sigmoid_fallbacks{0};

}  // namespace

const char* fast_variant_name(int variant) {
    const FastKernel* kernel = kernel_of(variant);
    // A variant not built into the program is also named "?".
    return kernel != nullptr ? kernel->name : "?";
}

bool fast_variant_available(int variant) {
    return kernel_of(variant) != nullptr && processor_has(variant);
}

int best_fast_variant() {
    // Tries AVX-512, then AVX2, then SSE2; scalar needs no test.
    for (int variant = FAST_VARIANT_COUNT - 1; variant > FAST_SCALAR; --variant) {
        if (fast_variant_available(variant)) return variant;
    }
    return FAST_SCALAR;
}

bool select_fast_variant(int variant) {
    if (!fast_variant_available(variant)) return false;
    selected_variant() = variant;
    return true;
}

int selected_fast_variant() {
    return selected_variant();
}

const FastKernel& selected_fast_kernel() {
    return *kernel_of(selected_variant());
}

int fast_sigmoid_many(int variant, const float* x, float* result, int count) {
    // The table pointer is not checked, so the variant must be available; the process-wide tally
    // is left unchanged.
    return kernel_of(variant)->sigmoid_many(x, result, count);
}

void note_sigmoid_fallbacks(int lanes) {
    // Relaxed order suffices: the count is only added to and read, and orders no other data.
    sigmoid_fallbacks.fetch_add(lanes, std::memory_order_relaxed);
}

long long fast_sigmoid_fallback_count() {
    return sigmoid_fallbacks.load(std::memory_order_relaxed);
}
