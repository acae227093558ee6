#pragma once
// StageWatcher: plays one stage file for the people who make stages (--stage FILE, with
// --watch it follows the file). Every stage the game asks for is that file's stage, and
// when the file changes on disk it is read again and rebuilt at once, its start in front
// of the ball. The loader's warnings about the file show on screen as well as in the log.
// It sets the level to the file's place, so the game must run on a profile held in memory
// (PlaySession keeps it there for --stage): trying a stage never touches stored progress.
#include <filesystem>
#include <string>
#include <vector>

#include "content/StageData.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Render.h"

namespace velto {

class StageWatcher final : public Component {
 public:
  // Seconds between looks at the file.
  static constexpr float kPollSeconds = 0.5f;

  // Reads the file and serves it for every stage number; call before the game boots.
  // False (with the loader's reasons logged) when the file cannot be played.
  bool Serve(const std::string& path, bool follow);

  void Start() override;
  void Update() override;
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  // False when the file cannot be played; the stage served before stays then.
  bool Read();
  void StoreStagePlace() const;
  bool Changed();
  TimedRoutine Rebuild();

  std::string path_;
  bool follow_ = false;
  content::StageKind kind_ = content::StageKind::Normal;
  std::filesystem::file_time_type seen_{};
  float sinceLook_ = 0.0f;
  bool rebuilding_ = false;
  std::vector<std::string> warnings_;
  Ref<ScreenText> notes_;
};

}  // namespace velto
