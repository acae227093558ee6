// The skin shop: the free progress skin, buying with the draw, wearing a skin, the free
// coins by video, and the faults around them.
#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/Prefs.h"
#include "ui/rewards/UIShop.h"

#include "support/RewardScreensFixture.h"

namespace velto::test {
namespace {

class ShopTest : public RewardScreensTest {
 protected:
  ShopTest() {
    gm->skinBought[0] = true;
    GameObject& root = scene().CreateObject("Shop");
    shop = root.AddComponent<UIShop>();
    UIManager::Instance()->uiShop = shop;
  }

  // What a restart reads back from the store.
  UserData StoredProfile() { return UserData::Load(); }
  bool StoredOwned(int skin) { return app().prefs().GetInt(fmt::format("SaveSkinBought{}", skin), 0) == 1; }

  UIShop* shop = nullptr;
};

TEST_F(ShopTest, TheFreeSkinIsUnlockedStoredAndWorn) {
  gm->SetRandomSkin(7);
  shop->GetFreeSkin();
  EXPECT_TRUE(gm->skinBought[7]);
  EXPECT_EQ(gm->SkinUsed(), 7);
  EXPECT_EQ(gm->TotalSkin(), 0) << "a progress skin is no purchase";
  EXPECT_TRUE(StoredOwned(7));
  EXPECT_EQ(StoredProfile().usedSkin, 7);
}

TEST_F(ShopTest, AFreeSkinTargetOutOfRangeBecomesAProgressSkin) {
  struct Case {
    int stored;
    int given;
  };
  for (const Case c : {Case{-1, 6}, Case{2, 6}, Case{42, 8}}) {
    log::ClearRecent();
    gm->SetRandomSkin(c.stored);
    shop->GetFreeSkin();
    EXPECT_EQ(gm->SkinUsed(), c.given) << c.stored;
    EXPECT_TRUE(gm->skinBought[static_cast<std::size_t>(c.given)]);
    EXPECT_TRUE(log::Contains("is no progress skin")) << c.stored;
  }
  EXPECT_FALSE(gm->skinBought[2]) << "no shop skin given away";
  EXPECT_EQ(gm->TotalSkin(), 0);
}

}  // namespace
}  // namespace velto::test
