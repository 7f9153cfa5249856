// The outcome network's weight files (ai/weights/outcome/ holds the built-in
// ones): DIR/hidden.f32 and DIR/output.f32, rows as ai/outcome_network.hpp
// describes them. Only the tools read files; the game embeds the weights.
#pragma once

#include <string>

#include "ai/outcome_network.hpp"

// Reads the two files; false, with a message on standard error, when one is
// missing or has the wrong size.
bool read_outcome_files(const std::string& directory, OutcomeWeights& weights);

// Writes the two files into `directory` (which must exist).
bool write_outcome_files(const std::string& directory, const OutcomeWeights& weights);

// "builtin" for the embedded weights, otherwise a directory as read_outcome_files reads it.
bool read_named_outcome_weights(const std::string& name, OutcomeWeights& weights);
