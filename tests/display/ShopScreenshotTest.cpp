// Screenshots of the skin shop as a player meets it from the menu: before a purchase, the
// draw lighting the locked cells, the new skin revealed and worn, and the page of the
// progress skins.
#include <gtest/gtest.h>

#include <string>

#include "display/ScreenshotFixture.h"
#include "ui/rewards/UIShop.h"

namespace velto {
namespace {

using namespace test;

class ShopShots : public ScreenshotTest {
 protected:
  ShopShots() : ScreenshotTest("shop-screenshots") {}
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
  const Picture before = Shot("shop.png");
  ExpectColour(before, ui().shop, "BuySkin", ButtonGreen, 0.4);
  ExpectColour(before, ui().shop, "FreeCoins", ButtonOrange, 0.4);
  ExpectText(before, ui().shop, "BuySkin/Price");
  ExpectText(before, ui().shop, "Title", 0.1);

  ASSERT_TRUE(Tap(ui().shop, "BuySkin"));
  app().RunSeconds(1.6);
  ASSERT_TRUE(ui().uiShop->isDrawing());
  const Picture drawing = Shot("shop-roulette.png");
  ExpectText(drawing, ui().shop, "Purchasing");

  ASSERT_TRUE(app().RunUntil([&] { return !ui().uiShop->isDrawing(); }, 6.0));
  app().RunSeconds(0.4);
  ASSERT_EQ(gm().SkinUsed(), 5) << "the second skin of the default order";
  const Picture after = Shot("shop-new-skin.png");
  ExpectColour(after, ui().shop, "NotEnoughMoney", Grey, 0.4);  // 9000 less 6000 buys no third

  ASSERT_TRUE(Tap(ui().shop, "Next"));
  app().RunSeconds(0.7);
  const Picture progress = Shot("shop-progress-skins.png");
  ExpectText(progress, ui().shop, "ProgressHint");
}

}  // namespace
}  // namespace velto
