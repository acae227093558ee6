#include "core/GameSetup.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "core/GameManager.h"
#include "gameplay/CameraMovement.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/ui/UIBuilders.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"
#include "services/FirebaseInit.h"
#include "services/ParticleManager.h"
#include "ui/UIManager.h"

namespace velto {

namespace {
constexpr const char* kAdjustNames[AdsManager::kAdjustEventCount] = {
    "APP_LAUNCH", "COMPLETE_TUTORIAL", "COMPLETE_LEVEL", "MULTIPLY_REWARD", "MULTIPLY_CLICK",
    "UPGRADE",    "LEVEL_START",       "LEVEL_FAIL",     "REVIVE",
};

Camera& MakeCamera(Scene& scene) {
  GameObject& object = scene.CreateObject("Main Camera");
  auto* camera = object.AddComponent<Camera>();
  // The track fades into the sky well ahead of the ball; what lies beyond is not drawn.
  camera->farClip = 170.0f;
  auto* movement = object.AddComponent<CameraMovement>();
  // Camera types: height, distance behind the ball and the starting tilt of each.
  movement->offset = {{0.0f, 8.0f, 9.0f}, {0.0f, 10.0f, 12.0f}, {0.0f, 12.5f, 9.5f}};
  movement->offsetRot = {{31.5f, 0.0f, 0.0f}, {36.0f, 0.0f, 0.0f}, {46.0f, 0.0f, 0.0f}};
  object.transform().SetPosition({0.0f, 8.0f, -9.0f});
  object.transform().SetEulerAngles(movement->offsetRot[0]);
  return *camera;
}
}  // namespace

void LoadServiceConfig(const std::string& path) {
  std::ifstream in(path);
  const auto doc = nlohmann::json::parse(in, nullptr, false);
  if (!in || doc.is_discarded()) {
    log::Warning("Service settings " + path + " could not be read; attribution events carry no token");
    return;
  }
  auto* ads = AdsManager::Instance();
  const auto tokens = doc.value("adjust_tokens", nlohmann::json::object());
  for (int i = 0; i < AdsManager::kAdjustEventCount; ++i)
    ads->adjustTokens[static_cast<std::size_t>(i)] = tokens.value(kAdjustNames[i], "");
}

void SetUpGameScene(Application& app) {
  content::RegisterContent(app.assets());
  Scene& scene = app.scene();

  Camera& camera = MakeCamera(scene);
  GameObject& stages = scene.CreateObject("Stages");

  GameObject& managers = scene.CreateObject("Managers");
  auto* gm = managers.AddComponent<GameManager>();
  gm->cam = &camera;
  gm->objectParent = &stages;
  gm->ballMaterials = content::LetterMaterials();
  auto* ui = managers.AddComponent<UIManager>();
  ui->canvas = &ui::AddRootCanvas(scene).gameObject();
  managers.AddComponent<AudioManager>();
  managers.AddComponent<ParticleManager>();
  auto* ads = managers.AddComponent<AdsManager>();
  ads->firebaseInit = scene.CreateObject("Remote Config").AddComponent<FirebaseInit>();
  LoadServiceConfig(content::AssetDir() + "/config/services.json");
}

}  // namespace velto
