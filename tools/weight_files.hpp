// Reading and writing the network's weight files: ai/weights/hidden.f32 (45
// rows of 199 little-endian float32, the weights into hidden unit r: bias
// first, then from input units 1..198) and ai/weights/output.f32 (2 rows of 46:
// the weights into outputs 1 and 2, bias first, then from hidden units 1..45).
// Only the tools read files; the game embeds the weights at build time.
#pragma once

#include <string>

#include "ai/network.hpp"
#include "ai/trained_weights.hpp"

// The weights in the order of the two files.
struct WeightSet {
    float layer1[TRAINED_LAYER1_COUNT];
    float layer2[TRAINED_LAYER2_COUNT];
};

// Reads `directory`/hidden.f32 and `directory`/output.f32. Returns false, with
// a message on standard error, when a file is missing or has the wrong size.
bool read_weight_files(const std::string& directory, WeightSet& weights);

// Writes the two files into `directory` (which must exist), each first to a
// temporary name and then renamed, so that a reader never sees half a file.
bool write_weight_files(const std::string& directory, const WeightSet& weights);

// The built-in weights of the game, as embedded in the program.
void read_built_in_weights(WeightSet& weights);

// The weights a tool's command line names: "builtin" for the built-in ones,
// otherwise a directory as read_weight_files reads it (false as it fails).
bool read_named_weights(const std::string& name, WeightSet& weights);

// A new 198-45-2 network holding `weights` (rows 0 zero), prepared for the
// fast path (network_prepare); empty when memory is short.
NetworkOwner network_from_weights(const WeightSet& weights);

// `count` little-endian float32 values from the file at `path`, which must
// hold exactly that many; false, with a message on standard error, otherwise.
bool read_float_file(const std::string& path, float* values, int count);

// Writes `count` values to `path` through a temporary file renamed into place.
bool write_float_file(const std::string& path, const float* values, int count);
