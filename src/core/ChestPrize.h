#pragma once
// What a bonus stage's chest adds to the run's coins when the ball reaches it: 500 for
// every prestige rank. One rule for the run that pays it and the chest that counts it.
#include <cstdint>

namespace velto {

inline std::int64_t ChestPrize(int prestige) { return std::int64_t{prestige} * 500; }

}  // namespace velto
