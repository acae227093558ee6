// The service settings file: good values, damaged values and a missing file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/AssetDirectory.h"
#include "services/ServiceSettings.h"
#include "support/HeadlessApp.h"

namespace velto::test {
namespace {

// Checks how service settings are read, from text through Parse and from a path through Load. Both
// return a settings object in every case tried here: a bad value or unreadable file leaves
// defaults in place and adds an entry to problems, so callers learn of damage from that list. The
// tests therefore compare the values and the number of problems together.
TEST(ServiceSettingsTest, TheShippedFileIsCompleteAndClean) {
  const auto s = ServiceSettings::Load(AssetDirectory() + "/config/services.json");
  // The message is built only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(s.problems.empty()) << s.problems.front();
  EXPECT_FALSE(s.adAppKey.empty());
  for (const auto& token : s.adjustTokens) EXPECT_EQ(token.size(), 6u) << "tokens are six characters";
  EXPECT_EQ(s.ads.fillRate, 1.0);
  EXPECT_TRUE(s.remoteConfig.source.empty()) << "no remote document by default: the defaults apply";
}

TEST(ServiceSettingsTest, ReadsTheRemoteConfigAddressAndTimeOut) {
  const auto s = ServiceSettings::Parse(R"({"remote_config": {"address": "https://cfg.example/v.json", "timeout_seconds": 4}})");
  EXPECT_TRUE(s.problems.empty());
  EXPECT_EQ(s.remoteConfig.source, "https://cfg.example/v.json");
  EXPECT_EQ(s.remoteConfig.timeoutSeconds, 4.0);
}

TEST(ServiceSettingsTest, ReadsTheAdSettings) {
  const auto s = ServiceSettings::Parse(
      R"({"ad_app_key": "k", "ads": {"fill_rate": 0.25, "load_delay_seconds": 0, "video_seconds": 8}})");
  EXPECT_TRUE(s.problems.empty());
  EXPECT_EQ(s.adAppKey, "k");
  EXPECT_EQ(s.ads.fillRate, 0.25);
  // Zero is a valid load delay, whereas a video length of zero is counted as a problem in the
  // damaged cases below.
  EXPECT_EQ(s.ads.loadDelaySeconds, 0.0);
  EXPECT_EQ(s.ads.videoSeconds, 8.0);
}

TEST(ServiceSettingsTest, DamagedValuesKeepTheirDefaultsAndAreReported) {
  const LocalAdSettings defaults;
  struct DamageCase {
    const char* text;
    int problems;
  };
  // Each bad value counts once, so a fill rate of -0.1 with a delay of -3 gives two problems. A
  // section of the wrong type, such as a list for the ads, counts as one whatever it holds, and so
  // does text that is not a complete JSON object, including empty text.
  const DamageCase cases[] = {
      {R"({"ads": {"fill_rate": 1.5}})", 1},
      {R"({"ads": {"fill_rate": -0.1, "load_delay_seconds": -3}})", 2},
      {R"({"ads": {"fill_rate": "all", "video_seconds": 0}})", 2},
      {R"({"ads": [1, 2]})", 1},
      {R"({"ad_app_key": 42})", 1},
      {R"({"adjust_tokens": {"REVIVE": 7}})", 1},
      {R"({"adjust_tokens": "none"})", 1},
      {R"({"remote_config": {"address": 5, "timeout_seconds": 0}})", 2},
      {R"({"remote_config": "https://cfg.example"})", 1},
      {R"([1, 2, 3])", 1},
      {R"({"ads": )", 1},
      {"", 1},
  };
  for (const auto& c : cases) {
    const auto s = ServiceSettings::Parse(c.text);
    EXPECT_EQ(static_cast<int>(s.problems.size()), c.problems) << c.text;
    EXPECT_EQ(s.ads.fillRate, defaults.fillRate) << c.text;
    EXPECT_EQ(s.ads.loadDelaySeconds, defaults.loadDelaySeconds) << c.text;
    EXPECT_EQ(s.ads.videoSeconds, defaults.videoSeconds) << c.text;
    EXPECT_TRUE(s.remoteConfig.source.empty()) << c.text;
    EXPECT_EQ(s.remoteConfig.timeoutSeconds, RemoteConfigSettings{}.timeoutSeconds) << c.text;
  }
}

TEST(ServiceSettingsTest, AFileTooLargeOrNestedTooDeepKeepsEveryDefaultAndSaysWhy) {
  const std::string folder = TestDataDir("services-damaged");
  // Both files carry a valid app key that must still come out empty, because the whole file is
  // refused. The first passes the size limit with 100000 spaces; the second puts 65 brackets
  // inside the outer object, which makes 66 levels.
  const std::pair<std::string, const char*> files[] = {
      {R"({"ad_app_key": "k", "pad": ")" + std::string(100000, ' ') + "\"}", "is larger than 65536 bytes"},
      {R"({"ad_app_key": "k", "pad": )" + std::string(65, '[') + std::string(65, ']') + "}", "nests deeper than 64 levels"},
  };
  for (const auto& [text, reason] : files) {
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // opens the file. Opening it also empties what the previous case wrote.
    std::ofstream(folder + "/services.json") << text;
    const auto s = ServiceSettings::Load(folder + "/services.json");
    ASSERT_EQ(s.problems.size(), 1u) << reason;
    EXPECT_NE(s.problems[0].find(reason), std::string::npos) << s.problems[0];
    EXPECT_TRUE(s.adAppKey.empty());
  }
}

TEST(ServiceSettingsTest, AMissingFileKeepsEveryDefaultAndNamesThePath) {
  const auto s = ServiceSettings::Load("/nonexistent/services.json");
  // The count is asserted, not just expected, because the next line indexes the first problem.
  ASSERT_EQ(s.problems.size(), 1u);
  EXPECT_NE(s.problems[0].find("/nonexistent/services.json"), std::string::npos);
  EXPECT_TRUE(s.adAppKey.empty());
}

}  // namespace
}  // namespace velto::test
