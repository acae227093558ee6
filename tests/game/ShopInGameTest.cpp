// The shop inside the whole game: opened from the menu, the stage's ball changes at once
// when a skin is worn and still wears it after a restart; the back key leaves the shop,
// but not while the draw runs.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/GameSetup.h"
#include "gameplay/CameraMovement.h"
#include "platform/ui/UIBuilders.h"
#include "platform/ui/UISystem.h"
#include "ui/UIMenu.h"
#include "ui/rewards/UIShop.h"

#include "support/GameFixture.h"

namespace velto::test {
namespace {

// Boots the complete game headless, once or twice per test, on a folder that StoreProfile has
// filled beforehand. Start returns once the menu is up and takes taps, and the accessors reach
// into the running game, so they may be used only after it. Taps enter as pointer presses at
// screen positions and pass through the real UI, while the checks read the stage and screen
// objects directly. The folder is all that one Start hands to the next.
class ShopInGame : public ::testing::Test {
 protected:
  // A folder per test: ctest runs them side by side.
  ShopInGame()
      : dataDir_(TestDataDir(std::string("shop-") + ::testing::UnitTest::GetInstance()->current_test_info()->name())) {}

  // Starts the game on the stored profile and waits for the menu.
  void Start() {
    // A second call is the restart: the running game is destroyed before the next one is built on
    // the same folder, so pointers taken from the old game must not be kept across it.
    game_.reset();
    game_.emplace(HeadlessConfig(dataDir_));
    SetUpGameScene(app());
    ASSERT_TRUE(app().RunUntil([&] { return ui().booted() && ui().currState == UISTATE::MENU && Idle(); }, 10.0));
  }
  void StoreProfile(int money, std::initializer_list<int> owned) {
    // A short-lived application opens the folder so that the profile and the prefs are written
    // where Start will read them; it is gone when the method returns. Ownership is one prefs key
    // per skin, so owned = {4} writes SaveSkinBought4 = 1.
    HeadlessApp writer(HeadlessConfig(dataDir_));
    UserData profile = UserData::Load();
    profile.firstTutorial = false;
    profile.tutorialCount = 3;
    profile.money = money;
    profile.Save();
    for (int skin : owned) writer.app.prefs().SetInt("SaveSkinBought" + std::to_string(skin), 1);
    writer.app.prefs().Save();
  }

  Application& app() { return game_->app; }
  UIManager& ui() { return *UIManager::Instance(); }
  GameManager& gm() { return *GameManager::Instance(); }
  UIShop& shop() { return *ui().uiShop; }
  // The raycast object is the input blocker; a UI that has none counts as idle.
  bool Idle() { return !(ui().raycast && ui().raycast->activeSelf()); }

  void TapAt(ui::RectTransform& rect) {
    const Vec2 at = app().ui().ViewCenterOf(rect);
    app().input().PointerDown(at.x, at.y);
    app().Frame();
    app().input().PointerUp(at.x, at.y);
    app().Frame();
  }
  void TapButton(const Ref<GameObject>& screen, const std::string& name) {
    const auto centre = GamePilot::ButtonCentre(*screen, name);
    ASSERT_TRUE(centre) << name;
    app().input().PointerDown(centre->x, centre->y);
    app().Frame();
    app().input().PointerUp(centre->x, centre->y);
    app().Frame();
  }
  void OpenShop() {
    TapButton(ui().mainMenu, "Shop");
    ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::SHOP && Idle(); }, 2.0));
  }
  // The look the player's ball shows (its one active skin slot).
  std::string PlayerLook() {
    for (const auto& slot : gm().LevelController->playerMove->mergeBall->skins)
      if (slot && slot->activeSelf()) return slot->name;
    return "none";
  }

  std::string dataDir_;
  std::optional<HeadlessApp> game_;
};

TEST_F(ShopInGame, AWornSkinDressesTheStageBallAtOnceAndAfterARestart) {
  // Skin 4 is owned but not stored as worn, so the ball must still start as Skin0.
  StoreProfile(100, {4});
  Start();
  ASSERT_TRUE(ui().uiShop) << "the boot builds the shop";
  EXPECT_EQ(PlayerLook(), "Skin0");
  OpenShop();
  EXPECT_TRUE(ui().shop->activeSelf());
  EXPECT_FALSE(ui().mainMenu->activeSelf());
  EXPECT_TRUE(gm().camMove->isShop) << "the camera turns to the shop view";
  TapAt(*ui::RectOf(*shop().skin[4]));
  EXPECT_EQ(gm().SkinUsed(), 4);
  EXPECT_EQ(PlayerLook(), "Skin4") << "the ball changes while the shop is open";
  for (auto* ball : gm().LevelController->gameObject().GetComponentsInChildren<MergeBall>())
    EXPECT_TRUE(ball->skins[4]->activeSelf()) << "every ball of the stage wears it";

  Start();
  EXPECT_EQ(gm().SkinUsed(), 4);
  EXPECT_EQ(PlayerLook(), "Skin4");
  EXPECT_TRUE(shop().skinBtn[4]->isOn()) << "the shop opens on the worn skin";
  EXPECT_FALSE(shop().skinButton[4]->locked->activeSelf());
  EXPECT_TRUE(shop().skinButton[5]->locked->activeSelf());
}

TEST_F(ShopInGame, TheBackKeyLeavesTheShopButNotDuringTheDraw) {
  StoreProfile(5000, {});
  Start();
  OpenShop();
  TapButton(ui().shop, "BuySkin");
  ASSERT_TRUE(shop().isDrawing());
  app().input().BackKey();
  // One second is well inside the draw, which lasts over four, so a back press that got through
  // would show here.
  app().RunSeconds(1.0);
  EXPECT_EQ(ui().currState, UISTATE::SHOP) << "the draw holds the blocker";
  ASSERT_TRUE(app().RunUntil([&] { return !shop().isDrawing(); }, 6.0));
  // The first skin costs 4000, so 5000 - 4000 = 1000 remains, short of the next price of 6000.
  EXPECT_EQ(gm().Money(), 1000);
  EXPECT_EQ(PlayerLook(), "Skin2");
  app().input().BackKey();
  app().Frame();
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::MENU && Idle(); }, 2.0));
  EXPECT_FALSE(ui().shop->activeSelf());
  EXPECT_TRUE(ui().mainMenu->activeSelf());
  EXPECT_FALSE(gm().camMove->isShop);
  EXPECT_FALSE(ui().uiMenu->notifShop->activeSelf()) << "6000 is out of reach";
}

}  // namespace
}  // namespace velto::test
