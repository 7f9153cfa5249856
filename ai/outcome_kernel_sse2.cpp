// The outcome network with SSE2, which every x86-64 processor has: four
// float32 lanes per vector.
#include <emmintrin.h>

#include "ai/outcome_kernel.hpp"

namespace {

struct V {
    static constexpr int W = 4;
    using F = __m128;

    static F load(const float* p) { return _mm_loadu_ps(p); }
    static void store(float* p, F a) { _mm_storeu_ps(p, a); }
    static F set(float x) { return _mm_set1_ps(x); }
    static F add(F a, F b) { return _mm_add_ps(a, b); }
    static F sub(F a, F b) { return _mm_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm_mul_ps(a, b); }
    static F div(F a, F b) { return _mm_div_ps(a, b); }
    // max and min return their second operand when the first is NaN.
    static F clamp(F a, float low, float high) {
        return _mm_min_ps(_mm_max_ps(a, set(low)), set(high));
    }
    static F exponent_scale(F shifted) {
        const __m128i k =
            _mm_sub_epi32(_mm_castps_si128(shifted), _mm_castps_si128(set(SIGMOID_ROUNDER)));
        return _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(k, _mm_set1_epi32(127)), 23));
    }
};

#include "ai/outcome_kernel.inc"

}  // namespace

extern const OutcomeKernel OUTCOME_KERNEL_SSE2 = {"sse2", forward};
