// Screenshots of the skin shop as a player meets it from the menu: before a purchase, the
// draw lighting the locked cells, the new skin revealed and worn, and the page of the
// progress skins.
#include <gtest/gtest.h>

#include <string>

#include "display/ScreenshotFixture.h"
#include "platform/ui/Label.h"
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

namespace velto {
namespace {

using namespace test;

// The grid as a finger meets it: a sideways drag turns the page, a tap on a locked skin
// says how it is had, a tap on an owned one still puts it on; the arrows sit on the card.
class ShopGrid : public ScreenshotTest {
 protected:
  ShopGrid() : ScreenshotTest("shop-grid") {}

  void OpenShop() {
    UserData profile = UserData::Load();
    profile.usedSkin = 2;
    profile.Save();
    app().prefs().SetInt("SaveSkinBought2", 1);
    BootToMenu();
    ASSERT_TRUE(Tap(ui().mainMenu, "Shop"));
    ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::SHOP && Idle(); }, 2.0));
    app().RunSeconds(0.4);
  }
  Vec2 CentreOf(const std::string& name) {
    const PixelRect r = On(ui().shop, name);
    return {0.5f * static_cast<float>(r.x0 + r.x1), 0.5f * static_cast<float>(r.y0 + r.y1)};
  }
  // A press, a drag in steps over `by` view pixels, and the release.
  void Drag(Vec2 from, Vec2 by) {
    Input& input = app().input();
    input.PointerDown(from.x, from.y);
    app().Frame();
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
      const Vec2 at = from + by * (static_cast<float>(i) / kSteps);
      input.PointerMove(at.x, at.y);
      app().Frame();
    }
    input.PointerUp(from.x + by.x, from.y + by.y);
    app().Frame();
    app().RunSeconds(UIShop::kPageSlideSeconds + 0.2);
  }
  // A finger's tap on whatever is there: locked cells are no buttons to find.
  void TapAt(Vec2 at) {
    app().input().PointerDown(at.x, at.y);
    app().Frame();
    app().input().PointerUp(at.x, at.y);
    app().Frame();
  }
  int Page() { return ui().uiShop->page; }
};

TEST_F(ShopGrid, ASidewaysDragTurnsThePageAndAnUpwardOneDoesNot) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  OpenShop();
  const Vec2 grid = CentreOf("Pages");
  struct Step {
    const char* what;
    Vec2 by;
    int page;
  };
  const Step steps[] = {{"a short nudge", {-40.0f, 0.0f}, 0},  {"an upward drag", {-20.0f, -150.0f}, 0},
                        {"a drag to the left", {-150.0f, 0.0f}, 1}, {"left again, past the last page", {-150.0f, 0.0f}, 1},
                        {"back to the right", {150.0f, 10.0f}, 0}};
  for (const Step& step : steps) {
    Drag(grid, step.by);
    EXPECT_EQ(Page(), step.page) << step.what;
  }
  EXPECT_EQ(gm().SkinUsed(), 2) << "no drag put a skin on";
}

TEST_F(ShopGrid, ATapOnALockedSkinSaysHowItIsHad) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  OpenShop();
  EXPECT_EQ(FindShown(*ui().shop, "HowToGet"), nullptr) << "no hint before a tap";
  TapAt(CentreOf("Skin1"));
  app().RunSeconds(0.2);
  const Picture hint = Shot("shop-locked-hint.png");
  ExpectText(hint, ui().shop, "HowToGet/Text");
  EXPECT_EQ(ui().uiShop->howToGetText->text, Texts::Current().Get("shop.how_to_get_sale"));
  EXPECT_EQ(gm().SkinUsed(), 2) << "a locked skin is not put on";
  app().RunSeconds(UIShop::kHowToGetSeconds);
  EXPECT_EQ(FindShown(*ui().shop, "HowToGet"), nullptr) << "the hint goes by itself";

  Drag(CentreOf("Pages"), {-150.0f, 0.0f});
  TapAt(CentreOf("Skin7"));
  EXPECT_EQ(ui().uiShop->howToGetText->text, Texts::Current().Get("shop.how_to_get_progress"));
  EXPECT_NE(ui().uiShop->howToGetText->text, Texts::Current().Get("shop.how_to_get_sale"));
}

TEST_F(ShopGrid, AnOwnedSkinStillTakesATapAndTheArrowsSitOnTheCard) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  OpenShop();
  ASSERT_TRUE(Tap(ui().shop, "Skin0"));
  EXPECT_EQ(gm().SkinUsed(), 0);
  const PixelRect card = On(ui().shop, "Card").Inset(8);  // inside its rim
  for (const char* arrow : {"Next", "Prev"}) {
    if (std::string(arrow) == "Prev") Drag(CentreOf("Pages"), {-150.0f, 0.0f});
    const PixelRect r = On(ui().shop, arrow);
    EXPECT_TRUE(r.x0 >= card.x0 && r.x1 <= card.x1 && r.y0 >= card.y0 && r.y1 <= card.y1)
        << arrow << " at " << r << " pokes out of the card at " << card;
  }
}

}  // namespace
}  // namespace velto
