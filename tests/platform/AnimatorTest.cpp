/*
 * Plays animator states in a headless app and reads the resulting pose from a child object's
 * transform. The fixture puts the component on a parent and lets both states move the child by its
 * path, so a test picks a state, a parameter or a list of events, runs simulated time and compares
 * the pose or the recorded calls. Events have to be attached before the time that passes them is
 * run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Animator.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

// A lid that opens over one second, and a looping swing driven by a speed parameter.
class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    GameObject& root = host.scene().CreateObject("Chest");
    lid = &host.scene().CreateObject("Lid", &root.transform()).transform();
    animator = root.AddComponent<Animator>();
    animator->states.push_back({.name = "Open",
                                .tracks = {{.path = "Lid", .property = Animator::Property::LocalEulerAngles,
                                            .keys = {{0.0f, {0, 0, 0}}, {1.0f, {90, 0, 0}}}}}});
    animator->states.push_back({.name = "Swing", .loop = true,
                                .tracks = {{.path = "Lid", .property = Animator::Property::LocalPosition,
                                            .keys = {{0.0f, {0, 0, 0}}, {1.0f, {2, 0, 0}}}}},
                                .speedParameter = "Speed", .speedScale = 0.5f});
    animator->defaultState = "Open";
  }
  test::HeadlessApp host;
  Transform* lid = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ANonLoopingStateHoldsItsLastKey) {
  host.app.RunSeconds(0.5);
  // Halfway between 0 and 90 degrees. At 90 degrees a second one 60 Hz frame is 1.5 degrees, so
  // the tolerance of 2 absorbs a frame of offset.
  EXPECT_NEAR(lid->localEulerAngles().x, 45.0f, 2.0f);
  host.app.RunSeconds(1.0);
  EXPECT_NEAR(lid->localEulerAngles().x, 90.0f, 0.1f);
}

TEST_F(AnimatorTest, EnablingRestartsTheDefaultState) {
  host.app.RunSeconds(1.2);
  animator->SetEnabled(false);
  animator->SetEnabled(true);
  // No frame has run since enabling, so SetEnabled itself must put the first key's pose back.
  EXPECT_NEAR(lid->localEulerAngles().x, 0.0f, 0.1f);
  host.app.RunSeconds(0.5);
  EXPECT_NEAR(lid->localEulerAngles().x, 45.0f, 2.0f) << "and plays it again from its start";
}

TEST_F(AnimatorTest, TheSpeedParameterSetsThePaceAndALoopWraps) {
  animator->Play("Swing");
  host.app.RunSeconds(1.0);
  EXPECT_NEAR(lid->localPosition().x, 0.0f, 1e-4) << "a speed of 0 holds the state";
  animator->SetFloat("Speed", 1.0f);  // half speed with the scale of 0.5
  host.app.RunSeconds(1.0);
  EXPECT_NEAR(lid->localPosition().x, 1.0f, 0.1f);
  animator->SetFloat("Speed", 4.0f);
  host.app.RunSeconds(0.5);
  // 4.0 times the scale of 0.5 is two cycles a second, so half a second carries the clock from 0.5
  // through one wrap to 0.5 again.
  EXPECT_NEAR(lid->localPosition().x, 1.0f, 0.15f) << "one whole cycle later the loop is back where it was";
}

// Events run once as the state's clock passes them, once per loop of a looping state, and
// an event that hides its own object ends that frame's events.
TEST_F(AnimatorTest, EventsRunOnceAsTheirMomentPasses) {
  std::vector<std::string> calls;
  animator->states[0].events = {{0.0f, [&] { calls.push_back("start"); }}, {0.5f, [&] { calls.push_back("half"); }},
                                {1.0f, [&] { calls.push_back("end"); }}};
  host.app.RunSeconds(0.3);
  EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
  host.app.RunSeconds(2.0);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "half", "end"})) << "a held last key replays nothing";
}

TEST_F(AnimatorTest, ALoopingStateRunsItsEventsEveryLoop) {
  int ticks = 0;
  animator->states[1].events = {{0.25f, [&] { ++ticks; }}};
  animator->SetFloat("Speed", 2.0f);  // one loop a second
  animator->Play("Swing");
  // The clock passes 0.25 at about 0.25, 1.25 and 2.25 seconds; the next pass, at 3.25, lies
  // beyond the run.
  host.app.RunSeconds(3.1);
  EXPECT_EQ(ticks, 3);
}

TEST_F(AnimatorTest, AnEventThatHidesItsObjectEndsTheFramesEvents) {
  int after = 0;
  // Both events share one moment, so they fall due in the same frame and only the hiding can keep
  // the second from running.
  animator->states[0].events = {{0.2f, [&] { animator->gameObject().SetActive(false); }}, {0.2f, [&] { ++after; }}};
  host.app.RunSeconds(0.5);
  EXPECT_FALSE(animator->gameObject().activeSelf());
  EXPECT_EQ(after, 0);
}

}  // namespace
}  // namespace velto
