#pragma once
// Comparisons of vectors and euler angles with a tolerance, for tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/Math.h"

namespace velto::test {

// Angles compared on the circle, so 359.999 and 0 are neighbours.
inline float AngleGap(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectAnglesNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-2f) {
  EXPECT_LT(AngleGap(actual.x, expected.x), tolerance) << actual.x << " vs " << expected.x;
  EXPECT_LT(AngleGap(actual.y, expected.y), tolerance) << actual.y << " vs " << expected.y;
  EXPECT_LT(AngleGap(actual.z, expected.z), tolerance) << actual.z << " vs " << expected.z;
}

}  // namespace velto::test
