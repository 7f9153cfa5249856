// The processor variants of the fast evaluation path and their choice. Every
// variant gives the plain definition's bits; they differ only in speed. The
// best variant this processor offers is chosen at start; benchmarks, tests and
// the check tool switch between them.
#pragma once

constexpr int FAST_SCALAR = 0;  // plain C++, any processor
constexpr int FAST_SSE2 = 1;    // any x86-64
constexpr int FAST_AVX2 = 2;    // x86-64 with AVX2
constexpr int FAST_AVX512 = 3;  // x86-64 with AVX-512F
constexpr int FAST_VARIANT_COUNT = 4;

// "scalar", "sse2", "avx2" or "avx512"; "?" for any other number.
const char* fast_variant_name(int variant);

// Whether this program and processor can run the variant.
bool fast_variant_available(int variant);

// The best available variant: the one chosen at start.
int best_fast_variant();

// Makes every later fast evaluation use `variant`; false, and no change, when
// it is not available.
bool select_fast_variant(int variant);

// The variant in use.
int selected_fast_variant();

// result[k] = sigmoid(x[k]) for k < count through `variant`'s vector
// exponential (which must be available); returns how many of them fell back
// to the library's exp.
int fast_sigmoid_many(int variant, const float* x, float* result, int count);

// The number of sigmoids of evaluations, since the program started, whose exp
// came from the library because the vector result lay too near a float32
// rounding boundary or outside the vector range.
long long fast_sigmoid_fallback_count();
