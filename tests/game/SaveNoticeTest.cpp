// A data folder the game cannot write: the game plays on with the progress in memory, and
// the menu tells the player that it cannot be saved and why, from the start or from the
// moment a save fails, also while the menu is already open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ui/Label.h"
#include "support/GameFixture.h"
#include "support/StageFixture.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

class SaveNoticeTest : public test::GameTest {
 protected:
  explicit SaveNoticeTest(const std::string& dataDir) : GameTest(test::HeadlessConfig(dataDir)) {}

  GameObject* Notice() { return scene().FindObject("SaveFailed", true); }
  bool NoticeShown() { return Notice() && Notice()->activeInHierarchy(); }
  std::string NoticeText() {
    std::string text;
    for (const ui::Label* label : Notice()->GetComponentsInChildren<ui::Label>(true)) text += label->text + "\n";
    return text;
  }
};

// As root no permission stops a write, so the folder is made impossible instead: its
// parent is a regular file.
std::string FolderUnderAFile() {
  const std::string root = test::FolderOfThisTest("save-notice");
  std::ofstream(root + "/occupied") << "a file where the data folder's parent should be";
  return root + "/occupied/data";
}

class UnwritableFromTheStart : public SaveNoticeTest {
 protected:
  UnwritableFromTheStart() : SaveNoticeTest(FolderUnderAFile()) {}
};

TEST_F(UnwritableFromTheStart, TheMenuSaysProgressCannotBeSavedAndWhyAndTheGamePlaysOn) {
  BootToMenu();
  ASSERT_TRUE(app().prefs().lastSaveFailed());
  ASSERT_TRUE(NoticeShown()) << "the player is not told";
  EXPECT_NE(NoticeText().find("cannot be saved"), std::string::npos) << NoticeText();
  EXPECT_NE(NoticeText().find("Not a directory"), std::string::npos) << "the notice does not say why:\n" << NoticeText();
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  EXPECT_TRUE(app().RunUntil([&] { return gm().IsGameplay; }, 5.0)) << "the game did not play on";
}

class BecomesUnwritable : public SaveNoticeTest {
 protected:
  BecomesUnwritable() : SaveNoticeTest(test::FolderOfThisTest("save-notice")) {}
  // A folder where the profile file goes: every later save fails to replace it.
  void BlockTheProfileFile() {
    const fs::path file = app().prefs().path();
    fs::remove(file);
    fs::create_directories(file / "blocked");
  }
};

TEST_F(BecomesUnwritable, ASaveThatFailsWhileTheMenuIsOpenShowsTheNoticeAtOnce) {
  UserData rich = UserData::Load();
  rich.money = 1000000;
  rich.Save();
  BootToMenu();
  ASSERT_FALSE(NoticeShown());
  BlockTheProfileFile();
  const int letters = gm().UpgradeLevel();
  ASSERT_TRUE(Tap(ui().mainMenu, "Upgrade"));
  ASSERT_EQ(gm().UpgradeLevel(), letters + 1) << "the upgrade is kept in memory";
  app().RunFrames(2);
  EXPECT_TRUE(NoticeShown()) << "the open menu does not show the failed save";
  EXPECT_NE(NoticeText().find("Is a directory"), std::string::npos) << "the notice does not say why:\n" << NoticeText();

  // Any save counts, not only those of the menu's own buttons, which refresh it.
  fs::remove_all(app().prefs().path());
  gm().SetMoney(gm().Money() + 1);
  app().RunFrames(2);
  ASSERT_FALSE(NoticeShown()) << "the notice stays after a save that worked";
  BlockTheProfileFile();
  gm().SetMoney(gm().Money() + 1);
  app().RunFrames(2);
  EXPECT_TRUE(NoticeShown()) << "the open menu does not show a save that failed behind it";

  fs::remove_all(app().prefs().path());
  ASSERT_TRUE(Tap(ui().mainMenu, "Upgrade"));
  app().RunFrames(2);
  EXPECT_FALSE(NoticeShown()) << "the notice stays after a save that worked";
  EXPECT_EQ(UserData::Read(PreferenceStore(app().prefs().path()).GetString(UserData::kKey)).profile.upgradeLevel,
            letters + 2);
}

}  // namespace
}  // namespace velto
