/*
 * Runs the loading routines of PreLoader and ParticleManager in a headless app and checks what
 * they create, what they hand to their callbacks and what they log. The fixture registers small
 * templates under the asset paths the loaders look up, and a Probe component on a runner object
 * hosts the routines started by hand. Loads finish some physics steps after they start, so a
 * parent can vanish in between, and several tests destroy one at different moments. Results are
 * mostly judged by counting scene objects by name.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "services/ParticleManager.h"
#include "services/PreLoader.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

class Loaders : public ::testing::Test {
 protected:
  Loaders() {
    auto& assets = host.app.assets();
    // This template has a build function that adds a Panel child, while the two effects below have
    // none and become bare named objects.
    assets.Register("Prefabs/UI/Win", std::make_shared<Template>(Template{"Win", [](GameObject& root) {
                      root.scene().CreateObject("Panel", &root.transform());
                    }}));
    for (const char* effect : {"Merge", "Item"})
      assets.Register(std::string("Prefabs/VFX/") + effect, std::make_shared<Template>(Template{effect, {}}));
    runner = &host.scene().CreateObject("Runner").AddComponent<Probe>()->gameObject();
  }

  struct Probe : Component {};

  // Drives the app until the routine ends and returns false if it has not ended within 5 seconds,
  // so ASSERT_TRUE(Run(...)) also guards against a load that hangs.
  bool Run(TimedRoutine routine) {
    RoutineHandle handle = runner->GetComponent<Probe>()->StartRoutine(std::move(routine));
    return host.app.RunUntil([&] { return !handle.IsRunning(); }, 5.0);
  }
  // Searches below every root and not just the roots themselves, because effects and screens may
  // be created under a parent.
  int Count(const std::string& name) {
    int n = 0;
    for (int i = 0; i < host.scene().rootCount(); ++i)
      host.scene().GetRoot(i).Walk(true, [&](GameObject& go) {
        n += go.name == name;
        return true;
      });
    return n;
  }

  test::HeadlessApp host;
  GameObject* runner = nullptr;
};

TEST_F(Loaders, TheActionSeesTheInstanceBeforeItsActivationChanges) {
  GameObject& canvas = host.scene().CreateObject("Canvas");
  bool activeInAction = false;
  GameObject* loaded = nullptr;
  ASSERT_TRUE(Run(PreLoader::Load(
      "Prefabs/UI/Win",
      [&](GameObject* go) {
        loaded = go;
        activeInAction = go && go->activeSelf();
      },
      &canvas.transform(), false)));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(activeInAction);
  EXPECT_FALSE(loaded->activeSelf());
  EXPECT_EQ(loaded->transform().parent(), &canvas.transform());
}

TEST_F(Loaders, AMissingPathWarnsAndHandsNull) {
  log::ClearRecent();
  bool called = false;
  // Starts as a non-null pointer, so the null expected below can only have been written by the
  // callback.
  GameObject* loaded = runner;
  ASSERT_TRUE(Run(PreLoader::Load("Prefabs/UI/Nothing", [&](GameObject* go) {
    called = true;
    loaded = go;
  })));
  EXPECT_TRUE(called);
  EXPECT_EQ(loaded, nullptr);
  EXPECT_TRUE(log::Contains("This Path: Prefabs/UI/Nothing may not be found, therefore return null"));
}

TEST_F(Loaders, AParentDestroyedWhileLoadingGetsNoInstance) {
  log::ClearRecent();
  GameObject* canvas = &host.scene().CreateObject("Canvas");
  bool called = false;
  GameObject* loaded = runner;
  RoutineHandle handle = runner->GetComponent<Probe>()->StartRoutine(PreLoader::Load(
      "Prefabs/UI/Win",
      [&](GameObject* go) {
        called = true;
        loaded = go;
      },
      &canvas->transform(), true));
  // The routine has started but not finished: a load takes at least two physics steps and no frame
  // has run since. The callback must still be called, with null, so that a waiting caller gets an
  // answer.
  host.scene().Destroy(*canvas);
  ASSERT_TRUE(host.app.RunUntil([&] { return !handle.IsRunning(); }, 5.0));
  EXPECT_TRUE(called);
  EXPECT_EQ(loaded, nullptr);
  EXPECT_EQ(Count("Win"), 0);
  EXPECT_TRUE(log::Contains("The parent of Prefabs/UI/Win was destroyed while it loaded"));
}

// A routine is made before it runs; the parent it was made with may be gone by then.
TEST_F(Loaders, RoutinesStartedAfterTheirParentWentMakeNothing) {
  GameObject* ball = &host.scene().CreateObject("Ball");
  GameObject* loaded = runner;
  TimedRoutine load = PreLoader::Load("Prefabs/UI/Win", [&](GameObject* go) { loaded = go; }, &ball->transform(), true);
  TimedRoutine effect = ParticleManager::Instance()->_StartParticle("Item", 0.0f, &ball->transform());
  // Both routines exist but neither has started. The frame after this lets the destruction
  // complete, so they first run when the pointer they were made with no longer leads to a live
  // parent.
  host.scene().Destroy(*ball);
  host.app.Frame();
  ASSERT_TRUE(Run(std::move(load)));
  ASSERT_TRUE(Run(std::move(effect)));
  EXPECT_EQ(loaded, nullptr);
  EXPECT_EQ(Count("Win"), 0);
  EXPECT_EQ(Count("Item"), 0);
}

TEST_F(Loaders, LoadRawHandsTheTemplateWithoutAnInstance) {
  TemplatePtr got;
  ASSERT_TRUE(Run(PreLoader::LoadRaw("Prefabs/UI/Win", [&](TemplatePtr t) { got = t; })));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->name, "Win");
  EXPECT_EQ(Count("Win"), 0);
}

TEST_F(Loaders, LoadsCompleteOnLaterPhysicsSteps) {
  const auto steps = host.app.time().physicsStepCount();
  ASSERT_TRUE(Run(PreLoader::Load("Prefabs/UI/Win", {})));
  EXPECT_GE(host.app.time().physicsStepCount(), steps + 2);
}

TEST_F(Loaders, TimedEffectsGoAfterTheirScaledTime) {
  auto* particles = ParticleManager::Instance();
  particles->StartParticle("Merge", Vec3(1, 2, 3), 2.0f, 1.5f);
  host.app.RunSeconds(0.2);
  ASSERT_EQ(Count("Merge"), 1);
  GameObject* merge = host.scene().FindObject("Merge");
  EXPECT_EQ(merge->transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(merge->transform().localScale(), Vec3(1.5f));
  // The effect was given 2 s and about 0.2 s have passed. With time scale 0, 3 more seconds must
  // not use up the rest; once the scale is back at 1, another 2 s do.
  host.app.time().SetTimeScale(0.0f);
  host.app.RunSeconds(3.0);
  EXPECT_EQ(Count("Merge"), 1) << "scaled time is stopped";
  host.app.time().SetTimeScale(1.0f);
  host.app.RunSeconds(2.0);
  EXPECT_EQ(Count("Merge"), 0);
}

TEST_F(Loaders, TimelessEffectsOnAParentStayUntilTheParentGoes) {
  GameObject& ball = host.scene().CreateObject("Ball");
  // A duration of 0 means no expiry: the effect is still there after 5 s and goes only with its
  // parent.
  ParticleManager::Instance()->StartParticle("Item", Vec3(0), 0.0f, &ball.transform());
  host.app.RunSeconds(5.0);
  ASSERT_EQ(Count("Item"), 1);
  host.scene().Destroy(ball);
  host.app.Frame();
  EXPECT_EQ(Count("Item"), 0);
}

TEST_F(Loaders, AMissingEffectDoesNothingAndDoesNotStopOthers) {
  log::ClearRecent();
  auto* particles = ParticleManager::Instance();
  // The missing effect is requested first, so the Merge that follows shows that its failure holds
  // up nothing. Unlike PreLoader::Load, this path leaves no message naming the effect.
  particles->StartParticle("Nope", Vec3(0), 1.0f, 1.0f);
  particles->StartParticle("Merge", Vec3(0), 1.0f, 1.0f);
  host.app.RunSeconds(0.3);
  EXPECT_EQ(Count("Merge"), 1);
  EXPECT_FALSE(log::Contains("Nope"));
}

TEST_F(Loaders, AnEffectWhoseParentIsGoneBeforeItLoadsIsSkipped) {
  GameObject& gone = host.scene().CreateObject("Ball");
  GameObject& stays = host.scene().CreateObject("Other Ball");
  ParticleManager::Instance()->StartParticle("Item", Vec3(0), 0.0f, &gone.transform());
  ParticleManager::Instance()->StartParticle("Item", Vec3(0), 0.0f, &stays.transform());
  host.scene().Destroy(gone);
  // Both loads have completed once the one whose parent stays shows up.
  ASSERT_TRUE(host.app.RunUntil([&] { return stays.transform().childCount() == 1; }, 5.0));
  host.app.Frame();
  EXPECT_EQ(Count("Item"), 1) << "only the effect whose parent stays";
}

}  // namespace
}  // namespace velto
