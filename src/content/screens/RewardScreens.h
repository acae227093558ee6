#pragma once
// The templates of the reward screens, registered as "Prefabs/UI/<Name>": the win screen
// ("Win"), the lose screen ("Lose"), the revive offer ("Revive"), the no-connection
// blocker ("NoConnection"), the view a rewarded video plays in ("RewardedVideo") and the
// skin shop ("Shop").
#include "platform/GameObject.h"

namespace velto::content {

void BuildWinScreen(GameObject& root);
void BuildLoseScreen(GameObject& root);
void BuildReviveScreen(GameObject& root);
void BuildNoConnectionScreen(GameObject& root);
void BuildRewardedVideo(GameObject& root);
void BuildShopScreen(GameObject& root);

}  // namespace velto::content
