/*
 * Checks how managers are found through Instance() and how delayed actions run through Chronos,
 * inside a headless app with a scene of its own. The manager tests start from no instance, one,
 * two or a destroyed one, then compare what the lookup returns with what the scene holds. The
 * Chronos tests queue callbacks and step the app forward with RunSeconds. Tests that wait or
 * destroy something step the app before they check the result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/Log.h"
#include "platform/Routine.h"
#include "services/AudioManager.h"
#include "services/Chronos.h"
#include "services/ParticleManager.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

// A manager whose Awake reaches its own instance, as a manager that wires itself does.
class SelfWiringManager final : public SceneSingleton<SelfWiringManager> {
 public:
  // Null until Awake has run, so the test can tell a manager that found itself from one whose
  // lookup gave nothing.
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
  // A lookup that had fallen back to creating a manager would have left an object named this way,
  // as with ParticleManager above.
  EXPECT_EQ(scene().FindObject("(singleton) AudioManager", true), nullptr);
}

TEST_F(Singletons, AManagerLookingItselfUpWhileCreatedGetsItself) {
  // Run on a helper thread so that a deadlock fails the test instead of hanging it.
  auto created = std::make_shared<std::promise<SelfWiringManager*>>();
  std::future<SelfWiringManager*> result = created->get_future();
  // The thread holds its own reference to the promise, so a lookup that never returns still has a
  // live promise after the test has failed and left. A future taken from a promise, unlike one
  // from std::async, does not block in its destructor either.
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
  // None of the scaled second passed at scale 0, so the wait needs its whole second now; 1.2
  // covers it.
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

// A screen that asks for the same delayed action twice: on a routine of its own, and
// through Chronos.
class DelayingScreen final : public Component {
 public:
  // Shared, so that the test can keep copies and read the flags after the screen is destroyed.
  std::shared_ptr<bool> ownRan = std::make_shared<bool>(false);
  std::shared_ptr<bool> chronosRan = std::make_shared<bool>(false);

  void AskBothWays(float delay) {
    StartRoutine(SetAfter(ownRan, delay));
    Chronos::WaitOnSecond([flag = chronosRan] { *flag = true; }, delay);
  }

 private:
  // Static, with the flag passed by value: the coroutine keeps its own reference and does not
  // touch the component after the wait.
  static TimedRoutine SetAfter(std::shared_ptr<bool> flag, float delay) {
    co_await WaitForSeconds{delay};
    *flag = true;
  }
};

// With a delay of 0.3, the checks fall at 0.2, before either action is due, and at 0.4, after both
// would have run.
TEST_F(Singletons, AChronosWaitOutlivesTheCallersObject) {
  struct Case {
    const char* name;
    void (*leave)(Scene&, GameObject&);
  };
  const Case cases[] = {{"hidden", [](Scene&, GameObject& screen) { screen.SetActive(false); }},
                        {"destroyed", [](Scene& s, GameObject& screen) { s.Destroy(screen); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("the screen is ") + c.name);
    auto* screen = scene().CreateObject("Screen").AddComponent<DelayingScreen>();
    // Copied before the screen is left, since in the destroyed case the pointer must not be used
    // afterwards.
    const auto ownRan = screen->ownRan;
    const auto chronosRan = screen->chronosRan;
    screen->AskBothWays(0.3f);
    c.leave(scene(), screen->gameObject());
    host.app.RunSeconds(0.2);
    EXPECT_FALSE(*chronosRan) << "not before its time";
    host.app.RunSeconds(0.2);
    EXPECT_TRUE(*chronosRan);
    EXPECT_FALSE(*ownRan) << "the screen's own routine ended with it";
  }
}

TEST_F(Singletons, ASecondChronosRemovesItself) {
  // Brings up the first Chronos, so the one added below is the second.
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
