#pragma once
// The pause panel of the in-play HUD, built into the HUD's template and wired to its
// UIPause; it starts hidden.
#include "platform/GameObject.h"
#include "ui/UIPause.h"

namespace velto::content {

UIPause& AddPausePanel(GameObject& hud);

}  // namespace velto::content
