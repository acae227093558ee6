// Recorded sessions kept in the tree: wins from a first start, losses, a revive, the shop
// and the daily screen, each played by the game as it stood when it was recorded. A
// change to the game's code that keeps its behaviour replays every one of them to the
// same state digests; one that changes what a player sees or earns does not.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/RunCommand.h"

namespace velto {
namespace {

struct RecordedSessionCase {
  const char* file;
  const char* finalDigest;  // as recorded: a file made again shows here
};

const RecordedSessionCase kSessions[] = {
    {"wins-first-session", "21c1665b20773eef"},  // first tutorial, two wins, an upgrade
    {"losses-unsteered", "1f972b819877808e"},    // two runs lost, the revive declined
    {"revive-then-win", "772186cf41b1cf7b"},     // a revive by video, a win, its multiplier
    {"shop-draws", "7430936f46c4e9e6"},          // two skin draws, the free-coins video
    {"daily-claim", "a64dfc4770978432"},         // a login day claimed, then an upgrade
};

class RecordedSessions : public ::testing::TestWithParam<RecordedSessionCase> {};

TEST_P(RecordedSessions, ReplayToTheirRecordedDigests) {
  const std::string file = std::string(VELTO_SOURCE_DIR) + "/tests/data/recordings/" + GetParam().file + ".json";
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  EXPECT_EQ(nlohmann::json::parse(in).at("final"), GetParam().finalDigest);
  const auto [status, output] = test::RunCommand(std::string(VELTO_EXECUTABLE) + " --headless --replay " + file);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Replay of " + file + " matched the recording"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Kept, RecordedSessions, ::testing::ValuesIn(kSessions),
                         [](const auto& info) {
                           std::string name;
                           for (const char c : std::string(info.param.file))
                             if (c != '-') name += c;
                           return name;
                         });

}  // namespace
}  // namespace velto
