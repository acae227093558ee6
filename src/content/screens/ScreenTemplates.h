#pragma once
// The screen templates. Each builder lays out one screen in the 1080 x 1920 reference
// layout from UiKit pieces and wires its screen component's fields; RegisterScreens puts
// every builder in the asset store under "Prefabs/UI/<Name>". A screen that has no builder
// yet is simply absent: the boot's loader warns and the game goes on without it.
#include "platform/Assets.h"
#include "platform/GameObject.h"

namespace velto::content {

void BuildLoadingScreen(GameObject& root);
void BuildMainMenuScreen(GameObject& root);
void BuildGameplayScreen(GameObject& root);
void BuildTutorialScreen(GameObject& root);
void BuildFirstTutorialScreen(GameObject& root);
void BuildTransitionScreen(GameObject& root);
void BuildRaycastScreen(GameObject& root);
void BuildSettingsScreen(GameObject& root);
void BuildLeaveScreen(GameObject& root);

void RegisterScreens(AssetStore& assets);

}  // namespace velto::content
