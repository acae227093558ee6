/*
 * Pairs each screen name with the function that lays it out, and hands the pairs to an asset
 * store. Registering builds nothing: a Template carries just the name and the function pointer,
 * and layout waits until a builder is called with a root object.
 */
#include "content/screens/ScreenTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include "content/screens/RewardScreens.h"
#include "services/Const.h"

namespace velto::content {

namespace {
struct ScreenEntry {
  const char* name;
  void (*build)(GameObject& root);
};

// One line per screen template; the name follows "Prefabs/UI/".
const std::vector<ScreenEntry> kScreens = {
    {"Loading", BuildLoadingScreen},
    {"MainMenu", BuildMainMenuScreen},
    {"Gameplay", BuildGameplayScreen},
    {"Tutorial", BuildTutorialScreen},
    {"FirstTutorial", BuildFirstTutorialScreen},
    {"Transition", BuildTransitionScreen},
    {"Raycast", BuildRaycastScreen},
    {"Revive", BuildReviveScreen},
    {"Win", BuildWinScreen},
    {"Lose", BuildLoseScreen},
    {"NoConnection", BuildNoConnectionScreen},
    {"RewardedVideo", BuildRewardedVideo},
    {"Settings", BuildSettingsScreen},
    {"Leave", BuildLeaveScreen},
    {"Shop", BuildShopScreen},
};
}  // namespace

void RegisterScreens(AssetStore& assets) {
  // The key is the path followed by the name, so "Loading" lands under "Prefabs/UI/Loading". Names
  // must stay unique, or two entries would claim one key.
  for (const ScreenEntry& screen : kScreens)
    assets.Register(std::string(Const::UI_PATH) + screen.name,
                    std::make_shared<const Template>(Template{screen.name, screen.build}));
}

}  // namespace velto::content
