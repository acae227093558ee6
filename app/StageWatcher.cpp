/*
 * Serves one stage file under every stage name and reloads it while the game runs. Serve does the
 * first read and stores the matching level in the profile; after that Update polls the file's time
 * and starts Rebuild, which reads again and has the GameManager load the level. Read is shared by
 * both paths and refreshes seen_ and warnings_ even when it fails.
 */
#include "app/StageWatcher.h"

#include "content/StageLoader.h"
#include "core/GameManager.h"
#include "core/UserData.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "services/Const.h"
#include "ui/UIManager.h"

namespace velto {

namespace fs = std::filesystem;

bool StageWatcher::Serve(const std::string& path, bool follow) {
  path_ = path;
  follow_ = follow;
  // Only a name that starts with "bonus" counts: bonus2.json is a bonus stage, mybonus.json a
  // normal one.
  kind_ = fs::path(path).filename().string().rfind("bonus", 0) == 0 ? content::StageKind::Bonus : content::StageKind::Normal;
  if (!Read()) {
    log::Error("Stage " + path_ + " cannot be played; fix the file and start again");
    return false;
  }
  log::Info("Playing the stage " + path_ + (follow_ ? ", rebuilt whenever the file changes" : ""));
  StoreStagePlace();
  return true;
}

// A normal file is played as level 1, a bonus file as the bonus stage after level 3.
void StageWatcher::StoreStagePlace() const {
  UserData profile = UserData::Load();
  profile.level = kind_ == content::StageKind::Bonus ? 3 : 1;
  profile.bonusLevel = kind_ == content::StageKind::Bonus;
  profile.Save();
}

bool StageWatcher::Read() {
  std::error_code error;
  // Taken before the file is read, so a save that lands during the read shows a different time at
  // the next look.
  seen_ = fs::last_write_time(path_, error);
  // Emptied first, so the warnings gathered below come from this load alone.
  log::ClearRecent();
  auto data = content::LoadStageFile(path_, kind_);
  warnings_.clear();
  for (const log::Line& line : log::Recent())
    if (line.level >= log::Level::Warning) warnings_.push_back(line.text);
  if (!data) {
    if (warnings_.empty()) warnings_.push_back("Stage " + path_ + " cannot be read");
    return false;
  }
  auto tpl = content::BuildStageTemplate(std::make_shared<const content::StageData>(std::move(*data)), "Watched");
  // Whatever number the game asks for after a run, it gets this stage.
  auto& assets = Application::Current().assets();
  for (int n = 1; n <= Const::TOTAL_LEVEL; ++n) assets.Register(Const::STAGE_PATH + std::to_string(n), tpl);
  for (int k = 1; k <= Const::TOTAL_BONUS_LEVEL; ++k) assets.Register(Const::BONUS_PATH + std::to_string(k), tpl);
  return true;
}

void StageWatcher::Start() {
  notes_ = scene().CreateObject("Stage Warnings", &transform()).AddComponent<ScreenText>();
  notes_->position = {12.0f, 90.0f};
  notes_->pixelHeight = 18.0f;
  notes_->color = Color::FromHex(0xFFE082);
  notes_->panelColor = Color{0.1f, 0.05f, 0.05f, 0.6f};
}

bool StageWatcher::Changed() {
  std::error_code error;
  const auto written = fs::last_write_time(path_, error);
  // A failed look, as when an editor is replacing the file, is no change. Any different time
  // counts, so putting back an older copy triggers a rebuild too.
  return !error && written != seen_;
}

void StageWatcher::Update() {
  std::string text;
  for (const std::string& w : warnings_) text += (text.empty() ? "" : "\n") + w;
  if (notes_) notes_->text = text;
  sinceLook_ += Application::Current().time().unscaledDeltaTime();
  if (!follow_ || rebuilding_ || sinceLook_ < kPollSeconds) return;
  // Reset even if the boot is not done yet; seen_ stays as it was, so the change is found again
  // half a second later.
  sinceLook_ = 0.0f;
  // The screens' boot builds the first stage; a rebuild waits until it has.
  if (Changed() && UIManager::Instance()->booted()) StartRoutine(Rebuild());
}

TimedRoutine StageWatcher::Rebuild() {
  rebuilding_ = true;
  // After a failed read the level is still loaded, from the templates registered before. The
  // broken file is not tried again until its time changes.
  if (!Read()) log::Warning("Stage " + path_ + " is kept as it was until the file can be played");
  auto* gm = GameManager::Instance();
  gm->SetBonusLevel(kind_ == content::StageKind::Bonus);
  gm->SetLevel(kind_ == content::StageKind::Bonus ? 3 : 1);
  co_await gm->LoadLevel(false);
  // Cleared only once LoadLevel has finished, which can take several frames; until then Update
  // starts no second rebuild.
  rebuilding_ = false;
}

}  // namespace velto
