// The fast path with AVX-512F: sixteen float32 lanes (eight doubles) per
// vector. Compiled with -mavx512f and run only where the processor has it.
#include <immintrin.h>

#include "ai/fast_kernel.hpp"

namespace {

// Sixteen float32 lanes per vector and doubles in halves of eight; lo widens lanes 0..7 and hi
// lanes 8..15.
struct V {
    static constexpr bool VECTOR_EXP = true;
    static constexpr int W = 16;
    using F = __m512;
    using D = __m512d;

    static F load(const float* p) { return _mm512_loadu_ps(p); }
    static void store(float* p, F a) { _mm512_storeu_ps(p, a); }
    static F zero() { return _mm512_setzero_ps(); }
    static F set(float x) { return _mm512_set1_ps(x); }
    static F add(F a, F b) { return _mm512_add_ps(a, b); }
    static F mul(F a, F b) { return _mm512_mul_ps(a, b); }
    // max and min return their second operand when the first is NaN.
    static F clamp(F a, float low, float high) {
        // For a NaN lane max returns `low`, and min keeps it, so NaN clamps to `low`.
        return _mm512_min_ps(_mm512_max_ps(a, set(low)), set(high));
    }
    static D lo(F a) { return _mm512_cvtps_pd(_mm512_castps512_ps256(a)); }
    // AVX-512F has its 256-bit extract and insert only for double vectors, so the float halves
    // travel as doubles; those casts reinterpret bits and convert nothing.
    static D hi(F a) {
        return _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(a), 1)));
    }
    static F narrow(D low, D high) {
        // The eight rounded float32 values fill the low 256 bits; the high half's are inserted
        // above them.
        const __m512d low_half = _mm512_castpd256_pd512(_mm256_castps_pd(_mm512_cvtpd_ps(low)));
        return _mm512_castpd_ps(
            _mm512_insertf64x4(low_half, _mm256_castps_pd(_mm512_cvtpd_ps(high)), 1));
    }
    static D dset(double x) { return _mm512_set1_pd(x); }
    static D dadd(D a, D b) { return _mm512_add_pd(a, b); }
    static D dsub(D a, D b) { return _mm512_sub_pd(a, b); }
    static D dmul(D a, D b) { return _mm512_mul_pd(a, b); }
    static D ddiv(D a, D b) { return _mm512_div_pd(a, b); }
    static D table_scale(const double* table, D shifted) {
        const __m512i bits = _mm512_castpd_si512(shifted);
        const D entry =
            _mm512_permutex2var_pd(_mm512_loadu_pd(table), bits, _mm512_loadu_pd(table + 8));
        // As in the other variants, the bits above the index plus 1023 become the exponent of a
        // power of two that scales the entry.
        const __m512i exponent =
            _mm512_add_epi64(_mm512_srli_epi64(bits, 4), _mm512_set1_epi64(1023));
        return _mm512_mul_pd(entry, _mm512_castsi512_pd(_mm512_slli_epi64(exponent, 52)));
    }
    static unsigned misses(F x, float limit, F a, F b) {
        const __mmask16 good = _mm512_cmp_ps_mask(x, set(limit), _CMP_LE_OQ) &
                               _mm512_cmp_ps_mask(x, set(-limit), _CMP_GE_OQ) &
                               _mm512_cmp_ps_mask(a, b, _CMP_EQ_OQ);
        // A lane failing the range test or the equality test, NaN operands included, sets its bit
        // among all 16.
        return ~static_cast<unsigned>(good) & 0xffffu;
    }
};

#include "ai/fast_kernel.inc"

}  // namespace

// extern keeps this const table visible to other translation units.
extern const FastKernel FAST_KERNEL_AVX512 = {"avx512", forward, sigmoid_many};
