/*
 * Turns a stored rank into factors, percentages and text without keeping any state.
 */
#include "core/PrestigeRank.h"

#include <cmath>
#include <cstdint>

#include "gameplay/MergeBall.h"

namespace velto {

std::int64_t PrestigeCoinFactor(int prestige) { return std::int64_t{prestige} + 1; }

// Rank 2 multiplies coins by 3, which is a bonus of 200 percent.
std::int64_t PrestigeCoinBonusPercent(int prestige) { return (PrestigeCoinFactor(prestige) - 1) * 100; }

int PrestigeSpeedBonusPercent(int prestige) {
  // Rounding keeps float error from losing a point: a ratio of 1.0999 still shows 10.
  const float ratio = MergeBall::PlayerSpeed(0, prestige) / MergeBall::PlayerSpeed(0, 0);
  return static_cast<int>(std::lround((ratio - 1.0f) * 100.0f));
}

std::string PrestigeRankHeld(int prestige) { return std::to_string(prestige); }

std::string PrestigeRankNext(int prestige) { return std::to_string(std::int64_t{prestige} + 1); }

std::string PrestigeTierShown(int prestige) { return PrestigeRankNext(prestige); }

}  // namespace velto
