// The stored profile: any text gives a profile (the defaults when corrupt), never a
// crash or undefined behaviour; every int lies in its range, and a profile read back
// from its own text is the same, with nothing to warn about.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/UserData.h"

namespace {

using velto::UserData;
using velto::fuzz::Require;

void CheckRanges(const UserData& u) {
  Require(u.level >= 1, "level is at least 1");
  Require(u.upgradeLevel >= 1 && u.upgradeLevel <= UserData::kLetterCount, "upgradeLevel is 1..26");
  Require(u.usedSkin >= 0 && u.usedSkin < UserData::kSkinCount, "usedSkin names a skin");
  Require(u.randomSkin >= -1 && u.randomSkin < UserData::kSkinCount, "randomSkin is none or a skin");
  Require(u.totalSkin >= 0 && u.totalSkin <= UserData::kSkinCount, "totalSkin counts the skins");
  Require(u.prestige >= 0 && u.money >= 0 && u.tutorialCount >= 0 && u.currentStreak >= 0,
          "counts are not negative");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velto::fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const velto::ProfileRead read = UserData::Read(std::string(reinterpret_cast<const char*>(data), size));
  CheckRanges(read.profile);
  if (!read.corrupt) {
    const std::string written = read.profile.ToJson();
    const velto::ProfileRead again = UserData::Read(written);
    Require(!again.corrupt && again.warnings.empty() && again.missing.empty(),
            "a profile reads back cleanly from the text it writes");
    Require(again.profile.ToJson() == written, "a profile written twice gives the same text");
  }
  velto::fuzz::ForgetLog();
  return 0;
}
