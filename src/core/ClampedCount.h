#pragma once
// ClampedCount: the one rule for changing a stored count (the coin balance, a run's coins,
// challenge progress). Counts are ints on disk; every change is reckoned in 64 bits and
// kept inside 0..2^31-1, so a payout, a multiplier or a damaged stored value can neither
// wrap a balance negative (which the next start would read as 0) nor push it past the
// largest value the profile stores. A balance at the top simply stays there.
#include <cstdint>
#include <limits>

namespace velto {

inline constexpr int kMaxCount = std::numeric_limits<int>::max();

// total + amount, kept inside 0..kMaxCount.
int ClampedAdd(int total, std::int64_t amount);
// amount × factor, kept inside 0..kMaxCount.
int ClampedProduct(int amount, int factor);

}  // namespace velto
