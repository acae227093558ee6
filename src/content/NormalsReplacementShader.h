#pragma once
// NormalsReplacementShader: while enabled, the Camera on its object also keeps the view
// normal of every opaque pixel, and the frame gets toon outlines wherever depth jumps or
// the surface folds (track edges, walls, spikes), on top of the outline hulls of balls.
#include "platform/Component.h"

namespace velto {

class NormalsReplacementShader final : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace velto
