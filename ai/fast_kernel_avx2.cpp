// The fast path with AVX2: eight float32 lanes (four doubles) per vector.
// Compiled with -mavx2 and run only where the processor has AVX2.
#include <immintrin.h>

#include "ai/fast_kernel.hpp"

namespace {

// Eight float32 lanes per vector and doubles in halves of four; the anonymous namespace keeps this
// V, and the routines built on it, apart from the other variants' identically named ones.
struct V {
    static constexpr bool VECTOR_EXP = true;
    static constexpr int W = 8;
    using F = __m256;
    using D = __m256d;

    static F load(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, F a) { _mm256_storeu_ps(p, a); }
    static F zero() { return _mm256_setzero_ps(); }
    static F set(float x) { return _mm256_set1_ps(x); }
    static F add(F a, F b) { return _mm256_add_ps(a, b); }
    static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
    // max and min return their second operand when the first is NaN.
    static F clamp(F a, float low, float high) {
        // A NaN lane ends as `low`: max yields `low` for it, and min then keeps `low`.
        return _mm256_min_ps(_mm256_max_ps(a, set(low)), set(high));
    }
    static D lo(F a) { return _mm256_cvtps_pd(_mm256_castps256_ps128(a)); }
    static D hi(F a) { return _mm256_cvtps_pd(_mm256_extractf128_ps(a, 1)); }
    // Each half is rounded from double to float32 before the two are rejoined as lanes 0..3 and
    // 4..7.
    static F narrow(D low, D high) {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(low)),
                                    _mm256_cvtpd_ps(high), 1);
    }
    static D dset(double x) { return _mm256_set1_pd(x); }
    static D dadd(D a, D b) { return _mm256_add_pd(a, b); }
    static D dsub(D a, D b) { return _mm256_sub_pd(a, b); }
    static D dmul(D a, D b) { return _mm256_mul_pd(a, b); }
    static D ddiv(D a, D b) { return _mm256_div_pd(a, b); }
    static D table_scale(const double* table, D shifted) {
        const __m256i bits = _mm256_castpd_si256(shifted);
        // Gathers table[bits & 15] for each 64-bit lane, entries 8 bytes apart, so the table must
        // hold 16 doubles.
        const D entry =
            _mm256_i64gather_pd(table, _mm256_and_si256(bits, _mm256_set1_epi64x(15)), 8);
        // The bits above the index, plus the bias 1023, are shifted into the exponent field to
        // form a power of two; only the low 12 bits of that sum survive the shift by 52.
        const __m256i exponent =
            _mm256_add_epi64(_mm256_srli_epi64(bits, 4), _mm256_set1_epi64x(1023));
        return _mm256_mul_pd(entry, _mm256_castsi256_pd(_mm256_slli_epi64(exponent, 52)));
    }
    static unsigned misses(F x, float limit, F a, F b) {
        const F inside = _mm256_and_ps(_mm256_cmp_ps(x, set(limit), _CMP_LE_OQ),
                                       _mm256_cmp_ps(x, set(-limit), _CMP_GE_OQ));
        const F good = _mm256_and_ps(inside, _mm256_cmp_ps(a, b, _CMP_EQ_OQ));
        // Bit k is set when lane k lay outside [-limit, limit] or had a != b; a NaN in any operand
        // sets it too, since ordered comparisons are false on NaN.
        return ~static_cast<unsigned>(_mm256_movemask_ps(good)) & 0xffu;
    }
};

#include "ai/fast_kernel.inc"

}  // namespace

// extern gives this namespace-scope const object external linkage, which a const would otherwise
// lack.
extern const FastKernel FAST_KERNEL_AVX2 = {"avx2", forward, sigmoid_many};
