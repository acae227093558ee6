#pragma once
// CameraDepthTextureMode: while enabled, the Camera on its object keeps the depth of each
// frame, which water reads to foam where it meets the track and what stands in it.
// Switching it off saves the renderer's offscreen pass when nothing else needs it.
#include "platform/Component.h"

namespace velto {

class CameraDepthTextureMode final : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace velto
