#include "core/PrestigeRank.h"

#include <cstdint>

namespace velto {

std::string PrestigeRankHeld(int prestige) { return std::to_string(prestige); }

std::string PrestigeRankNext(int prestige) { return std::to_string(std::int64_t{prestige} + 1); }

std::string PrestigeTierShown(int prestige) { return PrestigeRankNext(prestige); }

}  // namespace velto
