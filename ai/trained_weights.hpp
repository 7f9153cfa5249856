// The built-in trained weights, embedded at build time from ai/weights/*.f32
// (little-endian IEEE float32, row after row as the Network stores them).
#pragma once

#include <cstdint>
#include <cstring>

#include "ai/network.hpp"

// 45 rows of 199 values: the weights into hidden units 1..45, bias first.
constexpr int TRAINED_LAYER1_COUNT = GAME_LAYER1_TRAINED;
// 2 rows of 46 values: the weights into outputs 1 and 2, bias first.
constexpr int TRAINED_LAYER2_COUNT = GAME_LAYER2_TRAINED;

// The definitions are generated from the weight files and include this
// header, so a file of another size does not compile.
extern const unsigned char trained_layer1_bytes[TRAINED_LAYER1_COUNT * 4];
extern const unsigned char trained_layer2_bytes[TRAINED_LAYER2_COUNT * 4];

// The float32 stored little-endian at `bytes`, whatever the host's byte order.
inline float read_float_le(const unsigned char* bytes) {
    const std::uint32_t bits = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                               std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
