// Damaged outside text met by the whole game: a preference file nested a hundred
// thousand levels deep, a damaged or oversized save with a good previous one beside it,
// and a recording nested too deep for --replay. The game starts, keeps the progress it
// can and says which file it used or why it refused one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameSetup.h"
#include "core/UserData.h"
#include "platform/Log.h"
#include "pilot/RunRecording.h"
#include "support/GameFixture.h"
#include "support/RunCommand.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

std::string Nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Boots the whole game on `folder` to its first screen; the level it starts on.
int BootedLevel(const std::string& folder) {
  HeadlessApp session(HeadlessConfig(folder));
  SetUpGameScene(session.app);
  EXPECT_TRUE(session.app.RunUntil([] { return UIManager::Instance()->booted(); }, 10.0)) << "the game did not boot";
  return GameManager::Instance()->Level();
}

TEST(DamagedInput, APreferenceFileNestedAHundredThousandLevelsLetsTheGameStart) {
  const std::string folder = TestDataDir("damaged-deep-prefs");
  const std::string deep = R"({"level":{"t":"i","v":)" + Nested(100000) + "}}";
  WriteFile(folder + "/prefs.json", deep);
  log::ClearRecent();

  EXPECT_EQ(BootedLevel(folder), 1);

  EXPECT_TRUE(log::Contains(folder + "/prefs.json nests deeper than 64 levels"));
  EXPECT_EQ(ReadFile(folder + "/prefs.json.corrupt1"), deep) << "the file is set aside, not lost";
  log::ClearRecent();
  BootedLevel(folder);
  EXPECT_FALSE(log::Contains("nests deeper")) << "the next start meets the damage no more";
}

// A player at level 12 whose game has saved at least twice since.
void StoreLevel12(const std::string& folder) {
  HeadlessApp session(HeadlessConfig(folder));
  UserData profile = UserData::Load();
  profile.firstTutorial = false;
  profile.tutorialCount = 3;
  profile.level = 12;
  profile.Save();
  profile.Save();
}

TEST(DamagedInput, ADamagedSaveStartsTheGameOnThePreviousOneAndNamesIt) {
  const std::pair<const char*, void (*)(std::string&)> damages[] = {
      {"one damaged byte", [](std::string& t) { t[t.size() / 2] = static_cast<char>(t[t.size() / 2] ^ 0x20); }},
      {"oversized", [](std::string& t) { t.insert(1, std::string(5u << 20, ' ')); }},
  };
  for (const auto& [name, damage] : damages) {
    SCOPED_TRACE(name);
    const std::string folder = TestDataDir("damaged-save");
    StoreLevel12(folder);
    std::string text = ReadFile(folder + "/prefs.json");
    damage(text);
    WriteFile(folder + "/prefs.json", text);
    log::ClearRecent();

    EXPECT_EQ(BootedLevel(folder), 12);

    EXPECT_TRUE(log::Contains("loaded from the previous save " + folder + "/prefs.json.previous"));
    EXPECT_EQ(ReadFile(folder + "/prefs.json.corrupt1"), text);
  }
}

TEST(DamagedInput, ARecordingNestedTooDeepIsRefusedByReplayWithTheReason) {
  const std::string folder = TestDataDir("damaged-deep-recording");
  const std::string file = folder + "/deep.json";
  // Whole but for the profile, so a reader that trusts the nesting walks into it.
  WriteFile(file, R"({"format":"velto-recording","version":1,"game":")" + std::string(RunRecording::kGameVersion) +
                      R"(","seed":1,"frames":1,"times":[[16667,1]],"input":[],"profile":{"_data":{"t":"s","v":)" +
                      Nested(100000) + "}}}");
  const auto [status, output] = RunCommand(std::string(VELTO_EXECUTABLE) + " --headless --replay " + file +
                                           " --data-dir " + folder + "/data");
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("Cannot replay " + file + ": it nests deeper than 64 levels"), std::string::npos) << output;
}

}  // namespace
}  // namespace velto::test
