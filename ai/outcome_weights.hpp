// The built-in outcome network's weights, embedded at build time from
// ai/weights/outcome/hidden.f32 and output.f32 (little-endian float32, rows as
// ai/outcome_network.hpp describes them). The generated definitions include
// this header, so a file of another size does not compile.
#pragma once

#include "ai/outcome_network.hpp"

extern const unsigned char outcome_layer1_bytes[OUTCOME_LAYER1_COUNT * 4];
extern const unsigned char outcome_layer2_bytes[OUTCOME_LAYER2_COUNT * 4];
