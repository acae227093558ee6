#pragma once
// StageDirector: picks the stage of a level (or the bonus stage), builds it under the
// stages' parent, checks that it can end a run and readies it for play.
// Rules:
//  - Levels past the last stage replay a random stage; bonus stages past the last one a
//    random bonus stage. The first bonus stage (level 3) is bonus stage 1.
//  - A stage that is missing, or that would leave the run without an end, gives way to the
//    first stage of its kind; when that fails too, StageProblem says why for the screen.
//  - The director reads nothing of the run or the profile: the caller says which level
//    and whether it is a bonus stage, and resets the run itself.
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Render.h"
#include "platform/Routine.h"

namespace velto {

class CameraMovement;
class GameObject;
class LevelController;

// Which stage a level plays: its number and whether it is the bonus stage after it.
struct StageChoice {
  int level = 1;
  bool bonus = false;
};

class StageDirector {
 public:
  // `host` runs the building and owns the scene the stages are built in.
  explicit StageDirector(Component& host) : host_(host) {}
  StageDirector(const StageDirector&) = delete;
  StageDirector& operator=(const StageDirector&) = delete;

  Ref<GameObject> objectParent;  // where stages are built; the scene root when empty
  Ref<Camera> cam;
  Ref<CameraMovement> camMove;
  Ref<GameObject> environment;  // the stage built last
  Ref<velto::LevelController> LevelController;
  int BonusLevelInt = 0;  // the bonus stage being played

  // Replaces the stage being played with the one `choice` names, over three physics steps.
  TimedRoutine LoadLevel(StageChoice choice);
  static int PickStageNumber(int level);
  static int PickBonusNumber(int level);
  void BuildStage(const std::string& path, const StageChoice& choice);
  bool TryBuildStage(const std::string& path, const StageChoice& choice);
  static bool OffersFinish(GameObject& stage, bool bonus);
  // Why no stage could be built for this level, for the screen; empty when one was.
  const std::string& StageProblem() const { return stageProblem_; }

 private:
  Component& host_;
  std::string stageProblem_;
};

}  // namespace velto
