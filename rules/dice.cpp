#include "rules/dice.hpp"

#include <ctime>

namespace {

constexpr std::int32_t MODULUS = 2147483647;  // 2^31 - 1, a prime
constexpr std::int32_t MULTIPLIER = 16807;    // 7^5
constexpr std::int32_t SCHRAGE_Q = 127773;    // MODULUS / MULTIPLIER
constexpr std::int32_t SCHRAGE_R = 2836;      // MODULUS % MULTIPLIER

}  // namespace

std::int32_t random_state = 1;

void seed_random() {
    seed_random_from(static_cast<std::int64_t>(std::time(nullptr)));
}

// A state of 0 stays 0 for ever and 2^31 - 1 steps to 0, so the seed is
// reduced modulo 2^31 - 1 into 0 .. 2^31 - 2 (which also folds a clock value
// past 2038, or a negative one, into range) and a remainder of 0 becomes 1.
// Every seed already in 1 .. 2^31 - 2 is left unchanged.
void seed_random_from(std::int64_t seconds) {
    std::int64_t seed = seconds % MODULUS;
    if (seed < 0) seed += MODULUS;
    if (seed == 0) seed = 1;
    random_state = static_cast<std::int32_t>(seed);
}

// Schrage's decomposition keeps 16807 * s mod (2^31 - 1) within signed 32 bits:
// 16807 * (s mod q) - r * (s / q) lies in (-2^31, 2^31).
std::int32_t random_next() {
    const std::int32_t s = random_state;
    std::int32_t t = MULTIPLIER * (s % SCHRAGE_Q) - SCHRAGE_R * (s / SCHRAGE_Q);
    if (t < 0) t += MODULUS;
    random_state = t;
    return t;
}

float random_uniform() {
    return static_cast<float>(random_next() * (1.0 / 2147483648.0));
}

float random_symmetric() {
    const float u = random_uniform();
    return static_cast<float>(2.0 * static_cast<double>(u) - 1.0);
}

void roll_dice(int& first, int& second) {
    first = random_next() % 6 + 1;
    second = random_next() % 6 + 1;
}
