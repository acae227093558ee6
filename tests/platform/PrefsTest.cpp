// PreferenceStore: defaults, persistence across stores, recovery from a damaged file,
// and that a save killed at any instant never leaves a torn file behind.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Checksum.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "support/CoreFixtures.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;

std::string PrefsFile(const std::string& testName) { return (fs::path(TestDataDir(testName)) / "prefs.json").string(); }

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PrefsTest, AbsentKeysAndMismatchedTypesGiveTheCallersDefault) {
  PreferenceStore store("");
  store.SetInt("coins", 12);
  store.SetFloat("volume", 0.5f);
  store.SetString("name", "Ada");

  EXPECT_EQ(store.GetInt("missing", 7), 7);
  EXPECT_FLOAT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("missing", "none"), "none");
  EXPECT_FALSE(store.HasKey("missing"));

  EXPECT_FLOAT_EQ(store.GetFloat("coins", -1.0f), -1.0f);
  EXPECT_EQ(store.GetString("coins", "x"), "x");
  EXPECT_EQ(store.GetInt("volume", -1), -1);
  EXPECT_EQ(store.GetInt("name", -1), -1);

  store.DeleteKey("coins");
  EXPECT_EQ(store.GetInt("coins", 3), 3);
}

TEST(PrefsTest, SavedValuesSurviveInANewStoreAndUnsavedOnesDoNot) {
  const std::string path = PrefsFile("PrefsSurvive");
  {
    PreferenceStore store(path);
    store.SetInt("level", 42);
    store.SetInt("debt", -7);
    store.SetFloat("volume", 0.1f);
    store.SetString("label", "关卡 \"quoted\"\n");
    ASSERT_TRUE(store.Save());
    store.SetInt("level", 43);  // after the save: stays in memory only
    store.SetInt("unsaved", 1);
  }
  PreferenceStore reloaded(path);
  EXPECT_EQ(reloaded.GetInt("level"), 42);
  EXPECT_EQ(reloaded.GetInt("debt"), -7);
  EXPECT_EQ(reloaded.GetFloat("volume"), 0.1f);
  EXPECT_EQ(reloaded.GetString("label"), "关卡 \"quoted\"\n");
  EXPECT_FALSE(reloaded.HasKey("unsaved"));
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
    EXPECT_EQ(entry.path().filename(), "prefs.json") << "a temporary file was left behind";
}

TEST(PrefsTest, FloatsThatJsonCannotHoldSurviveWithoutLosingTheOtherValues) {
  const std::string path = PrefsFile("PrefsNonFinite");
  {
    PreferenceStore store(path);
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("inf", std::numeric_limits<float>::infinity());
    store.SetFloat("-inf", -std::numeric_limits<float>::infinity());
    store.SetInt("level", 99);
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore reloaded(path);
  EXPECT_EQ(reloaded.GetInt("level"), 99);
  EXPECT_TRUE(std::isnan(reloaded.GetFloat("nan")));
  EXPECT_EQ(reloaded.GetFloat("inf"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(reloaded.GetFloat("-inf"), -std::numeric_limits<float>::infinity());
  EXPECT_FALSE(fs::exists(path + ".corrupt"));
}

TEST(PrefsTest, TextThatIsNotUtf8StillSaves) {
  const std::string path = PrefsFile("PrefsBadUtf8");
  PreferenceStore store(path);
  store.SetString("raw", std::string("a\xff") + "b");
  store.SetInt("kept", 5);
  ASSERT_TRUE(store.Save());
  log::ClearRecent();
  PreferenceStore reloaded(path);
  EXPECT_EQ(reloaded.GetInt("kept"), 5);
  EXPECT_FALSE(fs::exists(path + ".corrupt"));
}

TEST(PrefsTest, SaveThatCannotWriteReturnsFalseWithALogLine) {
  const std::string dir = TestDataDir("PrefsUnwritable");
  const std::string blocker = (fs::path(dir) / "not-a-folder").string();
  WriteFile(blocker, "a file where a folder should be");
  PreferenceStore store((fs::path(blocker) / "prefs.json").string());
  store.SetInt("level", 1);
  log::ClearRecent();
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(log::Contains("could not be saved"));
}

std::string Nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

struct CorruptCase {
  std::string name;
  std::string contents;
};

class CorruptPrefsTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptPrefsTest, UnreadableFileIsCopiedAsideAndReplacedByAnEmptyStore) {
  const std::string path = PrefsFile("PrefsCorrupt" + GetParam().name);
  WriteFile(path, GetParam().contents);
  log::ClearRecent();

  PreferenceStore store(path);

  EXPECT_FALSE(store.HasKey("level"));
  ASSERT_TRUE(fs::exists(path + ".corrupt1"));
  EXPECT_EQ(ReadFile(path + ".corrupt1"), GetParam().contents);
  ASSERT_FALSE(log::Recent().empty());
  EXPECT_EQ(log::Recent().back().level, log::Level::Warning);
  EXPECT_TRUE(log::Contains(path));
  for (const auto& line : log::Recent()) EXPECT_LT(line.text.size(), 400u) << "a warning stays one short line";

  log::ClearRecent();
  EXPECT_TRUE(PreferenceStore(path).values().empty());
  EXPECT_TRUE(log::Recent().empty()) << "the damage is not met again at the next start";
  store.SetInt("level", 2);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(PreferenceStore(path).GetInt("level"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptPrefsTest,
    ::testing::Values(CorruptCase{"NotJson", "level=3; coins=9"},
                      CorruptCase{"Truncated", R"({"level":{"t":"i","v":3},"coi)"}, CorruptCase{"Empty", ""},
                      CorruptCase{"Null", "null"}, CorruptCase{"Number", "42"},
                      CorruptCase{"List", R"([{"t":"i","v":3}])"},
                      CorruptCase{"HundredThousandLevels", Nested(100000)},
                      CorruptCase{"DeepEntry", R"({"level":{"t":"i","v":)" + Nested(65) + "}}"},
                      CorruptCase{"Oversized", R"({"pad":{"t":"s","v":")" +
                                                   std::string(PreferenceStore::kMaxFileBytes, 'a') + "\"}}"}),
    CaseName());

class DamagedEntryTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(DamagedEntryTest, IsSkippedWithAWarningTheRestStaysAndTheFileIsCopiedAside) {
  const std::string path = PrefsFile("PrefsEntry" + GetParam().name);
  const std::string contents =
      R"({"bad":)" + GetParam().contents + R"(,"level":{"t":"i","v":12},"_data":{"t":"s","v":"{}"}})";
  WriteFile(path, contents);
  log::ClearRecent();

  PreferenceStore store(path);

  EXPECT_FALSE(store.HasKey("bad"));
  EXPECT_EQ(store.GetInt("level"), 12);
  EXPECT_EQ(store.GetString("_data"), "{}");
  EXPECT_EQ(ReadFile(path + ".corrupt1"), contents);
  EXPECT_TRUE(log::Contains("\"bad\""));
  for (const auto& line : log::Recent()) EXPECT_LT(line.text.size(), 400u) << "a warning stays one short line";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, DamagedEntryTest,
    ::testing::Values(CorruptCase{"Untyped", "3"}, CorruptCase{"NoValue", R"({"t":"i"})"},
                      CorruptCase{"TextForInt", R"({"t":"i","v":"three"})"},
                      CorruptCase{"NumberForText", R"({"t":"s","v":3})"},
                      CorruptCase{"WordForFloat", R"({"t":"f","v":"lots"})"},
                      CorruptCase{"FloatBeyondRange", R"({"t":"f","v":1e300})"},
                      CorruptCase{"UnknownType", R"({"t":"b","v":true})"},
                      CorruptCase{"HugeInt", R"({"t":"i","v":1e20})"},
                      CorruptCase{"HugeNegativeInt", R"({"t":"i","v":-1e300})"},
                      CorruptCase{"FractionForInt", R"({"t":"i","v":2.5})"},
                      CorruptCase{"Beyond32Bits", R"({"t":"i","v":3000000000})"},
                      CorruptCase{"Below32Bits", R"({"t":"i","v":-2147483649})"},
                      CorruptCase{"Beyond64Bits", R"({"t":"i","v":18446744073709551615})"},
                      CorruptCase{"BeyondDoubleRange", R"({"t":"i","v":1e400})"},
                      CorruptCase{"LongTextForInt", R"({"t":"i","v":")" + std::string(100000, 'x') + "\"}"}),
    CaseName());

TEST(PrefsTest, EachDamagedFileKeepsItsOwnNumberedCopy) {
  const std::string path = PrefsFile("PrefsCopiesNumbered");
  for (int i = 1; i <= 7; ++i) {
    WriteFile(path, "damaged " + std::to_string(i));
    PreferenceStore store(path);
  }
  EXPECT_FALSE(fs::exists(path + ".corrupt2"));
  EXPECT_EQ(ReadFile(path + ".corrupt3"), "damaged 3");
  EXPECT_EQ(ReadFile(path + ".corrupt7"), "damaged 7");
}

TEST(PrefsTest, AFailedSaveKeepsTheValuesAndTheNextSaveWritesThem) {
  const std::string path = PrefsFile("PrefsSaveFails");
  PreferenceStore store(path);
  store.SetInt("level", 41);
  ASSERT_TRUE(store.Save());
  // A folder where the file should go makes every save fail, as a full disk would.
  fs::remove(path);
  fs::create_directories(fs::path(path) / "blocked");
  store.SetInt("level", 42);
  log::ClearRecent();
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.lastSaveFailed());
  EXPECT_EQ(store.GetInt("level"), 42);
  EXPECT_TRUE(log::Contains("kept in memory"));
  const auto lines = log::Recent();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const log::Line& l) { return l.level == log::Level::Error; }),
            1);

  fs::remove_all(path);
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(store.lastSaveFailed());
  EXPECT_EQ(PreferenceStore(path).GetInt("level"), 42);
  EXPECT_TRUE(log::Contains("again after 2 failed saves"));
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << "a temporary file was left behind";
}

TEST(PrefsTest, IntEntriesAtTheEndsOfTheRangeAndWholeFloatsRead) {
  const std::string path = PrefsFile("PrefsIntEnds");
  WriteFile(path, R"({"max":{"t":"i","v":2147483647},"min":{"t":"i","v":-2147483648},"whole":{"t":"i","v":7.0}})");
  PreferenceStore store(path);
  EXPECT_EQ(store.GetInt("max"), 2147483647);
  EXPECT_EQ(store.GetInt("min"), -2147483647 - 1);
  EXPECT_EQ(store.GetInt("whole"), 7);
}

// ---------------------------------------------------------------- checksum and previous save

// Saves the store with `level`, as the game does at each change.
void SaveLevel(PreferenceStore& store, int level) {
  store.SetInt("level", level);
  ASSERT_TRUE(store.Save());
}

TEST(PrefsTest, AnyFlippedByteIsFoundOrChangesNoValue) {
  PreferenceStore store("");
  store.SetInt("level", 12);
  store.SetFloat("volume", 0.5f);
  store.SetString("_data", R"({"money":100})");
  const std::string saved = PreferenceStore::Serialize(store.values());
  ASSERT_TRUE(saved.starts_with(R"({"#checksum":")")) << saved;
  ASSERT_TRUE(PreferenceStore::Parse(saved).damage.empty());
  ASSERT_EQ(PreferenceStore::Parse(saved).values, store.values());
  for (std::size_t at = 0; at < saved.size(); ++at) {
    std::string damaged = saved;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
    const PreferenceStore::Parsed parsed = PreferenceStore::Parse(damaged);
    if (parsed.damage.empty()) {
      EXPECT_EQ(parsed.values, store.values()) << "byte " << at << ": " << damaged;
    }
  }
  const std::string empty = PreferenceStore::Serialize({});
  EXPECT_EQ(empty, R"({"#checksum":")" + Fnv1a64Hex("{}") + R"("})");
  EXPECT_TRUE(PreferenceStore::Parse(empty).damage.empty());
}

TEST(PrefsTest, ThePreviousFileHoldsTheSaveBeforeTheLastOne) {
  const std::string path = PrefsFile("PrefsPreviousKept");
  const std::string previous = PreferenceStore::PreviousPath(path);
  PreferenceStore store(path);
  SaveLevel(store, 1);
  EXPECT_FALSE(fs::exists(previous)) << "nothing came before the first save";
  const std::string first = ReadFile(path);
  SaveLevel(store, 2);
  EXPECT_EQ(ReadFile(previous), first);
  SaveLevel(store, 3);
  EXPECT_EQ(PreferenceStore(previous).GetInt("level"), 2);
  EXPECT_EQ(PreferenceStore(path).GetInt("level"), 3);
}

struct DamageCase {
  std::string name;
  std::function<void(std::string&)> damage;
};

class DamagedSaveTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSaveTest, FallsBackOnThePreviousSaveAndSaysWhichFileWasUsed) {
  const std::string path = PrefsFile("PrefsFallback" + GetParam().name);
  const std::string previous = PreferenceStore::PreviousPath(path);
  {
    PreferenceStore store(path);
    SaveLevel(store, 11);
    SaveLevel(store, 12);
  }
  std::string text = ReadFile(path);
  GetParam().damage(text);
  WriteFile(path, text);
  log::ClearRecent();

  PreferenceStore store(path);

  EXPECT_EQ(store.GetInt("level"), 11);
  EXPECT_TRUE(log::Contains("loaded from the previous save " + previous)) << "the log names the file used";
  EXPECT_EQ(ReadFile(path + ".corrupt1"), text);
  log::ClearRecent();
  EXPECT_EQ(PreferenceStore(path).GetInt("level"), 11) << "the damaged file was replaced at once";
  EXPECT_TRUE(log::Recent().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedSaveTest,
    ::testing::Values(DamageCase{"FlippedDigit", [](std::string& file) { file[file.rfind("12")] = '3'; }},
                      DamageCase{"FlippedBrace", [](std::string& file) { file[0] = '['; }},
                      DamageCase{"Truncated", [](std::string& file) { file.resize(file.size() / 2); }},
                      DamageCase{"Emptied", [](std::string& file) { file.clear(); }},
                      DamageCase{"Oversized",
                                 [](std::string& file) { file.insert(1, std::string(PreferenceStore::kMaxFileBytes, ' ')); }},
                      DamageCase{"Deep", [](std::string& file) { file = Nested(100000); }}),
    CaseName());

TEST(PrefsTest, WithoutAGoodPreviousSaveTheEntriesOfAMismatchedFileStay) {
  for (const bool previousDamaged : {false, true}) {
    SCOPED_TRACE(previousDamaged ? "the previous save is damaged too" : "there is no previous save");
    const std::string path = PrefsFile("PrefsMismatchOnly");
    PreferenceStore first(path);
    SaveLevel(first, 12);
    if (previousDamaged) WriteFile(PreferenceStore::PreviousPath(path), "{");
    std::string text = ReadFile(path);
    text[text.rfind("12") + 1] = '3';
    WriteFile(path, text);
    log::ClearRecent();

    PreferenceStore store(path);

    EXPECT_EQ(store.GetInt("level"), 13) << "what still reads beats an empty store";
    EXPECT_TRUE(log::Contains("does not match its checksum"));
    EXPECT_TRUE(log::Contains("that still read are kept"));
  }
}

TEST(PrefsTest, AFileWithoutAChecksumLoadsAsBeforeAndGainsOneAtTheNextSave) {
  const std::string path = PrefsFile("PrefsNoChecksum");
  WriteFile(path, R"({"level":{"t":"i","v":12},"_data":{"t":"s","v":"{}"}})");
  log::ClearRecent();
  PreferenceStore store(path);
  EXPECT_EQ(store.GetInt("level"), 12);
  EXPECT_TRUE(log::Recent().empty());
  EXPECT_FALSE(fs::exists(path + ".corrupt1"));
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(ReadFile(path).starts_with(R"({"#checksum":")"));
  EXPECT_EQ(PreferenceStore(PreferenceStore::PreviousPath(path)).GetInt("level"), 12)
      << "the file as it loaded became the previous save";
}

TEST(PrefsTest, DeletingTheFileStartsAfreshWhateverThePreviousFileHolds) {
  const std::string path = PrefsFile("PrefsDeleted");
  {
    PreferenceStore store(path);
    SaveLevel(store, 11);
    SaveLevel(store, 12);
  }
  fs::remove(path);
  PreferenceStore fresh(path);
  EXPECT_FALSE(fresh.HasKey("level"));
  SaveLevel(fresh, 1);
  EXPECT_FALSE(fs::exists(PreferenceStore::PreviousPath(path))) << "the old progress cannot come back later";
}

TEST(PrefsTest, ASaveTooLargeToReadBackIsRefusedAndTheFileOnDiskStays) {
  const std::string path = PrefsFile("PrefsTooLarge");
  PreferenceStore store(path);
  SaveLevel(store, 12);
  store.SetString("huge", std::string(PreferenceStore::kMaxFileBytes, 'a'));
  log::ClearRecent();
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.lastSaveFailed());
  EXPECT_TRUE(log::Contains("a start reads"));
  const PreferenceStore reloaded(path);
  EXPECT_EQ(reloaded.GetInt("level"), 12);
  EXPECT_FALSE(reloaded.HasKey("huge"));
  store.DeleteKey("huge");
  EXPECT_TRUE(store.Save());
}

// ---------------------------------------------------------------- atomic save

// Long filler text, so a save takes long enough to be killed halfway through.
std::string Filler() {
  std::string body;
  while (body.size() < 16000) body += "the quick brown fox jumps over the lazy dog " + std::to_string(body.size());
  return body;
}

// The value a writer stores in round `round`, save `save`, with both ends marked so any
// torn or partly written file shows.
std::string Payload(const std::string& filler, int round, int save) {
  const std::string mark = "<" + std::to_string(round) + ":" + std::to_string(save) + ">";
  return mark + filler + mark;
}

[[noreturn]] void SaveForever(const std::string& path, const std::string& filler, int round) {
  PreferenceStore store(path);
  for (int save = 0; save < 100000; ++save) {
    store.SetString("payload", Payload(filler, round, save));
    store.SetInt("save", save);
    store.SetInt("round", round);
    store.Save();
  }
  _exit(0);
}

TEST(PrefsTest, SaveKilledAtAnyInstantLeavesTheOldOrTheNewFileWhole) {
  const std::string path = PrefsFile("PrefsAtomic");
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> killAfterMicros(5000, 40000);
  const std::string filler = Filler();
  int roundsWithAFile = 0;

  for (int round = 1; round <= 30; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) SaveForever(path, filler, round);
    std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicros(rng)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    if (!fs::exists(path)) {
      EXPECT_EQ(roundsWithAFile, 0) << "round " << round << ": the saved file vanished";
      continue;
    }
    ++roundsWithAFile;
    log::ClearRecent();
    PreferenceStore store(path);
    ASSERT_FALSE(fs::exists(path + ".corrupt")) << "round " << round << ": torn file";
    const int storedRound = store.GetInt("round", -1);
    ASSERT_GE(storedRound, 1);
    ASSERT_LE(storedRound, round);
    EXPECT_EQ(store.GetString("payload"), Payload(filler, storedRound, store.GetInt("save", -1))) << "round " << round;
  }
  EXPECT_GT(roundsWithAFile, 20) << "writers rarely finished a save; the test proved little";
}

// Two games saving into one folder at once: every file a reader sees must be one whole save.
TEST(PrefsTest, TwoWritersOnOneFileNeverPublishATornFile) {
  const std::string path = PrefsFile("PrefsTwoWriters");
  const std::string filler = Filler();
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    ASSERT_GE(writers[w], 0) << "fork failed";
    if (writers[w] == 0) SaveForever(path, filler, w + 1);
  }
  int reads = 0, torn = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < end) {
    // Before the first rename there is no file to open; that is not a torn read.
    std::ifstream in(path, std::ios::binary);
    if (!in) continue;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ++reads;
    bool whole = false;
    try {
      const auto doc = nlohmann::json::parse(text);
      whole = doc.at("payload").at("v") ==
              Payload(filler, doc.at("round").at("v").get<int>(), doc.at("save").at("v").get<int>());
    } catch (const std::exception&) {
    }
    if (!whole) ++torn;
  }
  for (pid_t writer : writers) {
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
  }
  EXPECT_GT(reads, 50);
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
    if (entry.path().filename() != "prefs.json") fs::remove(entry.path());
}

}  // namespace
}  // namespace velto::test
