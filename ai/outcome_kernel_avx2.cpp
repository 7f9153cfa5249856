// The outcome network with AVX2: eight float32 lanes per vector. Compiled
// with -mavx2 and run only where the processor has AVX2.
#include <immintrin.h>

#include "ai/outcome_kernel.hpp"

namespace {

struct V {
    static constexpr int W = 8;
    using F = __m256;

    static F load(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, F a) { _mm256_storeu_ps(p, a); }
    static F set(float x) { return _mm256_set1_ps(x); }
    static F add(F a, F b) { return _mm256_add_ps(a, b); }
    static F sub(F a, F b) { return _mm256_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
    static F div(F a, F b) { return _mm256_div_ps(a, b); }
    // max and min return their second operand when the first is NaN.
    static F clamp(F a, float low, float high) {
        return _mm256_min_ps(_mm256_max_ps(a, set(low)), set(high));
    }
    static F exponent_scale(F shifted) {
        const __m256i k = _mm256_sub_epi32(_mm256_castps_si256(shifted),
                                           _mm256_castps_si256(set(SIGMOID_ROUNDER)));
        return _mm256_castsi256_ps(
            _mm256_slli_epi32(_mm256_add_epi32(k, _mm256_set1_epi32(127)), 23));
    }
};

#include "ai/outcome_kernel.inc"

}  // namespace

extern const OutcomeKernel OUTCOME_KERNEL_AVX2 = {"avx2", forward};
