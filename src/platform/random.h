// The one random source of the program: seeded once from the system, and
// seedable by tests that need a known sequence.
#pragma once

#include <cstdint>

namespace lanteva {

// A whole number from low to high, both included, evenly drawn.
int random_between(int low, int high);
void seed_random(std::uint64_t seed);

}  // namespace lanteva
