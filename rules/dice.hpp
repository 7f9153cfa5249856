// The one process-wide random generator and the dice.
//
// The generator is the Park-Miller "minimal standard": state' = 16807 * state
// mod (2^31 - 1). Dice, the network's random initial weights and the chooser's
// exploration all draw from this one stream, so the number and order of draws
// decide which dice appear.
#pragma once

#include <cstdint>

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

// The opening roll, which only decides who begins: rolls until the dice
// differ. Returns the side that begins, SIDE_X when die1 > die2, else SIDE_O;
// the roll itself is not played.
int roll_opening(int& die1, int& die2);
