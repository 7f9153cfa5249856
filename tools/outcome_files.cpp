/*
 * Converts the outcome network's weights to and from two float files in one directory, passing
 * them through flat row buffers sized by the two layer counts, and resolves a name to either the
 * embedded weights or such a directory.
 */
#include "tools/outcome_files.hpp"

#include <vector>

#include "tools/weight_files.hpp"

bool read_outcome_files(const std::string& directory, OutcomeWeights& weights) {
    std::vector<float> layer1(OUTCOME_LAYER1_COUNT), layer2(OUTCOME_LAYER2_COUNT);
    // Rows are converted only after both files have been read, so `weights` is left unchanged when
    // either read fails.
    if (!read_float_file(directory + "/hidden.f32", layer1.data(), OUTCOME_LAYER1_COUNT) ||
        !read_float_file(directory + "/output.f32", layer2.data(), OUTCOME_LAYER2_COUNT))
        return false;
    outcome_weights_from_rows(layer1.data(), layer2.data(), weights);
    return true;
}

bool write_outcome_files(const std::string& directory, const OutcomeWeights& weights) {
    std::vector<float> layer1(OUTCOME_LAYER1_COUNT), layer2(OUTCOME_LAYER2_COUNT);
    outcome_weights_to_rows(weights, layer1.data(), layer2.data());
    // The && skips writing output.f32 once hidden.f32 has failed.
    return write_float_file(directory + "/hidden.f32", layer1.data(), OUTCOME_LAYER1_COUNT) &&
           write_float_file(directory + "/output.f32", layer2.data(), OUTCOME_LAYER2_COUNT);
}

bool read_named_outcome_weights(const std::string& name, OutcomeWeights& weights) {
    // The name is tested first, so a directory called builtin in the working directory cannot be
    // loaded through this name.
    if (name == "builtin") {
        weights = built_in_outcome_weights();
        return true;
    }
    return read_outcome_files(name, weights);
}
