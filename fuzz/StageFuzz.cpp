// Stage files: any text gives a usable stage or none, never a crash, a hang or
// undefined behaviour; a stage it accepts keeps the track's limits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "content/StageData.h"

namespace {

using namespace velto;

// Feeds each input to the stage parser twice, once per stage kind, and hands whatever it accepts
// to CheckStage. A broken rule ends the process through Require, while a refused input counts as a
// normal result. Log set-up happens once at the start, and the log's tail is cleared after each
// input.
bool Finite(float v) { return std::isfinite(v); }

void CheckStage(const content::StageData& stage) {
  fuzz::Require(stage.balls.size() <= content::kMaxBalls && stage.spikes.size() <= content::kMaxSpikes &&
                    stage.water.size() <= content::kMaxWater && stage.coins.size() <= content::kMaxCoins &&
                    stage.pads.size() <= content::kMaxPads,
                "a stage keeps within its caps");
  // Both ends are allowed. A NaN length fails too, since its comparisons are false, so no separate
  // Finite call is needed.
  fuzz::Require(stage.length >= content::kMinLength && stage.length <= content::kMaxLength,
                "a stage's length lies in the track's range");
  fuzz::Require(stage.playerLetter >= 0 && stage.playerLetter <= 25, "the player's letter is A..Z");
  for (const auto& ball : stage.balls) {
    // Letters count from zero: 0 is A and 25 is Z, so 26 is already refused.
    fuzz::Require(ball.letter >= 0 && ball.letter <= 25, "a ball's letter is A..Z");
    fuzz::Require(Finite(ball.x) && Finite(ball.z), "a ball's place is a number");
  }
  // Finite refuses NaN and both infinities but sets no bounds: a width of 0 passes here.
  for (const auto& spike : stage.spikes)
    fuzz::Require(Finite(spike.x) && Finite(spike.z) && Finite(spike.width), "a spike's place is a number");
  for (const auto& gap : stage.water)
    fuzz::Require(Finite(gap.xMin) && Finite(gap.xMax) && Finite(gap.zStart) && Finite(gap.zEnd),
                  "a water gap's bounds are numbers");
  for (const auto& coin : stage.coins)
    fuzz::Require(Finite(coin.x) && Finite(coin.y) && Finite(coin.z), "a coin's place is a number");
  for (const auto& pad : stage.pads) fuzz::Require(Finite(pad.x) && Finite(pad.z), "a pad's place is a number");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The size is passed explicitly, so zero bytes inside the input reach the parser instead of
  // ending the text early.
  const std::string text(reinterpret_cast<const char*>(data), size);
  // An empty result is skipped, so text may be valid for one kind and refused for the other.
  for (auto kind : {content::StageKind::Normal, content::StageKind::Bonus})
    if (auto stage = content::ParseStage(text, kind, "fuzz.json")) CheckStage(*stage);
  fuzz::ForgetLog();
  return 0;
}
