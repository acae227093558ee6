#pragma once
// Random: the game's random numbers. Range(int a, int b) excludes b; Range(float a,
// float b) includes both ends. Seeded from the device unless a test or tool seeds it.
#include <cstdint>

namespace velto {

struct Random {
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static void Seed(std::uint32_t seed);
};

}  // namespace velto
