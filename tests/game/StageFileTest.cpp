// Stage files and damaged input: what the reader keeps and what it names in a warning,
// the caps on what one stage may ask for, and the stage a level gets when its own file
// is missing, of the wrong kind, or when nothing can be built at all.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include <fmt/format.h>

#include "content/StageTheme.h"
#include "app/StageWatcher.h"
#include "platform/AssetDirectory.h"
#include "pilot/Autopilot.h"
#include "support/StageFixture.h"
#include "ui/UIMenu.h"

namespace velto {
namespace {

using content::StageData;
using content::StageKind;
using test::StageFiles;

// Each text fails at a different stage of reading: the JSON itself, the type of its root, the
// nesting depth, the required length, and the length's range. The warning has to name both the
// file and the cause.
TEST_F(StageFiles, AnUnusableFileIsNamedInAWarningAndGivesNoStage) {
  const std::pair<const char*, const char*> cases[] = {
      {"{\"length\": 100, ", "not valid JSON"},
      {"[1, 2]", "must hold a JSON object"},
      {"{\"length\": 100, \"theme\": {\"sky\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}}",
       "nests deeper than 64 levels"},
      {"{\"balls\": []}", "\"length\" is missing"},
      {"{\"length\": 5}", "length 5 is outside"},
  };
  // Each case gets a number of its own, because a stage that has been loaded once is served from
  // the cache and a reused name might not be read again.
  int n = 10;
  for (const auto& [text, why] : cases) {
    SCOPED_TRACE(text);
    log::ClearRecent();
    Write("stage" + std::to_string(n) + ".json", text);
    EXPECT_EQ(Stage(n), nullptr);
    EXPECT_TRUE(log::Contains("stage" + std::to_string(n) + ".json")) << "the warning does not name the file";
    EXPECT_TRUE(log::Contains(why));
    ++n;
  }
}

// Asking for a stage that does not exist is not an error at this level, for a plain number as well
// as for a name like "x1", so nothing may be logged.
TEST_F(StageFiles, AMissingFileGivesNoStageSilently) {
  EXPECT_EQ(Stage(99), nullptr);
  EXPECT_EQ(app().assets().Load(std::string(Const::STAGE_PATH) + "x1"), nullptr);
  EXPECT_TRUE(log::Recent().empty());
}

TEST_F(StageFiles, AFileIsReadOnceAndServedFromTheCache) {
  Write("stage3.json", R"({"length": 100})");
  TemplatePtr first = Stage(3);
  ASSERT_NE(first, nullptr);
  // The file is overwritten with text that cannot be parsed. Getting the same pointer back shows
  // that the second request did not read it.
  Write("stage3.json", "broken");
  EXPECT_EQ(Stage(3), first);
}

TEST(StageDataParse, ReadsEveryKindOfEntry) {
  const auto data = content::ParseStage(R"({
      "name": "Test", "length": 120, "player": "C",
      "balls": [{"letter": "b", "x": -2, "z": 20, "float": true}, {"letter": 4, "x": 1, "z": 30}],
      "spikes": [{"x": 1, "z": 40}],
      "water": [{"x": [4, 1], "z": [50, 60]}],
      "coins": [{"x": 0, "z": 10, "count": 3, "step": [1, 0.5, 2]}],
      "pads": [{"x": -1, "z": 70}],
      "theme": {"sky": "#102030", "floor": ["#AABBCC", "#ddeeff"]}})",
                                        StageKind::Normal, "test");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->name, "Test");
  // Letters become indexes counted from A = 0, so "C" gives 2. The balls show that a lower-case
  // "b" gives 1 and that a plain number such as 4 is taken as the index itself.
  EXPECT_EQ(data->playerLetter, 2);
  ASSERT_EQ(data->balls.size(), 2u);
  EXPECT_EQ(data->balls[0].letter, 1);
  EXPECT_TRUE(data->balls[0].floating);
  EXPECT_EQ(data->balls[1].letter, 4);
  ASSERT_EQ(data->spikes.size(), 1u);
  // The spike in the file gives no width, so this is the default.
  EXPECT_FLOAT_EQ(data->spikes[0].width, 2.5f);
  ASSERT_EQ(data->water.size(), 1u);
  // The file gives the range as [4, 1]. The reader puts the ends in order, so xMin is the smaller
  // one whichever way round they were written.
  EXPECT_FLOAT_EQ(data->water[0].xMin, 1.0f);
  EXPECT_FLOAT_EQ(data->water[0].xMax, 4.0f);
  // One row with a count of 3 becomes three coins. The last is two steps from the start: x 0 + 2 *
  // 1 = 2, y 0 + 2 * 0.5 = 1, z 10 + 2 * 2 = 14.
  ASSERT_EQ(data->coins.size(), 3u);
  EXPECT_FLOAT_EQ(data->coins[2].x, 2.0f);
  EXPECT_FLOAT_EQ(data->coins[2].y, 1.0f);
  EXPECT_FLOAT_EQ(data->coins[2].z, 14.0f);
  EXPECT_EQ(data->pads.size(), 1u);
  EXPECT_EQ(data->colors.sky, 0x102030u);
  EXPECT_EQ(data->colors.floor[1], 0xDDEEFFu);
  EXPECT_EQ(data->colors.walls[0], content::StageColors{}.walls[0]) << "a colour the theme leaves out keeps its default";
}

// One case: the list the entry belongs to, the entry's JSON, and the part of the warning it must
// cause.
struct BadEntry {
  const char* list;
  const char* entry;
  const char* warning;
};

// Every bad entry follows a good one of the same list, so it is number 2 in the warnings, which
// count from 1. A coin row is dropped whole when it runs off the stage: eight coins from z 90 at
// the default spacing of 2.5 end at 90 + 7 * 2.5 = 107.5, past the length of 100.
TEST(StageDataParse, SkipsABadEntryWithAWarningNamingIt) {
  const BadEntry cases[] = {
      {"balls", R"({"letter": "A", "x": 7, "z": 20})", "ball 2 skipped: x 7 is outside"},
      {"balls", R"({"letter": "?", "x": 0, "z": 20})", "ball 2 skipped: letter \"?\" is not A..Z"},
      {"balls", R"({"letter": 26, "x": 0, "z": 20})", "ball 2 skipped: letter 26 is not 0..25"},
      {"balls", R"({"x": 0, "z": 20})", "ball 2 skipped: \"letter\" is missing"},
      {"spikes", R"({"x": 4.5, "z": 40, "width": 3})", "spike 2 skipped: x 4.5 is outside"},
      {"water", R"({"x": [-5, 5], "z": [40, 50]})", "water 2 skipped: it leaves no dry lane"},
      {"water", R"({"x": [0, 3], "z": [40]})", "water 2 skipped: \"z\" must be [from, to]"},
      {"coins", R"({"x": 0, "z": 90, "count": 8})", "coin row 2 skipped: z 107.5 is outside"},
      {"pads", R"({"x": "left", "z": 40})", "pad 2 skipped: \"x\" is not a number"},
      // Wrong types and numbers no float holds, which once escaped the reader.
      {"balls", R"({"letter": "A", "x": 0, "z": 20, "float": "yes"})", "ball 2 skipped: \"float\" is not true or false"},
      {"balls", R"({"letter": 18446744073709551615, "x": 0, "z": 20})", "ball 2 skipped: letter 18446744073709551615 is not 0..25"},
      {"balls", R"({"letter": ["A"], "x": 0, "z": 20})", "ball 2 skipped: a letter must be"},
      {"spikes", R"({"x": 1e39, "z": 40})", "spike 2 skipped: \"x\" is out of range"},
      {"spikes", R"({"x": 0, "z": 40, "width": -1e300})", "spike 2 skipped: \"width\" is out of range"},
      {"water", R"({"x": [0, 1e300], "z": [40, 50]})", "water 2 skipped: \"x\" is out of range"},
      {"coins", R"({"x": 0, "z": 30, "count": 1e300})", "coin row 2 skipped: \"count\" is out of range"},
      {"coins", R"({"x": 0, "z": 30, "step": [0, 0, "far"]})", "coin row 2 skipped: \"step\" must be"},
      {"pads", R"([0, 40])", "pad 2 skipped: it is not an object"},
  };
  // One valid entry per list. The coin row gives no count and yields a single coin, so the number
  // of kept entries is 1 for every list.
  const std::map<std::string, std::string> good = {
      {"balls", R"({"letter": "A", "x": 0, "z": 20})"},
      {"spikes", R"({"x": 0, "z": 40})"},
      {"water", R"({"x": [2, 5], "z": [40, 50]})"},
      {"coins", R"({"x": 0, "z": 30})"},
      {"pads", R"({"x": 0, "z": 40})"},
  };
  for (const BadEntry& c : cases) {
    SCOPED_TRACE(c.entry);
    log::ClearRecent();
    const std::string json =
        std::string(R"({"length": 100, ")") + c.list + "\": [" + good.at(c.list) + ", " + c.entry + "]}";
    const auto data = content::ParseStage(json, StageKind::Normal, "bad.json");
    ASSERT_TRUE(data) << "one bad entry must not cost the stage";
    // Adding up all the lists also catches a bad entry that ends up in a list other than its own.
    const std::size_t kept = data->balls.size() + data->spikes.size() + data->water.size() + data->coins.size() +
                             data->pads.size();
    EXPECT_EQ(kept, 1u);
    EXPECT_TRUE(log::Contains("Stage bad.json: ")) << "the warning does not name the file";
    EXPECT_TRUE(log::Contains(c.warning));
  }
}


// A wrong optional member costs only itself: the stage is still returned, and the value in
// question keeps its default. The same defaults are checked for every case, so a bad member must
// not disturb the others either.
TEST(StageDataParse, ABadTopLevelMemberIsNamedAndTheStageStillPlays) {
  const std::pair<const char*, const char*> cases[] = {
      {R"("name": 5)", "\"name\" is not text"},
      {R"("player": 99999999999)", "player letter 99999999999 is not 0..25"},
      {R"("player": {"letter": "B"})", "player a letter must be"},
      {R"("balls": {"letter": "B"})", "\"balls\" is not a list"},
      {R"("theme": "night")", "\"theme\" is not an object"},
      {R"("theme": {"sky": 5})", "theme \"sky\" ignored: colour 5 is not"},
      {R"("theme": {"floor": ["#FFFFFF"]})", "theme \"floor\" ignored: must be a pair"},
      {R"("theme": {"walls": ["#FFFFFF", "#GG0000"]})", "theme \"walls\" ignored"},
  };
  for (const auto& [member, warning] : cases) {
    SCOPED_TRACE(member);
    log::ClearRecent();
    const auto data = content::ParseStage(std::string(R"({"length": 100, )") + member + "}", StageKind::Normal, "bad.json");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->playerLetter, 0);
    EXPECT_EQ(data->colors.sky, content::StageColors{}.sky);
    // In the last case the second wall colour is the unreadable one, so index 1 is where a
    // half-read value would show.
    EXPECT_EQ(data->colors.walls[1], content::StageColors{}.walls[1]);
    EXPECT_TRUE(log::Contains(warning));
  }
}

// The length has no default to fall back on, so here a bad value costs the whole file. The cases
// are too large for a float, negative and too large, text, and null.
TEST(StageDataParse, ALengthNoFloatHoldsMakesTheFileUnusable) {
  for (const char* length : {"1e39", "-1e300", "\"long\"", "null"}) {
    SCOPED_TRACE(length);
    log::ClearRecent();
    EXPECT_FALSE(content::ParseStage(std::string(R"({"length": )") + length + "}", StageKind::Normal, "bad.json"));
    EXPECT_TRUE(log::Contains("cannot be played"));
  }
}

// A file once asked for 100 000 balls and stalled the game; each list keeps its first entries.
TEST(StageDataParse, ListsAreCappedAtWhatAStagePlays) {
  std::string balls, spikes, rows;
  // The 5000 rows ask for 50 coins each, 250 000 in all, so the limit has to count coins and not
  // rows. A step of zero keeps them all at z 40, inside the stage, so no row is dropped for its
  // position.
  for (int i = 0; i < 5000; ++i) {
    balls += std::string(i ? "," : "") + R"({"letter": "A", "x": 0, "z": 20})";
    spikes += std::string(i ? "," : "") + R"({"x": 0, "z": 30})";
    rows += std::string(i ? "," : "") + R"({"x": 0, "z": 40, "count": 50, "step": [0, 0, 0]})";
  }
  log::ClearRecent();
  const auto data = content::ParseStage(R"({"length": 200, "balls": [)" + balls + R"(], "spikes": [)" + spikes +
                                            R"(], "coins": [)" + rows + "]}",
                                        StageKind::Normal, "huge.json");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->balls.size(), content::kMaxBalls);
  EXPECT_EQ(data->spikes.size(), content::kMaxSpikes);
  EXPECT_EQ(data->coins.size(), content::kMaxCoins);
  // The warning names the first entry that was dropped. Entries count from 1, so that is the limit
  // plus one.
  EXPECT_TRUE(log::Contains(fmt::format("ball {} and later skipped", content::kMaxBalls + 1)));
  EXPECT_TRUE(log::Contains("a stage holds at most"));
}

TEST_F(StageFiles, AnOversizedFileIsRefusedUnread) {
  // The name alone is as long as the limit, so the JSON around it takes the file over. The content
  // is otherwise valid, which leaves the size as the only ground for refusal.
  Write("stage4.json", R"({"length": 100, "name": ")" + std::string(content::kMaxFileBytes, 'x') + "\"}");
  EXPECT_EQ(Stage(4), nullptr);
  EXPECT_TRUE(log::Contains("stage4.json is larger than"));
}

// --- the stage a level gets ----------------------------------------------------------

// Only the first stage of each kind exists in the folder, as in a build with missing files.
class StageFallback : public StageFiles {
 protected:
  // The files are copied from the real assets beside the executable into this test's own folder,
  // so a fallback ends at a genuine stage.
  StageFallback() {
    for (const char* file : {"stage1.json", "bonus1.json"})
      std::filesystem::copy_file(AssetDirectoryBesideExecutable() + "/stages/" + file, dir_ + "/stages/" + file);
  }

  // The chest's tag tells the two kinds of stage apart, since a normal stage has none.
  bool HasChest() { return !Tagged<Collider>("Chest").empty(); }
};

// After level 13 the game asks for bonus stage 2; without it the run must still end.
TEST_F(StageFallback, AMissingBonusStageFallsBackToTheFirstBonusStageWhichCanBeWon) {
  Load(3, true);  // Level 13 in bonus mode: bonus stage 2, which is missing
  EXPECT_EQ(gm->BonusLevelInt, 2);
  EXPECT_TRUE(log::Contains("Prefabs/Stages/Bonus/Bonus2 may not be found"));
  ASSERT_TRUE(HasChest()) << "a bonus run got a stage without a chest";
  StartRun();
  // The autopilot has to carry the fallback stage to the WIN screen. A stage without a chest would
  // leave a bonus run with no way to end.
  Autopilot pilot(app());
  EXPECT_TRUE(app().RunUntil([&] {
    pilot.Update();
    return UIManager::Instance()->currState == UISTATE::WIN;
  }, 90.0)) << "the bonus run never ended";
}

// One case: the kind of run, the kind of stage put in its place, and the reason the log must give
// for refusing it.
struct WrongKind {
  const char* name;
  bool bonusRun;
  StageKind builtAs;
  const char* warning;
};

class StageOfTheWrongKind : public StageFallback, public ::testing::WithParamInterface<WrongKind> {};

TEST_P(StageOfTheWrongKind, IsRefusedAndTheFirstStageOfTheRunsKindIsPlayed) {
  const WrongKind& c = GetParam();
  const std::string path = std::string(c.bonusRun ? Const::BONUS_PATH : Const::STAGE_PATH) + "2";
  // The stage is registered directly under the path the level will ask for, so it is found without
  // a file and only its kind is wrong.
  app().assets().Register(path, content::BuildStageTemplate(std::make_shared<const StageData>(Flat(80, c.builtAs)), "Wrong"));
  Load(c.bonusRun ? 3 : 2, c.bonusRun);  // bonus stage 2 follows level 13
  EXPECT_TRUE(log::Contains(c.warning));
  EXPECT_EQ(HasChest(), c.bonusRun);
  EXPECT_EQ(level().finishHoles.size(), c.bonusRun ? 1u : 26u);
  // The finish lies at the stage's length, so the refused stage would have it at z 80. Anything
  // beyond 100 must belong to the stage that replaced it.
  EXPECT_GT(level().finish->position().z, 100.0f) << "the refused stage was kept";
  // Finding a replacement counts as success, so the player is not shown a problem.
  EXPECT_TRUE(gm->StageProblem().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, StageOfTheWrongKind,
                         ::testing::Values(WrongKind{"NormalStageInABonusRun", true, StageKind::Normal, "has no chest"},
                                           WrongKind{"BonusStageInANormalRun", false, StageKind::Bonus,
                                                     "has no finish hole for every letter"}),
                         [](const auto& row) { return std::string(row.param.name); });

// Here the folder holds no stage at all, so even the fallback to the first stage fails. Preload
// must still run to its end, leaving no level and a text that says why.
TEST_F(StageFiles, WithoutAnyPlayableStageTheGameSaysSo) {
  ASSERT_TRUE(RunToEnd(gm->Preload()));
  EXPECT_FALSE(gm->LevelController);
  EXPECT_FALSE(gm->StageProblem().empty());
  EXPECT_TRUE(log::Contains("No playable stage for Prefabs/Stages/Stage1"));
}

// The whole game with no stage files: the message reaches the screen, nothing crashes.
class GameWithoutStages : public test::GameTest {
 protected:
  GameWithoutStages() : dir_(test::FolderOfThisTest("no-stages")), env_("VELTO_ASSET_DIR", dir_) {}
  // dir_ must be declared before env_: members are initialised in the order of their declaration,
  // and env_ is given dir_'s value.
  std::string dir_;
  test::ScopedEnv env_;
};

TEST_F(GameWithoutStages, ShowsThatNoStageCouldBeBuilt) {
  Boot();
  app().RunSeconds(1.0);
  // The menu has to be active before its text is read, because this is the screen where a player
  // learns that there is nothing to play.
  ASSERT_TRUE(ui().mainMenu && ui().mainMenu->activeInHierarchy()) << "a new player gets the menu that says why";
  const UIMenu& menu = *ui().uiMenu;
  ASSERT_FALSE(gm().StageProblem().empty());
  EXPECT_EQ(menu.stageProblem->text, gm().StageProblem());
  EXPECT_TRUE(menu.stageProblem->gameObject().activeInHierarchy());
  // Tap must find nothing to press, and the check after it confirms that no run was started.
  EXPECT_FALSE(Tap(ui().mainMenu, "Play")) << "no Play without a stage";
  EXPECT_FALSE(gm().IsGameplay);
}

// The stage maker's loop: edit the file, see it rebuilt with the loader's complaints.
class WatchedStage : public test::GameTest {
 protected:
  WatchedStage() : dir_(test::FolderOfThisTest("watched")) {}
  void Write(const std::string& text) {
    std::ofstream(dir_ + "/mine.json") << text;
    // File times can be coarse; make the change visible whatever the file system.
    std::filesystem::last_write_time(dir_ + "/mine.json", std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++edits_));
  }
  std::string dir_;
  // Each write adds one more second to the file's time, so two edits in quick succession still get
  // different times.
  int edits_ = 0;
};

TEST_F(WatchedStage, IsRebuiltWhenItsFileChangesAndShowsItsWarnings) {
  Write(R"({"length": 90})");
  // The watcher is set up before the game has booted, so the very first level already comes from
  // the watched file.
  SetUpGameScene(app());
  auto* watcher = scene().CreateObject("Stage Watcher").AddComponent<StageWatcher>();
  watcher->Serve(dir_ + "/mine.json", true);
  ASSERT_TRUE(app().RunUntil([&] { return ui().booted(); }, 10.0));
  EXPECT_FLOAT_EQ(level().finish->position().z, 90.0f);
  EXPECT_TRUE(watcher->warnings().empty());

  Write(R"({"length": 140, "balls": [{"letter": "A", "x": 9, "z": 20}]})");
  // LevelController is tested first because it may be empty while the stage is being replaced.
  // Comparing floats exactly works here, since 140 has an exact float value.
  ASSERT_TRUE(app().RunUntil([&] { return gm().LevelController && level().finish->position().z == 140.0f; }, 5.0))
      << "the edit was not rebuilt";
  ASSERT_EQ(watcher->warnings().size(), 1u);
  // The entry is the first in its list, so the warning calls it ball 1. The stage is still rebuilt
  // without it.
  EXPECT_NE(watcher->warnings()[0].find("ball 1 skipped: x 9 is outside"), std::string::npos);
  app().RunFrames(2);
  auto* notes = scene().FindObject("Stage Warnings");
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->GetComponent<ScreenText>()->text, watcher->warnings()[0]) << "the warning is not on screen";

  // A broken file changes nothing on the stage that could be waited for, so the test gives the
  // watcher a fixed 1.5 seconds to notice it. The finish at 140 shows that the earlier stage is
  // still there, and the warnings show that the edit was seen.
  Write("{broken");
  app().RunSeconds(1.5);
  ASSERT_TRUE(gm().LevelController) << "a broken edit must keep the last good stage";
  EXPECT_FLOAT_EQ(level().finish->position().z, 140.0f);
  EXPECT_FALSE(watcher->warnings().empty());
}

}  // namespace
}  // namespace velto
