// The outcome network in plain C++ for any processor: one float per "vector".
#include <bit>
#include <cstdint>

#include "ai/outcome_kernel.hpp"

namespace {

struct V {
    // One lane, so the shared arithmetic handles a single float at a time.
    static constexpr int W = 1;
    using F = float;

    static F load(const float* p) { return *p; }
    static void store(float* p, F a) { *p = a; }
    static F set(float x) { return x; }
    static F add(F a, F b) { return a + b; }
    static F sub(F a, F b) { return a - b; }
    static F mul(F a, F b) { return a * b; }
    static F div(F a, F b) { return a / b; }
    // A NaN fails both comparisons and becomes `low`, as the vector variants' max and min return
    // `low` for it.
    static F clamp(F a, float low, float high) {
        a = a >= low ? a : low;
        return a <= high ? a : high;
    }
    // `shifted` holds SIGMOID_ROUNDER + n with a unit step, so the bit difference is n. Example: n
    // = 3 gives (130 << 23), the bits of 8.0f. Because |t| <= 80, n stays within about ±116, so
    // the exponent field stays normal.
    static F exponent_scale(F shifted) {
        const std::int32_t k =
            std::bit_cast<std::int32_t>(shifted) - std::bit_cast<std::int32_t>(SIGMOID_ROUNDER);
        return std::bit_cast<float>((k + 127) << 23);
    }
};

#include "ai/outcome_kernel.inc"

}  // namespace

extern const OutcomeKernel OUTCOME_KERNEL_SCALAR = {"scalar", forward};
