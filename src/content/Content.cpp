/*
 * Connects the game's content to the asset store. Stage and bonus requests go to two providers
 * that share one cache, which checks the number, loads the file and wraps its data in a template;
 * effects, the UI atlas, sounds and screens are registered by their own modules.
 */
#include "content/Content.h"

#include <map>

#include "content/AudioFiles.h"
#include "content/Effects.h"
#include "content/LetterMaterials.h"
#include "content/StageData.h"
#include "content/StageLoader.h"
#include "content/UiAtlas.h"
#include "content/screens/ScreenTemplates.h"
#include "platform/AssetDirectory.h"
#include "services/Const.h"

namespace velto::content {

namespace {

// Parsed stages by file; a file is read once per registration.
class StageCache {
 public:
  TemplatePtr Get(StageKind kind, const std::string& number) {
    // Digits only, so the number cannot alter the path, and at most six of them, so std::stoi
    // cannot throw or overflow.
    if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string::npos)
      return nullptr;
    // Going through an integer drops leading zeros: "07" and "7" share one file and one cache
    // entry.
    const std::string file = (kind == StageKind::Bonus ? "bonus" : "stage") + std::to_string(std::stoi(number));
    const std::string path = AssetDir() + "/stages/" + file + ".json";
    if (auto it = stages_.find(path); it != stages_.end()) return it->second;
    auto data = LoadStageFile(path, kind);
    // A failed load is not cached, so the next request tries the file again.
    if (!data) return nullptr;
    auto tpl = BuildStageTemplate(std::make_shared<const StageData>(std::move(*data)),
                                  kind == StageKind::Bonus ? "Bonus" + number : "Stage" + number);
    stages_[path] = tpl;
    return tpl;
  }

 private:
  std::map<std::string, TemplatePtr> stages_;
};

}  // namespace

std::string AssetDir() { return AssetDirectory(); }

void RegisterContent(AssetStore& assets) {
  auto cache = std::make_shared<StageCache>();
  assets.RegisterProvider(Const::STAGE_PATH, [cache](const std::string& rest) { return cache->Get(StageKind::Normal, rest); });
  assets.RegisterProvider(Const::BONUS_PATH, [cache](const std::string& rest) { return cache->Get(StageKind::Bonus, rest); });
  RegisterEffects(assets);
  RegisterUiAtlas();
  RegisterAudioFiles(assets);
  RegisterScreens(assets);
}

}  // namespace velto::content
