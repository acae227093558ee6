// The language tables: their reader, the choice from the system and the flag, the tables
// the game ships, and the whole game speaking Chinese while its analytics stay as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/AssetDirectory.h"
#include "platform/BoundedJson.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "services/LanguageTable.h"
#include "services/Texts.h"
#include "support/GameFixture.h"
#include "support/RunCommand.h"
#include "support/StageFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/UIMenu.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- reading one table

TEST(LanguageTableFile, KeepsTheTextsAndSkipsWhatIsNotOne) {
  // The JSON lists "menu.level" before "daily.day", yet the warnings are expected the other way
  // round: they come in key order, not in file order. A value of the wrong kind costs only its own
  // entry, and the table stays usable.
  const LanguageTable table =
      ParseLanguageTable(R"({"menu.play": "Play", "menu.level": 5, "daily.day": {"n": 1}, "menu.free": "Free"})", "xx.json");
  ASSERT_TRUE(table.usable);
  EXPECT_EQ(table.texts, (TextTable{{"menu.play", "Play"}, {"menu.free", "Free"}}));
  // ASSERT, because the two lines below index into the warnings and would read past the end if
  // fewer came back.
  ASSERT_EQ(table.warnings.size(), 2u);
  EXPECT_NE(table.warnings[0].find("\"daily.day\" is not a text"), std::string::npos) << table.warnings[0];
  EXPECT_NE(table.warnings[1].find("\"menu.level\" is not a text"), std::string::npos) << table.warnings[1];
}

TEST(LanguageTableFile, ANonObjectOrBrokenFileGivesNoTable) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The last case is sound JSON whose value alone fills the limit, so the nine bytes of braces,
  // key and quotes around it push the file over. The "too deep" case nests three objects; the two
  // levels in the test above cost one entry, while three cost the whole table.
  for (const Case& c : {Case{"broken", "{\"menu.play\": "}, Case{"array", "[\"Play\"]"}, Case{"text", "\"Play\""},
                        Case{"too deep", R"({"a": {"b": {"c": "x"}}})"},
                        Case{"too large", "{\"k\": \"" + std::string(kMaxLanguageFileBytes, 'x') + "\"}"}}) {
    SCOPED_TRACE(c.name);
    const LanguageTable table = ParseLanguageTable(c.text, "xx.json");
    EXPECT_FALSE(table.usable);
    EXPECT_TRUE(table.texts.empty());
    // One warning for the whole file, and no texts beside it: a rejected table never comes back
    // half filled.
    ASSERT_EQ(table.warnings.size(), 1u);
    EXPECT_NE(table.warnings[0].find("xx.json is not a language table"), std::string::npos) << table.warnings[0];
  }
}

// ---------------------------------------------------------------- the system's language

TEST(LanguageChoice, FollowsLcAllThenLcMessagesThenLang) {
  struct Case {
    LocaleVariables locale;
    const char* language;
  };
  // The first variable that is not empty decides, and its language is the part before "_", "." or
  // "@": "de_DE@euro" gives "de" although both variables after it say something else. "C" and
  // "POSIX" count as a choice too, so they give "en" and a Chinese LANG behind them is not
  // consulted. With all three empty the answer is "en".
  for (const Case& c : {
           Case{{"", "", ""}, "en"},
           Case{{"", "", "zh_CN.UTF-8"}, "zh"},
           Case{{"", "zh_TW", "en_GB.UTF-8"}, "zh"},
           Case{{"de_DE@euro", "zh_CN", "en_US"}, "de"},
           Case{{"C", "zh_CN", "zh_CN"}, "en"},
           Case{{"POSIX", "", "zh_CN"}, "en"},
           Case{{"C.UTF-8", "", "zh_CN"}, "en"},
           Case{{"", "", "zh"}, "zh"},
       }) {
    SCOPED_TRACE(c.locale.lcAll + "|" + c.locale.lcMessages + "|" + c.locale.lang);
    EXPECT_EQ(LanguageFromLocale(c.locale), c.language);
  }
}

// ---------------------------------------------------------------- the table in use

class TextsInUse : public ::testing::Test {
 protected:
  // Each test starts with an English table of two keys and no other language; a test adds or
  // removes files before it calls Use.
  TextsInUse() : folder_(test::FolderOfThisTest("lang")) {
    fs::create_directories(folder_);
    Write("en", R"({"menu.play": "Play", "menu.level": "Level {}"})");
  }
  // The stream is a temporary, so the file is flushed and closed when the statement ends and a
  // following Use reads the full text. Writing the same code again replaces the file.
  void Write(const std::string& code, const std::string& text) { std::ofstream(folder_ + "/" + code + ".json") << text; }

  std::string folder_;
  // gtest builds a new fixture for each test, so the tables one test loads are not carried into
  // the next.
  Texts texts_;
};

TEST_F(TextsInUse, AnotherLanguageIsReadOverEnglishAndItsGapsSayWhichKeyIsMissing) {
  // Only one of the two English keys is translated, so "menu.play" is the gap: it must show the
  // English text and be named in the log.
  Write("zh", R"({"menu.level": "关卡{}"})");
  log::ClearRecent();
  EXPECT_EQ(texts_.Use("zh", folder_), "zh");
  // The value goes into the "{}" of the Chinese text, not of the English one: "关卡{}" with "7"
  // gives "关卡7".
  EXPECT_EQ(texts_.Get("menu.level", "7"), "关卡7");
  EXPECT_EQ(texts_.Get("menu.play"), "Play");
  EXPECT_TRUE(log::Contains("The zh texts lack \"menu.play\""));
}

TEST_F(TextsInUse, ALanguageWithoutAUsableTableFallsBackToEnglishWithALogLine) {
  Write("de", "[1, 2]");
  // "fr" has no file and "de" has one that holds an array instead of an object. The others are not
  // codes of a table in this folder: a path, capitals, a whole locale name and nothing at all.
  // Each must end in English, with the code quoted in the log just as it was given.
  for (const std::string code : {"fr", "de", "../en", "EN", "zh_CN", ""}) {
    SCOPED_TRACE(code);
    // Cleared in every round, so the line found below was written by this round's Use.
    log::ClearRecent();
    EXPECT_EQ(texts_.Use(code, folder_), "en");
    EXPECT_EQ(texts_.language(), "en");
    EXPECT_EQ(texts_.Get("menu.play"), "Play");
    EXPECT_TRUE(log::Contains("No texts in the language '" + code + "'; the game speaks English"));
  }
}

TEST_F(TextsInUse, AMissingKeyShowsItselfAndIsLoggedOnce) {
  texts_.Use("en", folder_);
  // Cleared after Use, so only what the two Get calls log is counted.
  log::ClearRecent();
  EXPECT_EQ(texts_.Get("menu.nothing"), "menu.nothing");
  EXPECT_EQ(texts_.Get("menu.nothing"), "menu.nothing");
  int warnings = 0;
  // The comparison yields 0 or 1, so the sum is the number of matching lines. Asking twice for the
  // same key must still leave it at 1.
  for (const auto& line : log::Recent()) warnings += line.text.find("No text for \"menu.nothing\"") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(TextsInUse, WithoutEnglishTheScreensShowKeysAndTheLogSaysWhy) {
  // Takes away the table the constructor wrote. Use still answers "en", since there is no further
  // language to fall back to, and each text shows as its key.
  fs::remove(folder_ + "/en.json");
  log::ClearRecent();
  EXPECT_EQ(texts_.Use("en", folder_), "en");
  EXPECT_EQ(texts_.Get("menu.play"), "menu.play");
  EXPECT_TRUE(log::Contains("The English texts cannot be read from " + folder_));
}

// ---------------------------------------------------------------- the tables the game ships

TextTable ShippedTable(const std::string& code) {
  // Read from the source tree, so the test judges the tables as they stand in the repository. The
  // size limit is the one the parser is tested against above.
  const CappedFile file = ReadCappedFile(std::string(VELTO_SOURCE_DIR) + "/assets/lang/" + code + ".json",
                                         kMaxLanguageFileBytes);
  const LanguageTable table = ParseLanguageTable(file.text, code);
  // EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a function
  // that returns one. Warnings fail the test as well, so a shipped table may not hold even one
  // skipped entry.
  EXPECT_TRUE(table.usable && table.warnings.empty()) << code << ": " << file.problem;
  return table.texts;
}

std::size_t Slots(const std::string& text) {
  std::size_t slots = 0;
  // The search goes on two characters after each hit, so "{}{}" counts as two slots and "Level {}"
  // as one.
  for (auto at = text.find("{}"); at != std::string::npos; at = text.find("{}", at + 2)) ++slots;
  return slots;
}

TEST(ShippedLanguages, ChineseHasEveryEnglishTextWithTheSameValueSlots) {
  const TextTable english = ShippedTable("en"), chinese = ShippedTable("zh");
  for (const auto& [key, text] : english) {
    SCOPED_TRACE(key);
    // ASSERT, because at() on the next line would throw for a missing key.
    ASSERT_TRUE(chinese.contains(key));
    // Only the number of slots is compared, so a translation may move a slot within its sentence
    // but not gain or lose one.
    EXPECT_EQ(Slots(chinese.at(key)), Slots(text));
  }
  // The opposite direction: a key removed or renamed in English must not stay behind in the
  // Chinese table.
  for (const auto& [key, text] : chinese) EXPECT_TRUE(english.contains(key)) << "only in Chinese: " << key;
}

TEST(ShippedLanguages, ChineseKeepsTheGamesOwnWords) {
  const TextTable chinese = ShippedTable("zh");
  // These wordings are pinned letter for letter, so changing one in the table means changing it
  // here too.
  EXPECT_EQ(chinese.at("menu.level"), "关卡{}");
  EXPECT_EQ(chinese.at("daily.claim_reward"), "获取奖励");
  EXPECT_EQ(chinese.at("daily.next_reward"), "下次奖励:{}");
}

// The fallback face is cut to the listed letters: one missing from the list is a '?'.
TEST(ShippedLanguages, EveryChineseLetterIsInTheFallbackFacesList) {
  // If the list cannot be opened, `listed` stays empty and every letter longer than one byte is
  // reported missing, so the test fails instead of passing unnoticed.
  std::ifstream listFile(AssetDirectory() + "/fonts/Fallback.txt");
  // The extra parentheses round the first iterator keep the compiler from reading this line as a
  // function declaration.
  const std::string listed((std::istreambuf_iterator<char>(listFile)), std::istreambuf_iterator<char>());
  std::set<std::string> missing;
  for (const auto& [key, text] : ShippedTable("zh"))
    for (std::size_t i = 0; i < text.size();) {
      std::size_t length = 1;
      // Where char is signed, a UTF-8 lead byte such as 0xE5 would be negative and fail the
      // comparisons below, so it is made unsigned first.
      const auto lead = static_cast<unsigned char>(text[i]);
      // The lead byte tells how many bytes the letter has. The highest bound is tested first
      // because 0xF0 also passes the other two tests: "关" starts with 0xE5 and so takes three
      // bytes.
      if (lead >= 0xF0) length = 4; else if (lead >= 0xE0) length = 3; else if (lead >= 0xC0) length = 2;
      const std::string letter = text.substr(i, length);
      // One-byte letters are plain ASCII and are not looked up. The others are searched as whole
      // byte sequences, and the set names each missing one once however often it is used.
      if (length > 1 && listed.find(letter) == std::string::npos) missing.insert(letter);
      i += length;
    }
  EXPECT_TRUE(missing.empty()) << "not in Fallback.txt: " << [&] {
    std::string all;
    for (const auto& m : missing) all += m;
    return all;
  }();
}

// ---------------------------------------------------------------- the whole game

class ChineseGame : public test::GameTest {
 protected:
  // Built after the GameTest base and before the test body, so it is in place when BootToMenu
  // runs, and it is destroyed before the base.
  test::SpokenLanguage chinese_{"zh"};
};

TEST_F(ChineseGame, TheScreensSpeakChineseAndTheAnalyticsKeepTheirKeys) {
  BootToMenu();
  UIMenu& menu = *ui().uiMenu;
  EXPECT_EQ(menu.level->text, "关卡1");
  ASSERT_TRUE(menu.play);
  EXPECT_EQ(menu.play->gameObject().GetComponentInChildren<ui::Label>()->text, "开始");
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  // Gives the game some frames to act on the tap before the events are read.
  app().RunFrames(5);
  const auto starts = events().Named("level_start");
  ASSERT_FALSE(starts.empty());
  // The parameter's name is Chinese here as a fixed analytics key, without the slot that the
  // menu's text "关卡{}" has. The level number is its value, "1", as on the menu's label.
  EXPECT_EQ(starts.back().params[0], (std::pair<std::string, std::string>{"关卡", "1"}));
}

// The screens built from their templates and the stage built from its file speak Chinese
// too; what the analytics and the profile hold does not change with them.
TEST_F(ChineseGame, TheStageSignsTheSettingsAndTheResultScreensSpeakChinese) {
  BootToMenu();
  GameObject* arch = scene().FindObject("Arch");
  ASSERT_TRUE(arch);
  GameObject* title = test::FindDescendant(*arch, "Title");
  ASSERT_TRUE(title && title->GetComponent<TextLabel>());
  EXPECT_EQ(title->GetComponent<TextLabel>()->text, "终点");
  // A missing screen, object or label gives "no label" and the name, so the comparison fails with
  // a readable message instead of a null dereference.
  const auto textOf = [](const Ref<GameObject>& screen, const std::string& name) {
    GameObject* found = screen ? test::FindDescendant(*screen, name) : nullptr;
    const ui::Label* label = found ? found->GetComponentInChildren<ui::Label>(true) : nullptr;
    return label ? label->text : std::string("no label ") + name;
  };
  EXPECT_EQ(textOf(ui().settings, "JumpLevel"), "跳到第51关");
  EXPECT_EQ(textOf(ui().win, "Continue"), "继续");
  EXPECT_EQ(textOf(ui().lose, "Retry"), "重试");
  EXPECT_EQ(textOf(ui().leave, "Stay"), "留下");
  ASSERT_TRUE(Tap(ui().mainMenu, "Settings"));
  const auto clicks = events().Named("button_click");
  ASSERT_FALSE(clicks.empty());
  // The event must say "setting", neither the object's name "Settings" nor a Chinese text.
  EXPECT_EQ(clicks.back().params[0], (std::pair<std::string, std::string>{"button_name", "setting"}));
}

// ---------------------------------------------------------------- the game process

TEST(LanguageOfTheProcess, TheFlagOverridesTheSystemAndAnUnknownOneFallsBack) {
  struct Case {
    const char* environment;
    const char* flag;
    const char* said;
  };
  // Variables set to nothing clear whatever the test's own environment holds, so that LANG is
  // reached; where LC_ALL has a value it outranks the rest. The "--lang en" case has no language
  // line to wait for, so it looks for the ordinary start line instead.
  for (const Case& c : {
           Case{"LC_ALL= LC_MESSAGES= LANG=zh_CN.UTF-8", "", "The game speaks the language 'zh'"},
           Case{"LC_ALL=zh_CN.UTF-8 LANG=en_US.UTF-8", "", "The game speaks the language 'zh'"},
           Case{"LC_ALL=zh_CN.UTF-8", "--lang en", " starting; data in "},
           Case{"LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8", "--lang zh", "The game speaks the language 'zh'"},
           Case{"LC_ALL=fr_FR.UTF-8", "", "No texts in the language 'fr'; the game speaks English"},
           Case{"LC_ALL=C", "--lang xx", "No texts in the language 'xx'; the game speaks English"},
       }) {
    SCOPED_TRACE(std::string(c.environment) + " " + c.flag);
    const std::string data = test::FolderOfThisTest("data");
    // `env` sets the variables for this one command only. `timeout` ends a hanging game after 120
    // seconds with a status other than 0, which the check below then reports.
    const auto [status, output] = test::RunCommand("env " + std::string(c.environment) + " timeout 120 " +
                                                   VELTO_EXECUTABLE + " --headless --mute --frames 2 --data-dir " +
                                                   data + " " + c.flag);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find(c.said), std::string::npos) << output;
    // With English chosen the game announces no language. That is checked by the absence of the
    // line, which also shows that the flag beat the Chinese LC_ALL.
    if (std::string(c.flag) == "--lang en") {
      EXPECT_EQ(output.find("speaks the language"), std::string::npos) << output;
    }
  }
}

}  // namespace
}  // namespace velto
