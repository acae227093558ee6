#include "core/ClampedCount.h"

#include <algorithm>

namespace velto {

int ClampedAdd(int total, std::int64_t amount) {
  // An int plus anything a caller can hold fits 64 bits unless the amount itself is at
  // its own limit; clamp the amount first so the sum never overflows.
  const std::int64_t bounded = std::clamp<std::int64_t>(amount, -std::int64_t{kMaxCount} * 2, std::int64_t{kMaxCount} * 2);
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{total} + bounded, 0, kMaxCount));
}

int ClampedProduct(int amount, int factor) { return ClampedAdd(0, std::int64_t{amount} * factor); }

}  // namespace velto
