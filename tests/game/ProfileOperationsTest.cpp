// The profile's operations on a real store and disk: refusals change and save nothing,
// counts stop at the largest int, each operation is one write and leaves the stored text
// the game has always written; and a shop draw in the whole game goes through them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "app/GameSetup.h"
#include "core/Profile.h"
#include "services/CoinText.h"
#include "pilot/GamePilot.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"
#include "services/SkinOrder.h"
#include "ui/rewards/UIShop.h"

#include "support/GameFixture.h"

namespace velto::test {
namespace {

// Holds one Profile on a real preference file. Tests change the profile in memory, run an
// operation, then compare three views: the fields, the store's save count, and the file read back
// through a separate store.
class ProfileOperations : public ::testing::Test {
 protected:
  ProfileOperations() : app_(HeadlessConfig(TestDataDir("profile-ops"))) { profile.Load(); }

  PreferenceStore& prefs() { return app_.app.prefs(); }
  // Reads the raw bytes, so two results are equal only if the file is identical down to its
  // formatting.
  std::string FileText() {
    std::ifstream in(prefs().path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The record as a fresh start would read it from disk.
  UserData OnDisk() { return UserData::Read(PreferenceStore(prefs().path()).GetString(UserData::kKey)).profile; }
  // Saves directly after setting the balance, so memory and disk agree before an operation and any
  // later difference is that operation's doing.
  void Hold(int money) {
    profile.data.money = money;
    profile.data.Save();
  }

  HeadlessApp app_;
  Profile profile;
};

TEST_F(ProfileOperations, ARefusedOperationChangesAndSavesNothing) {
  struct Case {
    const char* what;
    int money;
    std::function<void(Profile&)> setUp;
    std::function<bool(Profile&)> operation;
  };
  const auto none = [](Profile&) {};
  // All cases share one profile, so what a setUp changes stays for the cases after it. The order
  // matters: once upgradeLevel is 26, the case of a letter the coins do not reach would be refused
  // for being past Z and not for its price.
  const Case cases[] = {
      {"spending more than held", 150, none, [](Profile& p) { return p.Spend(151); }},
      {"spending a negative price", 150, none, [](Profile& p) { return p.Spend(-1); }},
      {"a skin the coins do not reach", Profile::SkinPrice(0) - 1, none, [](Profile& p) { return p.BuySkin(3); }},
      {"a skin that does not exist", 1'000'000, none, [](Profile& p) { return p.BuySkin(9); }},
      {"a letter the coins do not reach", Profile::UpgradePrice(1, 0) - 1, none, [](Profile& p) { return p.UpgradeLetter(); }},
      {"a letter past Z", INT_MAX, [](Profile& p) { p.data.upgradeLevel = 26; }, [](Profile& p) { return p.UpgradeLetter(); }},
      {"a video letter past Z", 0, [](Profile& p) { p.data.upgradeLevel = 26; }, [](Profile& p) { return p.GrantLetter(); }},
      {"claiming a challenge not done", 0, none, [](Profile& p) { return p.ClaimChallenge(0); }},
      {"claiming a challenge twice", 0, [](Profile& p) { p.dQuestCompletion[2] = p.dQuestClaim[2] = true; },
       [](Profile& p) { return p.ClaimChallenge(2); }},
      {"completing a challenge twice", 0, [](Profile& p) { p.dQuestCompletion[1] = true; },
       [](Profile& p) { return p.CompleteChallenge(1); }},
      {"progress for a slot below the list", 0, none, [](Profile& p) { return p.ProgressChallenge(-1, 5); }},
      {"progress for a slot past the list", 0, none, [](Profile& p) { return p.ProgressChallenge(3, 5); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp(profile);
    Hold(c.money);
    const std::string record = profile.data.ToJson();
    // These lists are stored under keys of their own and are not part of the JSON record, so they
    // need their own snapshot.
    const auto lists = std::tuple(profile.skinBought, profile.dQuestCurrent, profile.dQuestCompletion, profile.dQuestClaim);
    const std::string file = FileText();
    // The save count catches a write that puts back the same text, which comparing the file alone
    // would miss.
    const int saves = prefs().saveCount();

    EXPECT_FALSE(c.operation(profile));
    EXPECT_EQ(profile.data.ToJson(), record);
    EXPECT_EQ(std::tuple(profile.skinBought, profile.dQuestCurrent, profile.dQuestCompletion, profile.dQuestClaim), lists);
    EXPECT_EQ(prefs().saveCount(), saves);
    EXPECT_EQ(FileText(), file);
  }
}

TEST_F(ProfileOperations, CoinsStayInsideZeroToTheLargestInt) {
  struct Case {
    int money;
    std::int64_t amount;
    int after;
  };
  const Case cases[] = {
      {INT_MAX - 10, 100, INT_MAX},          // a payout near the top stops there
      {INT_MAX, INT_MAX, INT_MAX},           // a balance at the top stays
      {0, INT64_MAX, INT_MAX},               // an amount at its own limit does not wrap
      {5, -100, 0},                          // a negative amount never goes below nothing
      {1'000, 2'500, 3'500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.money);
    Hold(c.money);
    // Pay returns the new balance after clamping: 5 with -100 would be -95 and gives 0, and 1,000
    // with 2,500 gives 3,500.
    EXPECT_EQ(profile.Pay(c.amount), c.after);
    EXPECT_EQ(OnDisk().money, c.after) << "the clamped balance is what reaches disk";
  }
}

TEST_F(ProfileOperations, APriceWithADamagedRankStopsAtTheLargestInt) {
  // The stored rank is only kept at or above 0, so any int can arrive here.
  EXPECT_EQ(Profile::UpgradePrice(1, INT_MAX), INT_MAX);
  // Here the rank itself is far below the int limit and only the computed price passes it, so the
  // clamp has to apply to the result and not just to the rank.
  EXPECT_EQ(Profile::UpgradePrice(25, 100'000'000), INT_MAX);
  EXPECT_EQ(Profile::SkinPrice(INT_MAX), INT_MAX);
  EXPECT_EQ(Profile::PrestigePrice(INT_MAX), INT_MAX);
  EXPECT_EQ(Profile::UpgradePrice(1, 0), 400) << "the everyday price is untouched";
}

TEST_F(ProfileOperations, ChallengeProgressIsClampedStoredAndTellsWhenItIsReached) {
  // Slot 0 needs 3 and goes 2, 3, 4: the first step reports false, the others true. The counter is
  // not cut off at the requirement, which is why 4 is expected below.
  profile.dQuestRequirement = {3, 1000, 1};
  const int saves = prefs().saveCount();
  EXPECT_FALSE(profile.ProgressChallenge(0, 2));
  EXPECT_TRUE(profile.ProgressChallenge(0, 1)) << "the requirement is met";
  EXPECT_TRUE(profile.ProgressChallenge(0, 1)) << "and stays met; the notice is shown once by the caller";
  profile.dQuestCurrent[1] = INT_MAX - 1;
  // INT_MAX - 1 plus INT64_MAX does not fit even in 64 bits, so the amount has to be limited
  // before it is added.
  EXPECT_TRUE(profile.ProgressChallenge(1, INT64_MAX));
  EXPECT_EQ(profile.dQuestCurrent, (std::vector<int>{4, INT_MAX, 0}));
  // The store already answers with the new counter although no save has happened; only the file
  // lags behind until the next write.
  EXPECT_EQ(prefs().GetInt("SaveDQuestCurrent0"), 4);
  EXPECT_EQ(prefs().GetInt("SaveDQuestCurrent1"), INT_MAX);
  // A step in play costs no disk write; the next write of the profile takes it along.
  EXPECT_EQ(prefs().saveCount(), saves);
  profile.Pay(1);
  EXPECT_EQ(PreferenceStore(prefs().path()).GetInt("SaveDQuestCurrent1"), INT_MAX);
}

TEST_F(ProfileOperations, OnlyAnOpenCoinsChallengeCountsCoins) {
  struct Case {
    int kind;
    bool done;
    int after;
  };
  // Kinds 0 and 1 count coins, so 10 + 60 = 70. Kinds 2 and 4 stay at 10, and so does kind 1 once
  // its challenge is completed.
  const Case cases[] = {{0, false, 70}, {1, false, 70}, {2, false, 10}, {4, false, 10}, {1, true, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    profile.dQuestID[1] = c.kind;
    profile.dQuestCompletion[1] = c.done;
    // Reset in each round, since a counting case leaves 70 behind. Slots 0 and 2 must stay at 10
    // whatever slot 1 holds.
    profile.dQuestCurrent = {10, 10, 10};
    profile.CountCoins(60);
    EXPECT_EQ(profile.dQuestCurrent, (std::vector<int>{10, c.after, 10}));
  }
}

TEST_F(ProfileOperations, EachOperationIsOneWriteOfTheTextTheGameHasAlwaysStored) {
  Hold(100'000);
  // Demands exactly one save per operation. With two, a stop between them could leave a
  // half-finished change on disk, such as coins gone without the skin; with none, the change would
  // be lost on exit.
  const auto step = [&](const char* what, const std::function<void()>& operation) {
    SCOPED_TRACE(what);
    const int saves = prefs().saveCount();
    operation();
    EXPECT_EQ(prefs().saveCount(), saves + 1);
  };
  // The steps build on one another and the record below is their sum, so changing their order or
  // adding one changes the expected text.
  step("buy a skin", [&] { EXPECT_TRUE(profile.BuySkin(4)); });
  step("upgrade the letter", [&] { EXPECT_TRUE(profile.UpgradeLetter()); });
  step("a letter for a video", [&] { EXPECT_TRUE(profile.GrantLetter()); });
  step("claim login day 7", [&] { profile.ClaimLoginDay(6, 7, PinnedNoon()); });
  step("take a rank", [&] { profile.TakePrestige(); });
  step("renew the challenges", [&] { profile.RenewChallenges({2, 0, 3}, PinnedNoon()); });

  // A new store opened on the same path, so the values come from the file and not from what the
  // running store holds in memory.
  const PreferenceStore reread(prefs().path());
  const std::string noon = UserData::FormatDateTime(PinnedNoon());
  // Compared as text, so field order and spelling count as well as values. upgradeLevel is 1
  // although two letters were gained, because taking a rank resets it, while usedSkin stays 4.
  // Both dates are the same noon because both steps were given it.
  EXPECT_EQ(reread.GetString(UserData::kKey),
            R"({"sound":true,"vibrate":true,"BGM":false,"bonusLevel":false,"upgradeTutorial":false,)"
            R"("firstTutorial":true,"firstOpen":true,"canPrestige":false,"tutorialCount":0,"upgradeLevel":1,)"
            R"("usedSkin":4,"totalSkin":1,"prestige":1,"randomSkin":-1,"level":1,"money":95600,"currentStreak":0,)"
            R"("lastClaimTime":")" + noon + R"(","lastChallengeDate":")" + noon + R"("})");
  // The default of -1 tells a missing key from a stored 0, so skins not owned must be written out
  // too. Skin 0 is owned from the start and skin 4 was bought above.
  for (int skin = 0; skin < Profile::kSkinCount; ++skin)
    EXPECT_EQ(reread.GetInt("SaveSkinBought" + std::to_string(skin), -1), skin == 0 || skin == 4 ? 1 : 0) << skin;
  EXPECT_EQ(reread.GetInt("SaveDQuestID0"), 2);
  EXPECT_EQ(reread.GetInt("SaveDQuestID2"), 3);
  for (const auto& key : Profile::StoredKeys()) EXPECT_TRUE(reread.HasKey(key)) << key;
}

// The labels' coin texts, as the screens and stage templates have always shown them.
TEST(CoinTextForms, EachFormPutsTheIconWhereTheLabelsAlwaysHadIt) {
  // Leading and Trailing keep the text they are given, sign included, while Gain adds the plus
  // itself. Icons puts spaces only between icons, so a count of 0 gives an empty text.
  const std::pair<std::string, std::string> cases[] = {
      {coin_text::Leading(0), "<sprite=19> 0"},
      {coin_text::Leading("12.34K"), "<sprite=19> 12.34K"},
      {coin_text::Trailing(400), "400 <sprite=19>"},
      {coin_text::Trailing("+2500"), "+2500 <sprite=19>"},
      {coin_text::Gain("2.7K"), "<sprite=19> +2.7K"},
      {coin_text::Icons(3), "<sprite=19> <sprite=19> <sprite=19>"},
      {coin_text::Icons(0), ""},
  };
  for (const auto& [made, shown] : cases) EXPECT_EQ(made, shown);
}

// The shop inside the whole game: the draw's purchase lands in the stored profile as the
// price rule says, and a balance that shrank during the draw is never charged below 0.
class ShopPurchase : public ::testing::Test {
 protected:
  ShopPurchase() : dataDir_(TestDataDir("shop-purchase")) {}

  void StartWith(int money) {
    {
      // The inner scope ends this app before the game opens the same directory, so the two never
      // run at once and the game boots from the saved record.
      HeadlessApp writer(HeadlessConfig(dataDir_));
      UserData stored;
      stored.firstTutorial = false;
      stored.tutorialCount = 3;
      stored.money = money;
      stored.Save();
    }
    game_.emplace(HeadlessConfig(dataDir_));
    SetUpGameScene(app());
    // Waits for the menu and for Idle, because the screen can already be current while input is
    // still blocked and the tap on Shop would not get through.
    ASSERT_TRUE(app().RunUntil([&] { return ui().booted() && ui().currState == UISTATE::MENU && Idle(); }, 10.0));
    ASSERT_TRUE(TapButton(app(), ui().mainMenu, "Shop"));
    ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::SHOP && Idle(); }, 2.0));
  }
  // Only starts the draw. The purchase is settled when the draw ends, so a test can act in between
  // and then call FinishDraw.
  void Buy() {
    ASSERT_TRUE(TapButton(app(), ui().shop, "BuySkin"));
    ASSERT_TRUE(ui().uiShop->isDrawing());
  }
  void FinishDraw() { ASSERT_TRUE(app().RunUntil([&] { return !ui().uiShop->isDrawing(); }, 8.0)); }
  PreferenceStore Stored() { return PreferenceStore(app().prefs().path()); }

  Application& app() { return game_->app; }
  UIManager& ui() { return *UIManager::Instance(); }
  GameManager& gm() { return *GameManager::Instance(); }
  // Input is blocked while the raycast object is active; if there is no such object, that counts
  // as idle.
  bool Idle() { return !(ui().raycast && ui().raycast->activeSelf()); }

  std::string dataDir_;
  std::optional<HeadlessApp> game_;
};

TEST_F(ShopPurchase, TheDrawnSkinItsPriceAndTheCountAreStoredTogether) {
  StartWith(10'000);
  // Worked out before buying, because granting the skin changes skinBought, which this lookup
  // reads.
  const int expected = SkinOrder::SkinOfPurchase(gm().skinOrder, 0, gm().skinBought);
  Buy();
  EXPECT_EQ(UserData::Read(Stored().GetString(UserData::kKey)).profile.money, 10'000) << "nothing is charged before the reveal";
  FinishDraw();
  const PreferenceStore stored = Stored();
  const UserData profile = UserData::Read(stored.GetString(UserData::kKey)).profile;
  EXPECT_EQ(profile.money, 10'000 - Profile::SkinPrice(0));
  EXPECT_EQ(profile.totalSkin, 1);
  EXPECT_EQ(profile.usedSkin, expected);
  EXPECT_EQ(stored.GetInt("SaveSkinBought" + std::to_string(expected)), 1);
  EXPECT_EQ(ui().uiShop->money->text, std::to_string(10'000 - Profile::SkinPrice(0)));
}

TEST_F(ShopPurchase, ABalanceThatFellShortDuringTheDrawIsNotCharged) {
  // Exactly the price, so the draw may start, yet any coin spent before it ends makes the purchase
  // fail.
  StartWith(Profile::SkinPrice(0));
  Buy();
  const int drawn = SkinOrder::SkinOfPurchase(gm().skinOrder, 0, gm().skinBought);
  // The shop let the draw begin on the old balance, so the charge has to check the coins again at
  // the end. Money, count, skin in use and ownership must then all stay as they were.
  gm().SetMoney(100);  // spent elsewhere while the roulette turns
  FinishDraw();
  const PreferenceStore stored = Stored();
  const UserData profile = UserData::Read(stored.GetString(UserData::kKey)).profile;
  EXPECT_EQ(profile.money, 100);
  EXPECT_EQ(profile.totalSkin, 0);
  EXPECT_EQ(profile.usedSkin, 0);
  EXPECT_EQ(stored.GetInt("SaveSkinBought" + std::to_string(drawn), 0), 0) << "no skin without its price";
  EXPECT_TRUE(Idle()) << "the shop is usable again";
}

}  // namespace
}  // namespace velto::test
