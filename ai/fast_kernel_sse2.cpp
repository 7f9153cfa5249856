// The fast path with SSE2, which every x86-64 processor has: four float32
// lanes (two doubles) per vector.
#include <emmintrin.h>

#include <cstdint>

#include "ai/fast_kernel.hpp"

namespace {

// Four float32 lanes per vector and doubles two at a time; lo widens lanes 0 and 1, hi lanes 2 and
// 3.
struct V {
    static constexpr bool VECTOR_EXP = true;
    static constexpr int W = 4;
    using F = __m128;
    using D = __m128d;

    static F load(const float* p) { return _mm_loadu_ps(p); }
    static void store(float* p, F a) { _mm_storeu_ps(p, a); }
    static F zero() { return _mm_setzero_ps(); }
    static F set(float x) { return _mm_set1_ps(x); }
    static F add(F a, F b) { return _mm_add_ps(a, b); }
    static F mul(F a, F b) { return _mm_mul_ps(a, b); }
    // max and min return their second operand when the first is NaN.
    static F clamp(F a, float low, float high) {
        // A NaN lane comes out as `low`, since max returns its second operand for it and min keeps
        // that.
        return _mm_min_ps(_mm_max_ps(a, set(low)), set(high));
    }
    static D lo(F a) { return _mm_cvtps_pd(a); }
    // movehl copies lanes 2 and 3 down, because the widening conversion reads only the low two
    // lanes.
    static D hi(F a) { return _mm_cvtps_pd(_mm_movehl_ps(a, a)); }
    static F narrow(D low, D high) { return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)); }
    static D dset(double x) { return _mm_set1_pd(x); }
    static D dadd(D a, D b) { return _mm_add_pd(a, b); }
    static D dsub(D a, D b) { return _mm_sub_pd(a, b); }
    static D dmul(D a, D b) { return _mm_mul_pd(a, b); }
    static D ddiv(D a, D b) { return _mm_div_pd(a, b); }
    static D table_scale(const double* table, D shifted) {
        const __m128i bits = _mm_castpd_si128(shifted);
        // SSE2 has no gather, so both 64-bit lanes are moved into integers and the table is
        // indexed one lane at a time.
        const std::int64_t low = _mm_cvtsi128_si64(bits);
        const std::int64_t high = _mm_cvtsi128_si64(_mm_unpackhi_epi64(bits, bits));
        // _mm_set_pd takes the high lane first, so each entry stays in the lane its index came
        // from.
        const D entry = _mm_set_pd(table[high & 15], table[low & 15]);
        // Bits above the index plus 1023, shifted into the exponent field, make the power of two
        // that scales each entry.
        const __m128i exponent = _mm_add_epi64(_mm_srli_epi64(bits, 4), _mm_set1_epi64x(1023));
        return _mm_mul_pd(entry, _mm_castsi128_pd(_mm_slli_epi64(exponent, 52)));
    }
    static unsigned misses(F x, float limit, F a, F b) {
        const F inside = _mm_and_ps(_mm_cmple_ps(x, set(limit)), _mm_cmpge_ps(x, set(-limit)));
        const F good = _mm_and_ps(inside, _mm_cmpeq_ps(a, b));
        // Only the low four mask bits stand for lanes; a NaN fails every comparison and so counts
        // as a miss.
        return ~static_cast<unsigned>(_mm_movemask_ps(good)) & 0xfu;
    }
};

#include "ai/fast_kernel.inc"

}  // namespace

// extern gives this const table external linkage.
extern const FastKernel FAST_KERNEL_SSE2 = {"sse2", forward, sigmoid_many};
