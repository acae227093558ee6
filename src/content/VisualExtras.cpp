/*
 * Clears look switches by name and applies the camera's share of them. Without walks a table of
 * member pointers, so parsing needs no branch per extra. Current keeps one mutable instance for
 * the whole program.
 */
#include "content/VisualExtras.h"

#include <sstream>
#include <utility>

#include "content/CameraDepthTextureMode.h"
#include "content/NormalsReplacementShader.h"
#include "platform/GameObject.h"
#include "platform/Render.h"

namespace velto::content {

namespace {
using Switch = bool VisualExtras::*;
// A switch missing here cannot be cleared by name or by "all"; offscreenOnSoftware is not listed,
// so no list changes it.
constexpr std::pair<const char*, Switch> kNames[] = {
    {"foam", &VisualExtras::foam},         {"outlines", &VisualExtras::outlines}, {"waves", &VisualExtras::waves},
    {"sky", &VisualExtras::sky},           {"floaters", &VisualExtras::floaters},
    {"particles", &VisualExtras::particles},
};
}  // namespace

std::optional<VisualExtras> VisualExtras::Without(const std::string& names, std::string& unknown) const {
  VisualExtras result = *this;
  std::istringstream list(names);
  for (std::string name; std::getline(list, name, ',');) {
    // Lets "foam,,sky" and an empty list pass. Other names must match exactly, spaces included.
    if (name.empty()) continue;
    bool known = false;
    for (const auto& [label, field] : kNames) {
      // There is no break after a match because "all" has to reach every row.
      if (name != label && name != "all") continue;
      result.*field = false;
      known = true;
    }
    if (!known) {
      unknown = name;
      return std::nullopt;
    }
  }
  return result;
}

VisualExtras& VisualExtras::Current() {
  static VisualExtras current;
  return current;
}

void AddCameraExtras(GameObject& camera, const VisualExtras& extras, bool softwareRasterizer) {
  const bool offscreen = !softwareRasterizer || extras.offscreenOnSoftware;
  camera.AddComponent<CameraDepthTextureMode>()->SetEnabled(extras.foam && offscreen);
  camera.AddComponent<NormalsReplacementShader>()->SetEnabled(extras.outlines && offscreen);
  if (auto* lens = camera.GetComponent<Camera>()) lens->skyDetail = extras.sky;
}

}  // namespace velto::content
