// The tuning record: the remote loader writes it without reaching into the rules, the game
// manager's tuning names read and write the same record, and each scene starts afresh.
#include <gtest/gtest.h>

#include <memory>

#include "core/GameManager.h"
#include "services/FirebaseInit.h"
#include "services/Tuning.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

TEST(TuningTest, TheRemoteDefaultsLandInTheRecordWithoutSummoningAGameManager) {
  test::HeadlessApp host;
  Tuning::Current().baseReward = 7;
  Tuning::Current().skinOrder.clear();
  host.scene().CreateObject("Remote Config").AddComponent<FirebaseInit>()->ApplyRegisteredDefaults();
  EXPECT_EQ(Tuning::Current().baseReward, 100);
  EXPECT_EQ(Tuning::Current().skinOrder, "136254");
  EXPECT_EQ(host.scene().Count<GameManager>(true), 0) << "the loader looked a game manager up and so created one";
}

TEST(TuningTest, TheGameManagersNamesAreTheRecordAndANewSceneStartsFromTheInitialValues) {
  {
    test::HeadlessApp first;
    auto* gm = first.scene().CreateObject("Managers").AddComponent<GameManager>();
    gm->baseReward = 300;
    gm->skinOrder = "154326";
    Tuning::Current().cameraType = 2;
    EXPECT_EQ(Tuning::Current().baseReward, 300);
    EXPECT_EQ(Tuning::Current().skinOrder, "154326");
    EXPECT_EQ(gm->cameraType, 2);
  }
  test::HeadlessApp second;
  auto* gm = second.scene().CreateObject("Managers").AddComponent<GameManager>();
  EXPECT_EQ(gm->baseReward, 100) << "a value of the last scene leaked into this one";
  EXPECT_EQ(gm->skinOrder, "136254");
  EXPECT_EQ(gm->cameraType, 0);
  EXPECT_EQ(&gm->tuning, &Tuning::Current());
}

}  // namespace
}  // namespace velto
