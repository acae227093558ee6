#pragma once
// Stage fixtures: the game's managers with the real content, stages built by
// GameManager::LoadLevel, and a folder of stage files made by the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/LetterMaterials.h"
#include "content/StageData.h"
#include "content/StageLoader.h"
#include "services/Const.h"
#include "platform/Log.h"
#include "support/GameFixture.h"

namespace velto::test {

using content::StageData;
using content::StageKind;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// One stage file: normal stage `number`, or bonus stage `number`.
struct StageRef {
  bool bonus;
  int number;
};

inline void PrintTo(const StageRef& stage, std::ostream* out) {
  *out << (stage.bonus ? "bonus " : "stage ") << stage.number;
}

// Every stage file the game ships, the 150 normal ones first.
inline std::vector<StageRef> AllStages() {
  std::vector<StageRef> stages;
  for (int n = 1; n <= Const::TOTAL_LEVEL; ++n) stages.push_back({false, n});
  for (int k = 1; k <= Const::TOTAL_BONUS_LEVEL; ++k) stages.push_back({true, k});
  return stages;
}

// A test name for a stage: "Stage12", "Bonus3".
inline std::string StageTestName(const ::testing::TestParamInfo<StageRef>& row) {
  return (row.param.bonus ? "Bonus" : "Stage") + std::to_string(row.param.number);
}

// The managers with the real content; stages are built by GameManager::LoadLevel.
class StageContentTest : public test::ManagersTest {
 protected:
  StageContentTest() {
    content::RegisterContent(app().assets());
    gm->ballMaterials = content::LetterMaterials();
    gm->objectParent = &scene().CreateObject("Stages");
  }

  void Load(int number, bool bonus = false) {
    if (!preloaded_) {
      ASSERT_TRUE(RunToEnd(gm->Preload()));
      preloaded_ = true;
    }
    gm->SetBonusLevel(bonus);
    gm->SetLevel(bonus ? 3 + 5 * (number - 1) : number);
    ASSERT_TRUE(RunToEnd(gm->LoadLevel(false)));
    ASSERT_TRUE(gm->LevelController) << "no stage was built";
  }

  // Serves stage 1 (or bonus 1) from data made in the test.
  void LoadMade(const StageData& data) {
    const bool bonus = data.kind == StageKind::Bonus;
    const std::string path = std::string(bonus ? Const::BONUS_PATH : Const::STAGE_PATH) + "1";
    app().assets().Register(path, content::BuildStageTemplate(std::make_shared<const StageData>(data), "Made"));
    Load(1, bonus);
  }

  static StageData Flat(float length, StageKind kind = StageKind::Normal) {
    StageData data;
    data.kind = kind;
    data.length = length;
    return data;
  }

  // Bonus stage k follows level 3 + 5k (and level 3 itself for k = 1).
  void LoadStage(const StageRef& stage) { Load(stage.bonus ? stage.number + 1 : stage.number, stage.bonus); }

  LevelController& level() { return *gm->LevelController; }
  PlayerMovement& player() { return *level().playerMove; }
  Vec3 ballPosition() { return player().transform().position(); }
  void StartRun() {
    gm->IsGameplay = true;
    level().UnfreezeBall();
  }
  std::vector<MergeBall*> Balls() { return level().gameObject().GetComponentsInChildren<MergeBall>(); }

  template <typename T>
  std::vector<T*> Tagged(const std::string& tag) {
    std::vector<T*> out;
    for (auto* c : level().gameObject().GetComponentsInChildren<T>(true))
      if (c->gameObject().tag == tag) out.push_back(c);
    return out;
  }

 private:
  bool preloaded_ = false;
};

// A folder of its own per test, since tests run side by side.
inline std::string FolderOfThisTest(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = prefix + "-" + info->test_suite_name() + "-" + info->name();
  for (char& c : name)
    if (c == '/') c = '-';
  return TestDataDir(name);
}

class StageFiles : public StageContentTest {
 protected:
  StageFiles() : dir_(FolderOfThisTest("stage-files")), env_("VELTO_ASSET_DIR", dir_) {
    std::filesystem::create_directories(dir_ + "/stages");
    log::ClearRecent();
  }
  void Write(const std::string& file, const std::string& text) { std::ofstream(dir_ + "/stages/" + file) << text; }
  TemplatePtr Stage(int n) { return app().assets().Load(std::string(Const::STAGE_PATH) + std::to_string(n)); }

  std::string dir_;
  ScopedEnv env_;
};

}  // namespace velto::test
