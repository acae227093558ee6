/*
 * Copies the theme's sky and horizon colours to the first camera found when enabled, if there is
 * one.
 */
#include "content/StageTheme.h"

#include "platform/Render.h"
#include "platform/Scene.h"

namespace velto::content {

void StageTheme::OnEnable() {
  if (auto* camera = scene().FindFirst<Camera>()) {
    camera->background = Color::FromHex(colors.sky);
    camera->horizon = Color::FromHex(colors.horizon);
  }
}

}  // namespace velto::content
