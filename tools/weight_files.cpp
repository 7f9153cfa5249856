/*
 * Moves network weights between little-endian float32 files, the weights embedded in the program,
 * and a newly created network. All file input and output goes through the two helpers in the
 * anonymous namespace. The reader demands an exact value count, and the writer writes to a ".tmp"
 * file that is then renamed over the target. network_from_weights puts the file rows after a
 * zeroed row 0 of each weight matrix.
 */
#include "tools/weight_files.hpp"

#include <cstdio>
#include <cstring>

namespace {

// One row per unit: a bias and then one weight per input, so 198 inputs give 199 floats.
constexpr int LAYER1_COLUMNS = GAME_INPUTS + 1;
constexpr int LAYER2_COLUMNS = GAME_HIDDEN + 1;

bool read_floats(const std::string& path, float* values, int count) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return false;
    }
    bool ok = true;
    unsigned char bytes[4];
    for (int i = 0; i < count && ok; ++i) {
        // A short read clears ok and ends the loop, but values already stored stay in the caller's
        // array.
        ok = std::fread(bytes, 1, 4, file) == 4;
        if (ok) values[i] = read_float_le(bytes);
    }
    // Any extra byte after count floats also fails, so a file that is too long is rejected as well
    // as one that is too short.
    if (ok) ok = std::fgetc(file) == EOF;
    std::fclose(file);
    if (!ok)
        std::fprintf(stderr, "%s does not hold exactly %d float32 values\n", path.c_str(), count);
    return ok;
}

bool write_floats(const std::string& path, const float* values, int count) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot create %s\n", temporary.c_str());
        return false;
    }
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        std::uint32_t bits;
        // The float's bits are sent lowest byte first, so the file is little-endian on any host.
        std::memcpy(&bits, &values[i], sizeof bits);
        const unsigned char bytes[4] = {
            static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
        ok = std::fwrite(bytes, 1, 4, file) == 4;
    }
    // fclose is checked because buffered data may fail to flush only when the file closes.
    ok = std::fclose(file) == 0 && ok;
    // path is replaced only after a complete, closed write.
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

bool read_weight_files(const std::string& directory, WeightSet& weights) {
    // The && stops at the first failure, so output.f32 is never read when hidden.f32 fails.
    return read_floats(directory + "/hidden.f32", weights.layer1, TRAINED_LAYER1_COUNT) &&
           read_floats(directory + "/output.f32", weights.layer2, TRAINED_LAYER2_COUNT);
}

bool write_weight_files(const std::string& directory, const WeightSet& weights) {
    // If output.f32 fails, hidden.f32 has already been replaced.
    return write_floats(directory + "/hidden.f32", weights.layer1, TRAINED_LAYER1_COUNT) &&
           write_floats(directory + "/output.f32", weights.layer2, TRAINED_LAYER2_COUNT);
}

void read_built_in_weights(WeightSet& weights) {
    read_trained_weights(weights.layer1, weights.layer2);
}

bool read_named_weights(const std::string& name, WeightSet& weights) {
    if (name == "builtin") {
        read_built_in_weights(weights);
        return true;
    }
    return read_weight_files(name, weights);
}

NetworkOwner network_from_weights(const WeightSet& weights) {
    NetworkOwner network{network_create(GAME_INPUTS, GAME_HIDDEN, GAME_OUTPUTS)};
    if (network == nullptr) return nullptr;
    // File row r lands in matrix row r+1, after the zeroed row 0.
    std::memset(network->layer1_weights, 0, sizeof(float) * LAYER1_COLUMNS);
    std::memcpy(network->layer1_weights + LAYER1_COLUMNS, weights.layer1, sizeof weights.layer1);
    std::memset(network->layer2_weights, 0, sizeof(float) * LAYER2_COLUMNS);
    std::memcpy(network->layer2_weights + LAYER2_COLUMNS, weights.layer2, sizeof weights.layer2);
    network_prepare(*network);
    return network;
}

bool read_float_file(const std::string& path, float* values, int count) {
    return read_floats(path, values, count);
}

bool write_float_file(const std::string& path, const float* values, int count) {
    return write_floats(path, values, count);
}
