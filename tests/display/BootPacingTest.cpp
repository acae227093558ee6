// The boot in a real window on the wall clock, as a player meets it. Before the game asks
// for a frame rate, and while the loading screen waits with frames that change nothing
// (they keep their picture, with no swap to wait on), each frame still lasts a display
// refresh: Xvfb's swaps never wait, and says no rate, so that is the usual 60 a second.
#include <gtest/gtest.h>

#include <chrono>

#include "support/GameFixture.h"

namespace velto {
namespace {

AppConfig WallClockWindow() {
  AppConfig config = test::HeadlessConfig(test::TestDataDir("BootPacing"));
  config.headless = false;
  config.clockStart.reset();
  return config;
}

class BootPacing : public test::GameTest {
 protected:
  BootPacing() : GameTest(WallClockWindow()) {}
};

TEST_F(BootPacing, EveryFrameOfTheLoadingScreenLastsARefresh) {
  ASSERT_TRUE(app().hasWindow()) << "no window (run under an X server)";
  StoreReturningPlayer();
  SetUpGameScene(app());
  using Clock = std::chrono::steady_clock;
  struct Frames {
    long count = 0;
    Clock::duration time{};
  } drawn, kept;
  const auto end = Clock::now() + std::chrono::seconds(30);
  while (!ui().booted() && Clock::now() < end) {
    const long drawnBefore = app().framesDrawn();
    const auto start = Clock::now();
    app().Frame();
    Frames& frames = app().framesDrawn() > drawnBefore ? drawn : kept;
    ++frames.count;
    frames.time += Clock::now() - start;
  }
  ASSERT_TRUE(ui().booted()) << "the game did not boot in 30 s";
  ASSERT_GT(kept.count, 0) << "the loading screen drew every frame";
  // A machine under load only lengthens frames.
  for (const auto& [what, frames] : {std::pair{"drawn", drawn}, std::pair{"kept", kept}}) {
    const double seconds = std::chrono::duration<double>(frames.time).count();
    EXPECT_GE(seconds, 0.9 * static_cast<double>(frames.count) / 60.0)
        << frames.count << " " << what << " frames passed in " << seconds << " s";
  }
}

}  // namespace
}  // namespace velto
