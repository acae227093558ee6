#include "app/GameSetup.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "content/Content.h"
#include "content/RunFeedback.h"
#include "content/StageData.h"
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

namespace fs = std::filesystem;

namespace {
Camera& MakeCamera(Scene& scene, bool softwareRasterizer) {
  GameObject& object = scene.CreateObject("Main Camera");
  auto* camera = object.AddComponent<Camera>();
  // The track fades into the sky well ahead of the ball; what lies beyond is not drawn.
  camera->farClip = 170.0f;
  content::AddCameraExtras(object, content::VisualExtras::Current(), softwareRasterizer);
  auto* movement = object.AddComponent<CameraMovement>();
  // Camera types: height, distance behind the ball and the starting tilt of each. Each
  // sits far enough back that a ball against either wall stays in the narrow portrait
  // view, and high enough that a ball thrown up by a launch pad stays under the HUD.
  movement->offset = {{0.0f, 11.0f, 13.0f}, {0.0f, 12.5f, 15.0f}, {0.0f, 15.0f, 10.5f}};
  movement->offsetRot = {{30.0f, 0.0f, 0.0f}, {33.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f}};
  object.transform().SetPosition({0.0f, 11.0f, -13.0f});
  object.transform().SetEulerAngles(movement->offsetRot[0]);
  return *camera;
}

// The warnings logged since `from`, joined: the reasons a reader gave.
std::string WarningsSince(std::size_t from) {
  const std::vector<log::Line> lines = log::Recent();
  std::string joined;
  for (std::size_t i = std::min(from, lines.size()); i < lines.size(); ++i)
    if (lines[i].level >= log::Level::Warning) joined += (joined.empty() ? "" : "; ") + lines[i].text;
  return joined;
}

// A word longer than a line (mostly a folder's path) in pieces of at most `width`
// characters, cut after a '/' where one falls inside the piece, else at the width.
std::vector<std::string> LinePieces(const std::string& word, std::size_t width) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (word.size() - start > width) {
    const std::size_t slash = word.rfind('/', start + width - 1);
    const std::size_t cut = slash != std::string::npos && slash > start ? slash + 1 : start + width;
    pieces.push_back(word.substr(start, cut - start));
    start = cut;
  }
  pieces.push_back(word.substr(start));
  return pieces;
}

// Breaks a text into lines of at most `width` characters at spaces, and a longer word into
// lines of its own, so the problem fits a phone-shaped window.
std::string Wrapped(const std::string& text, std::size_t width) {
  std::string out, line;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    std::vector<std::string> pieces = LinePieces(text.substr(start, end - start), width);
    if (!line.empty() && (pieces.size() > 1 || line.size() + 1 + pieces.front().size() > width)) {
      out += line + "\n";
      line.clear();
    }
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) out += pieces[i] + "\n";
    line += (line.empty() ? "" : " ") + pieces.back();
    start = end + 1;
  }
  return out + line;
}
}  // namespace

void SetUpGameScene(Application& app) {
  content::RegisterContent(app.assets());
  Scene& scene = app.scene();

  Camera& camera = MakeCamera(scene, app.renderer().softwareRasterizer());
  // A wide window or a full screen shows more of the stage beside the phone-shaped view.
  app.renderer().SetSceneFillsWindow(true);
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
  managers.AddComponent<content::RunFeedback>();
  auto* ads = managers.AddComponent<AdsManager>();
  ads->firebaseInit = scene.CreateObject("Remote Config").AddComponent<FirebaseInit>();
  // The remote defaults serve as the initial values, so a run that never fetches plays
  // as the default remote document would have it (the shop needs a skin order at once).
  ads->firebaseInit->ApplyRegisteredDefaults();
  OutsideServices::Install(scene, *ads, ServiceSettings::Load(content::AssetDir() + "/config/services.json"),
                           app.assets().Load(std::string(Const::UI_PATH) + "RewardedVideo"));
  scene.CreateObject("Screen Optimizer").AddComponent<ScreenOptimizer>();
}

std::string FirstStageProblem() {
  const fs::path data = fs::absolute(content::AssetDir());
  const char* named = std::getenv("VELTO_ASSET_DIR");
  const std::string remedy = named && *named
                                 ? " Reinstall the game, or set VELTO_ASSET_DIR to a complete copy of its data."
                                 : " Reinstall the game.";
  std::error_code ec;
  if (!fs::is_directory(data, ec))
    return "The game's data folder " + data.string() + " is missing" +
           (named && *named ? " (VELTO_ASSET_DIR names it)." : ".") + remedy;
  const fs::path stages = data / "stages";
  if (!fs::is_directory(stages, ec)) return "The game's stages are missing: there is no folder " + stages.string() + "." + remedy;
  const fs::path first = stages / "stage1.json";
  if (!fs::exists(first, ec)) return "The first stage " + first.string() + " is missing." + remedy;
  if (!fs::is_regular_file(first, ec)) return "The first stage " + first.string() + " is not a file." + remedy;
  const std::size_t before = log::Recent().size();
  if (content::LoadStageFile(first.string(), content::StageKind::Normal)) return "";
  const std::string reasons = WarningsSince(before);
  return "The first stage " + first.string() + " cannot be played" + (reasons.empty() ? "" : " (" + reasons + ")") + "." +
         remedy;
}

void SetUpProblemScene(Application& app, const std::string& problem) {
  app.scene().CreateObject("Main Camera").AddComponent<Camera>();
  auto* text = app.scene().CreateObject("Problem").AddComponent<ScreenText>();
  text->text = Wrapped(problem, 40);
  text->position = {0.5f * static_cast<float>(app.config().windowWidth), 0.3f * static_cast<float>(app.config().windowHeight)};
  text->anchorX = 0.5f;
  text->pixelHeight = 22.0f;
  text->color = Color::FromHex(0xFFE082);
  text->panelColor = Color{0.1f, 0.05f, 0.05f, 0.8f};
}

}  // namespace velto
