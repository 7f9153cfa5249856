// The outcome network with AVX-512F: sixteen float32 lanes per vector.
// Compiled with -mavx512f and run only where the processor has it.
#include <immintrin.h>

#include "ai/outcome_kernel.hpp"

namespace {

struct V {
    static constexpr int W = 16;
    using F = __m512;

    static F load(const float* p) { return _mm512_loadu_ps(p); }
    static void store(float* p, F a) { _mm512_storeu_ps(p, a); }
    static F set(float x) { return _mm512_set1_ps(x); }
    static F add(F a, F b) { return _mm512_add_ps(a, b); }
    static F sub(F a, F b) { return _mm512_sub_ps(a, b); }
    static F mul(F a, F b) { return _mm512_mul_ps(a, b); }
    static F div(F a, F b) { return _mm512_div_ps(a, b); }
    // max and min return their second operand when the first is NaN.
    static F clamp(F a, float low, float high) {
        return _mm512_min_ps(_mm512_max_ps(a, set(low)), set(high));
    }
    static F exponent_scale(F shifted) {
        const __m512i k = _mm512_sub_epi32(_mm512_castps_si512(shifted),
                                           _mm512_castps_si512(set(SIGMOID_ROUNDER)));
        return _mm512_castsi512_ps(
            _mm512_slli_epi32(_mm512_add_epi32(k, _mm512_set1_epi32(127)), 23));
    }
};

#include "ai/outcome_kernel.inc"

}  // namespace

extern const OutcomeKernel OUTCOME_KERNEL_AVX512 = {"avx512", forward};
