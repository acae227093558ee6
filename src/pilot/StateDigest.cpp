/*
 * Writes the game state out as text and hashes it into a short string that recorder and replayer
 * compare. Any change to the text, even to its order or number format, makes existing recordings
 * diverge.
 */
#include "pilot/StateDigest.h"

#include <cstdint>

#include <fmt/format.h>

#include "core/GameManager.h"
#include "gameplay/LevelController.h"
#include "gameplay/MergeBall.h"
#include "gameplay/PlayerMovement.h"

namespace velto {

namespace {

// Positions in hexadecimal floating point, so the last bit counts.
std::string DescribeState(const GameManager& gm) {
  std::string state = gm.userData.ToJson();
  state += fmt::format("|coins {}", gm.TempMoney);
  // Without a level or player the ball part is simply left out, which itself changes the digest.
  if (gm.LevelController && gm.LevelController->playerMove) {
    const PlayerMovement& player = *gm.LevelController->playerMove;
    const Vec3 p = player.transform().position();
    state += fmt::format("|ball {:a} {:a} {:a}", p.x, p.y, p.z);
    if (player.mergeBall) state += fmt::format("|letter {}", player.mergeBall->currText);
  }
  return state;
}

}  // namespace

std::string StateDigest() {
  const GameManager* gm = GameManager::Instance();
  const std::string state = gm ? DescribeState(*gm) : "no game";
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  // The product wraps modulo 2^64, as the hash intends.
  for (const unsigned char c : state) hash = (hash ^ c) * 1099511628211ull;
  return fmt::format("{:016x}", hash);
}

}  // namespace velto
