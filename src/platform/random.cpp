/*
 * Draws and reseeds both take one mutex, because each changes the shared engine.
 */
#include "platform/random.h"

#include <mutex>
#include <random>

namespace lanteva {

namespace {

std::mutex generator_mutex;

// Hold generator_mutex while using the result; the lock is not taken here.
std::mt19937_64& generator() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

}  // namespace

int random_between(int low, int high) {
  std::lock_guard lock(generator_mutex);
  return std::uniform_int_distribution<int>(low, high)(generator());
}

void seed_random(std::uint64_t seed) {
  std::lock_guard lock(generator_mutex);
  generator().seed(seed);
}

}  // namespace lanteva
