// The one process-wide random generator and the dice.
//
// The generator is the Park-Miller "minimal standard": state' = 16807 * state
// mod (2^31 - 1). Dice, the network's random initial weights and the chooser's
// exploration all draw from this one stream, so the number and order of draws
// decide which dice appear.
#pragma once

#include <cstdint>

#include "rules/types.hpp"

// The generator's state: 1 before seeding, the seed itself after seeding (any
// 32-bit value but a multiple of 2^31 - 1), 1 .. 2^31 - 2 after any step.
extern std::int32_t random_state;

// Seeds the generator from the calendar clock (whole seconds since 1970).
void seed_random();

// Seeds the generator from `seconds` taken as a signed 32-bit value (its low 32
// bits), as the calendar clock is read. The seeds that would stop the generator,
// 0 and +-(2^31 - 1), become 1; every other value is used unchanged.
void seed_random_from(std::int64_t seconds);

// Advances one step; returns the new state, 1 .. 2^31 - 2.
std::int32_t random_next();

// Advances one step; returns state * 2^-31 rounded to float32, in (0, 1].
float random_uniform();

// 2u - 1 for u = random_uniform(), rounded to float32: in [-1, 1].
float random_symmetric();

// Two draws: first = state mod 6 + 1, then second the same way.
void roll_dice(int& first, int& second);

// The 21 distinct rolls and how many of the 36 equally likely throws give each.
struct WeightedRoll {
    int die1;
    int die2;
    int throws;
};

constexpr WeightedRoll ROLLS[21] = {
    {1, 1, 1}, {2, 1, 2}, {2, 2, 1}, {3, 1, 2}, {3, 2, 2}, {3, 3, 1}, {4, 1, 2},
    {4, 2, 2}, {4, 3, 2}, {4, 4, 1}, {5, 1, 2}, {5, 2, 2}, {5, 3, 2}, {5, 4, 2},
    {5, 5, 1}, {6, 1, 2}, {6, 2, 2}, {6, 3, 2}, {6, 4, 2}, {6, 5, 2}, {6, 6, 1},
};
constexpr float THROWS = 36.0f;

// The opening roll, which only decides who begins: rolls until the dice
// differ. Returns the side that begins, SIDE_X when die1 > die2, else SIDE_O;
// the roll itself is not played.
Side roll_opening(int& die1, int& die2);
