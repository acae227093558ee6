/*
 * Replaces the stage being played and makes sure the new one can end a run. LoadLevel drops the
 * old stage, picks a number and hands the path to BuildStage, which tries it and then the first
 * stage of the same kind. A candidate becomes environment only after OffersFinish accepts it, and
 * LoadLevel then takes the level controller from there. The waits for physics steps separate
 * removal, building and setup.
 */
#include "core/StageDirector.h"

#include <algorithm>

#include "gameplay/CameraMovement.h"
#include "gameplay/LevelController.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "services/AudioManager.h"
#include "services/Const.h"
#include "services/MDL.h"
#include "services/Texts.h"

namespace velto {

// Each call past the last stage rolls anew, so loading the same level twice can give two different
// stages.
int StageDirector::PickStageNumber(int level) {
  return level > Const::TOTAL_LEVEL ? Random::Range(1, Const::TOTAL_LEVEL) : level;
}

int StageDirector::PickBonusNumber(int level) {
  // Integer division gives every fifth level the next bonus stage: level 8 gives 1 and level 13
  // gives 2. Level 3 gives 0, which is why it is set to 1 below.
  int k = (level - 3) / 5;
  if (k > Const::TOTAL_BONUS_LEVEL) k = Random::Range(1, Const::TOTAL_BONUS_LEVEL);
  if (level == 3) k = 1;
  return k;
}

void StageDirector::BuildStage(const std::string& path, const StageChoice& choice) {
  stageProblem_.clear();
  const std::string fallback = std::string(choice.bonus ? Const::BONUS_PATH : Const::STAGE_PATH) + "1";
  // The path comparison keeps a failed first stage from being built a second time.
  if (TryBuildStage(path, choice) || (path != fallback && TryBuildStage(fallback, choice))) return;
  stageProblem_ = PlayerText("menu.stage_problem");
  log::Error("No playable stage for " + path + ": neither it nor " + fallback + " can be built");
}

bool StageDirector::TryBuildStage(const std::string& path, const StageChoice& choice) {
  TemplatePtr stage = Application::Current().assets().Load(path);
  if (!stage) {
    MDL::LogWarning("This Path: " + path + " may not be found, therefore return null");
    return false;
  }
  Scene& scene = host_.scene();
  Transform* parent = objectParent ? &objectParent->transform() : nullptr;
  GameObject& built = scene.Instantiate(*stage, parent);
  if (OffersFinish(built, choice.bonus)) {
    environment = &built;
    log::Info("Stage " + path + " built for level " + std::to_string(choice.level));
    return true;
  }
  MDL::LogWarning("Stage " + path + (choice.bonus ? " has no chest" : " has no finish hole for every letter") +
                  " and cannot end a run; it is not played");
  // Switched off first, because a destroyed object can live on until the end of the frame.
  built.SetActive(false);
  scene.Destroy(built);
  return false;
}

// A normal run ends in the hole of the ball's letter, which can be any letter by the
// finish; a bonus run ends at the chest.
bool StageDirector::OffersFinish(GameObject& stage, bool bonus) {
  // The class needs its namespace here, since the member of the same name hides it.
  auto* level = stage.GetComponent<velto::LevelController>();
  if (!level || !level->finish) return false;
  auto tagged = [](GameObject& root, const char* tag) {
    const auto colliders = root.GetComponentsInChildren<Collider>(true);
    return std::any_of(colliders.begin(), colliders.end(), [&](Collider* c) { return c->gameObject().tag == tag; });
  };
  if (!tagged(stage, "Finish")) return false;
  if (bonus) return tagged(stage, "Chest");
  // The count is tested separately because all_of accepts an empty or short list.
  if (level->finishHoles.size() < static_cast<std::size_t>(velto::LevelController::kHoleCount)) return false;
  return std::all_of(level->finishHoles.begin(), level->finishHoles.end(),
                     [&](const Ref<Transform>& hole) { return hole && tagged(hole->gameObject(), "Hole"); });
}

// The choice is taken by value, as a reference could dangle once the coroutine is suspended.
TimedRoutine StageDirector::LoadLevel(StageChoice choice) {
  Scene& scene = host_.scene();
  if (LevelController) scene.Destroy(LevelController->gameObject());
  const int stage = PickStageNumber(choice.level);
  if (camMove) camMove->ResetCamera();
  AudioManager::Instance()->pitch = 1.0f;
  co_await WaitForPhysicsStep{};

  if (environment) scene.Destroy(*environment);
  MDL::Log(std::string(Const::STAGE_PATH) + std::to_string(stage));
  if (!choice.bonus) {
    BuildStage(std::string(Const::STAGE_PATH) + std::to_string(stage), choice);
  } else {
    BonusLevelInt = PickBonusNumber(choice.level);
    BuildStage(std::string(Const::BONUS_PATH) + std::to_string(BonusLevelInt), choice);
  }
  co_await WaitForPhysicsStep{};

  if (environment) LevelController = environment->GetComponent<velto::LevelController>();
  if (LevelController) LevelController->Init();
  scene.physics().SetGravity({0.0f, -20.0f, 0.0f});
  if (cam) {
    // Running tweens on the camera and its transform are ended first; one still zooming would
    // overwrite the field of view set below.
    DOKill(*cam);
    DOKill(cam->transform());
    cam->fieldOfView = 60.0f;
  }
  co_await WaitForPhysicsStep{};
}

}  // namespace velto
