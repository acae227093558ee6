#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "platform/Log.h"
#include "services/AudioManager.h"
#include "services/Chronos.h"
#include "services/ParticleManager.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

// A manager whose Awake reaches its own instance, as a manager that wires itself does.
class SelfWiringManager final : public SceneSingleton<SelfWiringManager> {
 public:
  SelfWiringManager* seenInAwake = nullptr;
  void Awake() override { seenInAwake = Instance(); }
};

class Singletons : public ::testing::Test {
 protected:
  test::HeadlessApp host;
  Scene& scene() { return host.scene(); }
};

TEST_F(Singletons, MissingManagerIsCreatedOnceUnderItsTypeName) {
  ParticleManager* first = ParticleManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name, "(singleton) ParticleManager");
  EXPECT_EQ(ParticleManager::Instance(), first);
  EXPECT_EQ(scene().Count<ParticleManager>(true), 1);
}

TEST_F(Singletons, ASingleSceneManagerIsTakenAsItIs) {
  auto* placed = scene().CreateObject("Audio").AddComponent<AudioManager>();
  EXPECT_EQ(AudioManager::Instance(), placed);
  EXPECT_EQ(scene().rootCount(), 1);
  EXPECT_FALSE(AudioManager::survivesSceneChange());
}

TEST_F(Singletons, TwoSceneManagersGiveTheFirstAndDestroyNeither) {
  auto* first = scene().CreateObject("A").AddComponent<AudioManager>();
  scene().CreateObject("B").AddComponent<AudioManager>();
  EXPECT_EQ(AudioManager::Instance(), first);
  EXPECT_EQ(scene().Count<AudioManager>(true), 2);
}

TEST_F(Singletons, NoManagerIsHandedOutAfterOneWasDestroyed) {
  auto* placed = scene().CreateObject("Audio").AddComponent<AudioManager>();
  ASSERT_EQ(AudioManager::Instance(), placed);
  scene().Destroy(placed->gameObject());
  host.app.Frame();
  EXPECT_EQ(AudioManager::Instance(), nullptr);
  EXPECT_EQ(scene().FindObject("(singleton) AudioManager", true), nullptr);
}

TEST_F(Singletons, AManagerLookingItselfUpWhileCreatedGetsItself) {
  // Run on a helper thread so that a deadlock fails the test instead of hanging it.
  auto created = std::make_shared<std::promise<SelfWiringManager*>>();
  std::future<SelfWiringManager*> result = created->get_future();
  std::thread([created] { created->set_value(SelfWiringManager::Instance()); }).detach();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the lookup deadlocked";
  SelfWiringManager* manager = result.get();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->seenInAwake, manager);
  EXPECT_EQ(SelfWiringManager::Instance(), manager);
  EXPECT_EQ(scene().Count<SelfWiringManager>(true), 1);
}

TEST_F(Singletons, ScaledWaitsHoldAtTimeScaleZeroRealWaitsDoNot) {
  bool scaled = false, real = false;
  host.app.time().SetTimeScale(0.0f);
  Chronos::WaitOnSecond([&] { scaled = true; }, 1.0f);
  Chronos::WaitOnRealtimeSecond([&] { real = true; }, 1.0f);
  host.app.RunSeconds(1.2);
  EXPECT_TRUE(real);
  EXPECT_FALSE(scaled);
  host.app.time().SetTimeScale(1.0f);
  host.app.RunSeconds(1.2);
  EXPECT_TRUE(scaled);
}

TEST_F(Singletons, ChronosLogsItsSetUpOnceAndTheFirstCompletionOnce) {
  log::ClearRecent();
  Chronos::WaitOnSecond([] {}, 0.1f);
  Chronos::WaitOnSecond([] {}, 0.2f);
  host.app.RunSeconds(0.5);
  int setUp = 0, done = 0;
  for (const auto& line : log::Recent()) {
    setUp += line.text == "Chronos usage detected!!";
    done += line.text == "Chronos Init Done!";
  }
  EXPECT_EQ(setUp, 1);
  EXPECT_EQ(done, 1);
  ASSERT_NE(Chronos::instance(), nullptr);
  EXPECT_EQ(Chronos::instance()->gameObject().name, "[UTILITY]Chronos");
  EXPECT_TRUE(Chronos::instance()->gameObject().hidden);
}

TEST_F(Singletons, AChronosWaitOutlivesTheCallersObject) {
  bool ran = false;
  GameObject& screen = scene().CreateObject("Screen");
  Chronos::WaitOnSecond([&] { ran = true; }, 0.3f);
  screen.SetActive(false);
  host.app.RunSeconds(0.5);
  EXPECT_TRUE(ran);
}

TEST_F(Singletons, ASecondChronosRemovesItself) {
  Chronos::WaitOnSecond([] {}, 0.1f);
  GameObject& extra = scene().CreateObject("Extra Chronos");
  extra.AddComponent<Chronos>();
  Ref<GameObject> extraRef(&extra);
  host.app.Frame();
  EXPECT_FALSE(extraRef);
  EXPECT_EQ(scene().Count<Chronos>(true), 1);
}

}  // namespace
}  // namespace velto
