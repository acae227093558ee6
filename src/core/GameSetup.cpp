#include "core/GameSetup.h"

#include "content/Content.h"
#include "content/VisualExtras.h"
#include "core/GameManager.h"
#include "gameplay/CameraMovement.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/ui/UIBuilders.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"
#include "services/Const.h"
#include "services/FirebaseInit.h"
#include "services/OutsideServices.h"
#include "services/ParticleManager.h"
#include "services/ScreenOptimizer.h"
#include "ui/UIManager.h"

namespace velto {

namespace {
Camera& MakeCamera(Scene& scene, bool softwareRasterizer) {
  GameObject& object = scene.CreateObject("Main Camera");
  auto* camera = object.AddComponent<Camera>();
  // The track fades into the sky well ahead of the ball; what lies beyond is not drawn.
  camera->farClip = 170.0f;
  content::AddCameraExtras(object, content::VisualExtras::Current(), softwareRasterizer);
  auto* movement = object.AddComponent<CameraMovement>();
  // Camera types: height, distance behind the ball and the starting tilt of each.
  movement->offset = {{0.0f, 8.0f, 9.0f}, {0.0f, 10.0f, 12.0f}, {0.0f, 12.5f, 9.5f}};
  movement->offsetRot = {{31.5f, 0.0f, 0.0f}, {36.0f, 0.0f, 0.0f}, {46.0f, 0.0f, 0.0f}};
  object.transform().SetPosition({0.0f, 8.0f, -9.0f});
  object.transform().SetEulerAngles(movement->offsetRot[0]);
  return *camera;
}
}  // namespace

void SetUpGameScene(Application& app) {
  content::RegisterContent(app.assets());
  Scene& scene = app.scene();

  Camera& camera = MakeCamera(scene, app.renderer().softwareRasterizer());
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
  // The remote defaults serve as the initial values, so a run that never fetches plays
  // as the default remote document would have it (the shop needs a skin order at once).
  ads->firebaseInit->ApplyRegisteredDefaults();
  OutsideServices::Install(scene, *ads, ServiceSettings::Load(content::AssetDir() + "/config/services.json"),
                           app.assets().Load(std::string(Const::UI_PATH) + "RewardedVideo"));
  scene.CreateObject("Screen Optimizer").AddComponent<ScreenOptimizer>();
}

}  // namespace velto
