// Screenshots of the skin shop as a player meets it from the menu: before a purchase, the
// draw lighting the locked cells, the new skin revealed and worn, and the page of the
// progress skins.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/GameFixture.h"
#include "ui/rewards/UIShop.h"

namespace velto {
namespace {

class ShopShots : public test::GameTest {
 protected:
  ShopShots() : GameTest(Config()) {}

  static AppConfig Config() {
    AppConfig config = test::HeadlessConfig(test::TestDataDir("shop-screenshots"));
    config.headless = false;
    config.simulatedClock = true;
    return config;
  }

  void Shot(const std::string& name) {
    const auto path = std::filesystem::path(VELTO_TEST_OUTPUT_DIR) / "screenshots" / name;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(app().renderer().SaveScreenshot(path.string())) << path;
    EXPECT_GT(std::filesystem::file_size(path), 10000u) << "a screen is not a flat picture";
  }
};

TEST_F(ShopShots, BeforeDuringAndAfterAPick) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  UserData profile = UserData::Load();
  profile.money = 9000;
  profile.totalSkin = 1;
  profile.usedSkin = 2;
  profile.Save();
  app().prefs().SetInt("SaveSkinBought2", 1);
  BootToMenu();
  ASSERT_TRUE(Tap(ui().mainMenu, "Shop"));
  app().RunSeconds(0.8);
  Shot("shop.png");

  ASSERT_TRUE(Tap(ui().shop, "BuySkin"));
  app().RunSeconds(1.6);
  ASSERT_TRUE(ui().uiShop->isDrawing());
  Shot("shop-roulette.png");

  ASSERT_TRUE(app().RunUntil([&] { return !ui().uiShop->isDrawing(); }, 6.0));
  app().RunSeconds(0.4);
  ASSERT_EQ(gm().SkinUsed(), 5) << "the second skin of the default order";
  Shot("shop-new-skin.png");

  ASSERT_TRUE(Tap(ui().shop, "Next"));
  app().RunSeconds(0.7);
  Shot("shop-progress-skins.png");
}

}  // namespace
}  // namespace velto
