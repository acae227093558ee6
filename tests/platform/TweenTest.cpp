/*
 * Checks the easing curves as plain functions, then tweens driven by a headless app whose frames
 * have a fixed length. A test starts a tween, sets its options through the returned handle before
 * any frame runs, advances the app by a number of seconds, and compares the driven value, the
 * completion count and the number of active tweens. The tweens belong to the scene's manager and
 * are keyed by a target address, which is how the kill calls find them. Cases in a table share one
 * fixture, so counters and start values are reset for each case.
 */
#include "platform/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "support/HeadlessApp.h"
#include "support/MathExpect.h"

namespace velto {
namespace {

using test::AngleGap;
using test::ExpectNear;

// ---------------------------------------------------------------- eases

struct EaseSample {
  Ease ease;
  float t;
  float expected;
};

TEST(TweenEase, CurvesMatchTheirFormulasAtSamplePoints) {
  // Related rows can be checked against each other: an Out curve at 0.5 is one minus its In curve
  // (0.75 = 1 - 0.25), and InOutQuad at 0.25 is half of InQuad at 0.5. The Back and Elastic values
  // outside 0 to 1 are intended overshoot.
  const EaseSample samples[] = {
      {Ease::Linear, 0.25f, 0.25f},         {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},         {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},     {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},       {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InSine, 0.5f, 0.2928932f},     {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},    {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::OutElastic, 0.1f, 1.25f},      {Ease::OutBounce, 0.5f, 0.765625f},
  };
  for (const auto& s : samples) {
    SCOPED_TRACE("ease " + std::to_string(static_cast<int>(s.ease)) + " at " + std::to_string(s.t));
    EXPECT_NEAR(Evaluate(s.ease, s.t), s.expected, 1e-5f);
  }
}

TEST(TweenEase, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, so an ease is covered only if its value lies between Linear and
  // OutBounce.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::OutBounce); ++e) {
    SCOPED_TRACE("ease " + std::to_string(e));
    // Compared exactly, without a tolerance: a rounding error at either end would keep a value
    // from starting or landing on its mark.
    EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f);
  }
}

// ---------------------------------------------------------------- tweens in a running app

// Frames of exactly 1/8 s keep every sample point exact: a 1 s tween takes 8 frames.
constexpr float kFrame = 0.125f;

// Rounds to the nearest whole frame: 0.5 s is 4 frames, while 0.3 s would be 2.4 and run as 2.
// Times in these tests are therefore multiples of 1/8.
int FramesFor(float seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

AppConfig EighthSecondFrames() {
  AppConfig config = test::HeadlessConfig();
  config.simulatedFrameSeconds = kFrame;
  return config;
}

class TweenTest : public ::testing::Test {
 protected:
  void Run(float seconds) { app.RunFrames(FramesFor(seconds)); }

  // A float driven through getter and setter, keyed by its address.
  TweenHandle TweenValue(float& value, float to, float duration, std::shared_ptr<bool> life = nullptr) {
    // The float travels in x of a Vec4 and the other parts stay 0. Both lambdas hold a reference,
    // so the float must outlive every frame in which the tween is still active.
    return tweens.To([&value] { return Vec4(value, 0.0f, 0.0f, 0.0f); }, [&value](const Vec4& v) { value = v.x; },
                     Vec4(to, 0.0f, 0.0f, 0.0f), duration, &value, std::move(life));
  }
  // The action captures the fixture and raises one shared counter, so a test that loops over cases
  // has to zero it each time.
  std::function<void()> CountCompletion() {
    return [this] { ++completions; };
  }

  // Members are initialised in the order they are declared, and each reference below is taken from
  // one above it, so this order must be kept.
  test::HeadlessApp fixture{EighthSecondFrames()};
  Application& app = fixture.app;
  Scene& scene = fixture.scene();
  TweenManager& tweens = scene.tweens();
  Transform& transform = scene.CreateObject("mover").transform();
  int completions = 0;
};

TEST_F(TweenTest, ValueTweenRunsToItsEndAndCompletesOnce) {
  float value = 0;
  TweenValue(value, 8, 1)->SetEase(Ease::Linear).OnComplete(CountCompletion());
  // Four of the eight frames, so a linear tween from 0 to 8 stands at 4.
  Run(0.5f);
  EXPECT_FLOAT_EQ(value, 4);
  EXPECT_EQ(tweens.ActiveCount(), 1);
  Run(0.5f);
  EXPECT_EQ(value, 8);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0);
  // Further frames must not run the action again.
  Run(1);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  float value = 0;
  TweenValue(value, 8, 1);
  Run(0.5f);
  // OutQuad at half time is 0.75, and 0.75 * 8 = 6; a linear tween would be at 4.
  EXPECT_FLOAT_EQ(value, 6);
}

struct LoopCase {
  const char* name;
  LoopType type;
  int loops;
  // Both times count from the start of the tween, not from each other.
  float sampleAt;
  float sampleValue;
  float endsAt;
  float endValue;
};

TEST_F(TweenTest, LoopsRestartOrYoyoAndEndOnTheLastLoop) {
  // A sample at 1.25 s is a quarter into the second loop: Restart is at 2 again, while Yoyo is on
  // its way back from 8 and at 6. An even number of yoyo loops ends on the start value, an odd
  // number on the target.
  const LoopCase cases[] = {
      {"restart twice", LoopType::Restart, 2, 1.25f, 2, 2, 8},
      {"yoyo twice ends back at the start", LoopType::Yoyo, 2, 1.25f, 6, 2, 0},
      {"yoyo three times ends at the end", LoopType::Yoyo, 3, 2.25f, 2, 3, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float value = 0;
    completions = 0;
    TweenValue(value, 8, 1)->SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete(CountCompletion());
    Run(c.sampleAt);
    EXPECT_FLOAT_EQ(value, c.sampleValue);
    // Stops one frame short of the end, so the completion is pinned to the exact last frame.
    Run(c.endsAt - c.sampleAt - kFrame);
    EXPECT_EQ(completions, 0);
    Run(kFrame);
    EXPECT_EQ(value, c.endValue);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, InfiniteLoopsCompleteOnlyWhenKilledWithCompletion) {
  float value = 0;
  TweenHandle tween = TweenValue(value, 8, 0.5f);
  tween->SetLoops(-1, LoopType::Yoyo).OnComplete(CountCompletion());
  // Twenty loops of half a second, with no completion at the end of any of them.
  Run(10);
  EXPECT_TRUE(tween->IsActive());
  EXPECT_EQ(completions, 0);
  tween->Kill(true);
  // Completing an endless yoyo lands on the target value, not on the start.
  EXPECT_EQ(value, 8);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tween->IsActive());
}

struct StartCase {
  const char* name;
  bool relative;
  float delay;
  // An offset from the start value in the relative cases, otherwise the target itself.
  float end;
  float midway;  // half a second after the delay
  float final;
};

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  // The value starts at 5; delayed cases move it to 10 while they wait.
  const StartCase cases[] = {
      {"relative adds to the start", true, 0, 3, 6.5f, 8},
      {"delayed relative adds to the value after the delay", true, 0.5f, 3, 11.5f, 13},
      {"delayed absolute starts from the value after the delay", false, 0.5f, 8, 9, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float value = 5;
    TweenValue(value, c.end, 1)->SetEase(Ease::Linear).SetRelative(c.relative).SetDelay(c.delay);
    if (c.delay > 0) {
      Run(kFrame);
      EXPECT_EQ(value, 5) << "the value is untouched during the delay";
      // Written by outside code while the tween waits. The tween must start from this 10: the
      // relative case then runs to 10 + 3 = 13 and passes 11.5, and the absolute one goes from 10
      // down to 8 and passes 9.
      value = 10;
      Run(c.delay - kFrame);
    }
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, c.midway);
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, c.final);
  }
}

TEST_F(TweenTest, ZeroOrNegativeDurationJumpsToTheEndOnTheFirstUpdate) {
  for (float duration : {0.0f, -1.0f}) {
    SCOPED_TRACE(duration);
    float value = 0;
    completions = 0;
    TweenValue(value, 8, duration)->OnComplete(CountCompletion());
    // Creating the tween writes nothing; even without a duration the jump waits for a frame.
    EXPECT_EQ(value, 0);
    app.Frame();
    EXPECT_EQ(value, 8);
    EXPECT_EQ(completions, 1);
  }
  EXPECT_TRUE(log::Contains("negative duration"));
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
  Transform& other = scene.CreateObject("other").transform();
  DOLocalMove(transform, {8, 0, 0}, 1);
  DOScale(transform, 3, 1);
  DOLocalMove(other, {8, 0, 0}, 1);
  Run(0.25f);
  // The count covers the move and the scale but not the tween on the other object, which still
  // reaches its end below.
  EXPECT_EQ(DOKill(transform), 2);
  const Vec3 stoppedAt = transform.localPosition();
  const Vec3 stoppedScale = transform.localScale();
  Run(1);
  // An exact comparison is right here, since nothing may write to the transform after the kill.
  EXPECT_EQ(transform.localPosition(), stoppedAt);
  EXPECT_EQ(transform.localScale(), stoppedScale);
  EXPECT_EQ(other.localPosition(), Vec3(8, 0, 0));
  EXPECT_EQ(DOKill(transform), 0);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEndAndRunsTheAction) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete" : "plain kill");
    float value = 0;
    completions = 0;
    TweenValue(value, 8, 1)->SetEase(Ease::Linear).OnComplete(CountCompletion());
    Run(0.25f);
    EXPECT_EQ(tweens.Kill(&value, complete), 1);
    // A quarter of the way, a plain kill leaves the value at 2, and a completing one moves it to
    // 8.
    EXPECT_FLOAT_EQ(value, complete ? 8 : 2);
    EXPECT_EQ(completions, complete ? 1 : 0);
    // Frames after the kill must change neither the value nor the count.
    Run(1);
    EXPECT_FLOAT_EQ(value, complete ? 8 : 2);
    EXPECT_EQ(completions, complete ? 1 : 0);
  }
}

TEST_F(TweenTest, KillWithCompletionDuringTheDelayStillAddsToTheStart) {
  float value = 5;
  TweenHandle tween = TweenValue(value, 3, 1);
  tween->SetRelative().SetDelay(1);
  // No frame has run, so the delay has not ended and no frame has read the start value. Completion
  // still has to give 5 + 3 = 8, not the bare offset 3.
  tween->Kill(true);
  EXPECT_EQ(value, 8);
}

struct PunchCase {
  float elasticity;
  bool swingsBelowStart;
};

TEST_F(TweenTest, PunchSwingsAroundTheStartAndEndsExactlyOnIt) {
  const Vec3 start{1, 2, 3};
  for (const PunchCase c : {PunchCase{1.0f, true}, PunchCase{0.0f, false}}) {
    SCOPED_TRACE("elasticity " + std::to_string(c.elasticity));
    transform.SetLocalPosition(start);
    DOPunchPosition(transform, {0, 2, 0}, 4, 4, c.elasticity);
    // Both start at 0, the offset at rest, so a lowest value of 0 means the punch did not dip
    // below the start.
    float highest = 0, lowest = 0;
    // Leaves out the last of the 32 frames, which is run on its own below to show that the punch
    // ends on the start with no remainder.
    for (int i = 0; i < FramesFor(4) - 1; ++i) {
      app.Frame();
      const float offset = transform.localPosition().y - start.y;
      highest = std::max(highest, offset);
      lowest = std::min(lowest, offset);
    }
    EXPECT_GT(highest, 1.0f);
    if (c.swingsBelowStart)
      EXPECT_LT(lowest, -0.5f);
    else
      EXPECT_GE(lowest, 0.0f);
    app.Frame();
    EXPECT_EQ(transform.localPosition(), start);
    EXPECT_EQ(tweens.ActiveCount(), 0);
  }
}

TEST_F(TweenTest, IgnoreTimeScaleRunsWhileTimeIsFrozen) {
  float scaled = 0, real = 0;
  TweenHandle frozen = TweenValue(scaled, 8, 1);
  TweenValue(real, 8, 1)->SetIgnoreTimeScale();
  // Frames keep running at scale 0; only scaled time stands still, so the other tween can finish
  // in its usual eight frames.
  app.time().SetTimeScale(0);
  Run(1);
  EXPECT_EQ(scaled, 0);
  EXPECT_TRUE(frozen->IsActive());
  EXPECT_EQ(real, 8);
  app.time().SetTimeScale(1);
  Run(0.5f);
  // The frozen second counts for nothing: this is half a second into the tween, where OutQuad
  // gives 0.75 * 8 = 6.
  EXPECT_FLOAT_EQ(scaled, 6);
}

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
  GameObject& doomed = scene.CreateObject("doomed");
  int setterCalls = 0;
  // Built by hand with the object's life token, so that calls to the setter can be counted; the
  // move below covers the same ending for a shortcut.
  TweenHandle counted = tweens.To([] { return Vec4(0.0f); }, [&](const Vec4&) { ++setterCalls; }, Vec4(1.0f), 1,
                                  &doomed.transform(), doomed.Life());
  counted->OnComplete(CountCompletion());
  DOMove(doomed.transform(), {5, 0, 0}, 1)->OnComplete(CountCompletion());
  Run(0.25f);
  scene.Destroy(doomed);
  app.Frame();  // the destroy lands at the end of this frame
  // Taken after the frame in which the object goes, because the setter may still run during that
  // frame.
  const int callsBeforeDestruction = setterCalls;
  Run(1);
  EXPECT_EQ(setterCalls, callsBeforeDestruction);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(counted->IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
  // A completing kill on a tween that has already ended must neither write the end value nor run
  // the action.
  counted->Kill(true);
  EXPECT_EQ(setterCalls, callsBeforeDestruction);
  EXPECT_EQ(completions, 0);
}

struct RotationCase {
  const char* name;
  RotateMode mode;
  float fromYaw;
  float toYaw;
  float halfwayYaw;
};

TEST_F(TweenTest, RotationTakesTheShortWayUnlessAskedToSpin) {
  // From 350 to 10 the short way is +20, so halfway is 360, the same as 0. Taken as plain numbers
  // it is -340, so halfway is 350 - 170 = 180.
  const RotationCase cases[] = {
      {"350 to 10 passes through 0", RotateMode::Fast, 350, 10, 0},
      {"a full turn is no turn the short way", RotateMode::Fast, 0, 360, 0},
      {"beyond 360 spins a full turn", RotateMode::FastBeyond360, 0, 360, 180},
      {"beyond 360 turns the long way numerically", RotateMode::FastBeyond360, 350, 10, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    transform.SetLocalEulerAngles({0, c.fromYaw, 0});
    DOLocalRotate(transform, {0, c.toYaw, 0}, 1, c.mode)->SetEase(Ease::Linear);
    Run(0.5f);
    // The gap between the angles is compared, not the raw numbers, since 0 and 360 are the same
    // yaw.
    EXPECT_LT(AngleGap(transform.localEulerAngles().y, c.halfwayYaw), 0.01f);
    Run(0.5f);
    EXPECT_LT(AngleGap(transform.localEulerAngles().y, c.toYaw), 0.01f);
  }
}

TEST_F(TweenTest, CompletionActionMayKillAndRestartTweensOnTheSameTarget) {
  // Starts at -1 so that an action that did not run can be told from one that killed nothing.
  int killedByAction = -1;
  DOScale(transform, 3, 2);
  DOLocalMoveX(transform, 4, 0.5f)->OnComplete([&] {
    // The move that is just completing is on the same target but no longer counts, so only the
    // scale tween is killed.
    killedByAction = DOKill(transform);
    DOLocalMoveX(transform, 0, 0.5f)->OnComplete(CountCompletion());
  });
  Run(0.5f);
  EXPECT_EQ(killedByAction, 1) << "the scale tween";
  EXPECT_EQ(transform.localPosition().x, 4) << "the new tween waits for the next frame";
  const Vec3 scaleWhenKilled = transform.localScale();
  app.Frame();
  EXPECT_LT(transform.localPosition().x, 4);
  // One frame of the new half-second tween has already run, so this takes it exactly to its end.
  Run(0.5f - kFrame);
  EXPECT_EQ(transform.localPosition().x, 0);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(transform.localScale(), scaleWhenKilled);
}

TEST_F(TweenTest, LocalMoveXLeavesTheOtherAxesToOtherCode) {
  transform.SetLocalPosition({0, 1, 2});
  DOLocalMoveX(transform, 8, 1)->SetEase(Ease::Linear);
  for (int frame = 1; frame <= FramesFor(1); ++frame) {
    app.Frame();
    // Read back after the frame, so that writing y carries along the x the tween has just set.
    Vec3 p = transform.localPosition();
    p.y = static_cast<float>(frame);
    transform.SetLocalPosition(p);
  }
  // x is the tween's target, y the number of the last frame, and z the value set at the start.
  EXPECT_EQ(transform.localPosition(), Vec3(8, 8, 2));
}

struct ShortcutCase {
  const char* name;
  std::function<TweenHandle(Transform&)> start;
  std::function<Vec3(Transform&)> read;
  Vec3 expected;
  bool differsMidway = true;  // false for a punch, which crosses its start at half time
};

TEST_F(TweenTest, ShortcutsDriveTheirProperty) {
  // Under a moved and turned parent, so world and local values differ.
  Transform& parent = scene.CreateObject("parent").transform();
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalEulerAngles({0, 30, 0});
  auto camera = [](Transform& t) { return t.gameObject().GetComponent<Camera>(); };
  // The parent's yaw of 30 separates the two spaces: DORotate to a world yaw of 90 means a local
  // yaw of 60, while DOLocalRotate to 90 means a world yaw of 120.
  const ShortcutCase cases[] = {
      {"DOMove", [](Transform& t) { return DOMove(t, {12, 1, 0}, 1); }, [](Transform& t) { return t.position(); },
       {12, 1, 0}},
      {"DOLocalMove", [](Transform& t) { return DOLocalMove(t, {2, 1, 0}, 1); },
       [](Transform& t) { return t.localPosition(); }, {2, 1, 0}},
      {"DORotate", [](Transform& t) { return DORotate(t, {0, 90, 0}, 1); },
       [](Transform& t) { return t.eulerAngles(); }, {0, 90, 0}},
      {"DOLocalRotate", [](Transform& t) { return DOLocalRotate(t, {0, 90, 0}, 1); },
       [](Transform& t) { return t.localEulerAngles(); }, {0, 90, 0}},
      {"DOScale", [](Transform& t) { return DOScale(t, Vec3{2, 3, 4}, 1); },
       [](Transform& t) { return t.localScale(); }, {2, 3, 4}},
      {"DOScale uniform", [](Transform& t) { return DOScale(t, 2.0f, 1); },
       [](Transform& t) { return t.localScale(); }, {2, 2, 2}},
      {"DOPunchScale", [](Transform& t) { return DOPunchScale(t, {1, 1, 1}, 1); },
       [](Transform& t) { return t.localScale(); }, {1, 1, 1}, false},
      {"DOFieldOfView", [&](Transform& t) { return DOFieldOfView(*camera(t), 30, 1); },
       [&](Transform& t) { return Vec3(camera(t)->fieldOfView, 0, 0); }, {30, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new child for each case, so no value left by an earlier shortcut can pass for the result
    // of this one.
    GameObject& child = scene.CreateObject(c.name, &parent);
    child.AddComponent<Camera>();
    // Taken before the tween starts, as the baseline that the midway value must differ from.
    const Vec3 before = c.read(child.transform());
    TweenHandle tween = c.start(child.transform());
    Run(0.5f);
    if (c.differsMidway) {
      EXPECT_NE(c.read(child.transform()), before);
    }
    Run(0.5f);
    ExpectNear(c.read(child.transform()), c.expected);
    EXPECT_FALSE(tween->IsActive());
  }
}

TEST_F(TweenTest, FieldOfViewTweenIsKeyedByTheCamera) {
  Camera* camera = transform.gameObject().AddComponent<Camera>();
  DOFieldOfView(*camera, 30, 1);
  Run(0.25f);
  // The camera sits on this very object, yet killing by transform finds nothing; code that wants
  // to stop the zoom has to pass the camera.
  EXPECT_EQ(DOKill(transform), 0);
  EXPECT_EQ(DOKill(*camera), 1);
}

}  // namespace
}  // namespace velto
