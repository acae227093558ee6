#pragma once
// PrestigeRank: the one reckoning of the rank a profile holds, shared by the menu's gem,
// the marks above the letters and the prestige offer, so no two screens show two ranks
// for one profile. The rank held is the number of prestiges taken (`Prestige`; 0 for a
// player who never took one, whose letters show plain). The offer leads from Z of the
// rank held to A of the next. The menu's gem counts tiers from 1 (a new player plays in
// tier 1), so it always reads one more than the rank held.
#include <cstdint>
#include <string>

namespace velto {

// How many times over a rank multiplies the coins a finish hole pays.
std::int64_t PrestigeCoinFactor(int prestige);
// What a rank gives over a player who never took one, in whole percent: the coins every
// finish hole pays, and the speed of the ball as a stage starts (letter A), its cap
// included. Both come from the rules the run itself uses.
std::int64_t PrestigeCoinBonusPercent(int prestige);
int PrestigeSpeedBonusPercent(int prestige);

// The rank held, as decimal text.
std::string PrestigeRankHeld(int prestige);
// The tier the menu's gem shows: the rank held plus one, in 64 bits like the next rank.
std::string PrestigeTierShown(int prestige);
// The rank the next prestige gives, as decimal text; reckoned in 64 bits, so the top
// stored rank still has a next.
std::string PrestigeRankNext(int prestige);

}  // namespace velto
