/*
 * Both ranges draw from one engine, built on first use, so a single seed fixes the sequence of
 * later draws.
 */
#include "platform/Random.h"

#include <random>

namespace velto {

namespace {
std::mt19937& Engine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // This distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Engine());
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  return std::uniform_real_distribution<float>(minInclusive, std::nextafter(maxInclusive, maxInclusive + 1.0f))(Engine());
}

void Random::Seed(std::uint32_t seed) { Engine().seed(seed); }

}  // namespace velto
