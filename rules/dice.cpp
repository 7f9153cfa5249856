#include "rules/dice.hpp"

#include <ctime>

#include "rules/types.hpp"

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

// The seed is the clock taken as a signed 32-bit value (so from 2038 on it is
// negative). A negative state is fine: the first step, like every step, gives
// 16807 * seed mod (2^31 - 1), which lies in 1 .. 2^31 - 2 unless the seed is
// a multiple of 2^31 - 1. Only those seeds, 0 and +-(2^31 - 1), would stop the
// generator at 0; they become 1. Every other seed is used unchanged.
void seed_random_from(std::int64_t seconds) {
    const auto seed = static_cast<std::int32_t>(seconds);
    random_state = seed % MODULUS == 0 ? 1 : seed;
}

// Schrage's decomposition keeps 16807 * s mod (2^31 - 1) within signed 32 bits:
// 16807 * (s mod q) - r * (s / q) lies in (-2^31, 2^31), for a negative seed
// too (C++ rounds s / q towards zero and gives s mod q the sign of s).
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

Side roll_opening(int& die1, int& die2) {
    do {
        roll_dice(die1, die2);
    } while (die1 == die2);
    return die1 > die2 ? SIDE_X : SIDE_O;
}
