// The fast path in plain C++ for any processor: vectors are small arrays that
// the compiler may map onto whatever vector unit the baseline offers.
#include <cstdint>
#include <cstring>

#include "ai/fast_kernel.hpp"

namespace {

// Plain-array lanes, four floats per F and two doubles per D, so lo, hi and narrow split and
// rejoin the lanes as the SSE2 variant does.
struct V {
    // The library's exp beats a vector exp built from these small arrays.
    static constexpr bool VECTOR_EXP = false;
    // Lanes per float vector; D holds half as many doubles.
    static constexpr int W = 4;
    struct F {
        float lane[W];
    };
    struct D {
        double lane[W / 2];
    };

    static F load(const float* p) {
        F r;
        for (int k = 0; k < W; ++k)
            r.lane[k] = p[k];
        return r;
    }
    static void store(float* p, F a) {
        for (int k = 0; k < W; ++k)
            p[k] = a.lane[k];
    }
    static F zero() { return set(0.0f); }
    static F set(float x) {
        F r;
        for (int k = 0; k < W; ++k)
            r.lane[k] = x;
        return r;
    }
    static F add(F a, F b) {
        for (int k = 0; k < W; ++k)
            a.lane[k] += b.lane[k];
        return a;
    }
    static F mul(F a, F b) {
        for (int k = 0; k < W; ++k)
            a.lane[k] *= b.lane[k];
        return a;
    }
    static F clamp(F a, float low, float high) {
        for (int k = 0; k < W; ++k) {
            const float x = a.lane[k];
            // `!(x >= low)` is true for NaN, so a NaN lane becomes `low`, matching what max then
            // min give in the vector variants.
            a.lane[k] = !(x >= low) ? low : (x > high ? high : x);
        }
        return a;
    }
    static D lo(F a) { return {{a.lane[0], a.lane[1]}}; }
    static D hi(F a) { return {{a.lane[2], a.lane[3]}}; }
    static F narrow(D low, D high) {
        // Each cast rounds its double to float32.
        return {{static_cast<float>(low.lane[0]), static_cast<float>(low.lane[1]),
                 static_cast<float>(high.lane[0]), static_cast<float>(high.lane[1])}};
    }
    static D dset(double x) { return {{x, x}}; }
    static D dadd(D a, D b) { return {{a.lane[0] + b.lane[0], a.lane[1] + b.lane[1]}}; }
    static D dsub(D a, D b) { return {{a.lane[0] - b.lane[0], a.lane[1] - b.lane[1]}}; }
    static D dmul(D a, D b) { return {{a.lane[0] * b.lane[0], a.lane[1] * b.lane[1]}}; }
    static D ddiv(D a, D b) { return {{a.lane[0] / b.lane[0], a.lane[1] / b.lane[1]}}; }
    static D table_scale(const double* table, D shifted) {
        for (int k = 0; k < W / 2; ++k) {
            std::uint64_t bits;
            // memcpy reads the double's bit pattern without breaking aliasing rules.
            std::memcpy(&bits, &shifted.lane[k], sizeof bits);
            // In unsigned 64-bit arithmetic the bits above the index, plus 1023, land in the
            // exponent field; anything beyond the low 12 bits falls off the top.
            const std::uint64_t scale_bits = ((bits >> 4) + 1023) << 52;
            double scale;
            std::memcpy(&scale, &scale_bits, sizeof scale);
            // The low four bits select one of the 16 table entries, which the power of two then
            // scales.
            shifted.lane[k] = table[bits & 15] * scale;
        }
        return shifted;
    }
    static unsigned misses(F x, float limit, F a, F b) {
        unsigned result = 0;
        for (int k = 0; k < W; ++k) {
            // A NaN fails both range comparisons and makes `!=` true, so it counts as a miss as in
            // the vector comparisons.
            const bool inside = x.lane[k] <= limit && x.lane[k] >= -limit;
            if (!inside || a.lane[k] != b.lane[k]) result |= 1u << k;
        }
        return result;
    }
};

#include "ai/fast_kernel.inc"

}  // namespace

// extern gives the const table external linkage for the selection code.
extern const FastKernel FAST_KERNEL_SCALAR = {"scalar", forward, sigmoid_many};
