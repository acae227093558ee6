#pragma once
// PreventRotate: keeps its parent upright in the world every frame. A template puts it
// on a child of the object that must stay upright (a ball's label holder, never the
// ball: the ball's own rolling and finish spin must show).
#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace velto {

class PreventRotate final : public Component {
 public:
  // After every Update has moved things this frame, so the parent is upright when drawn.
  void LateUpdate() override;

 private:
  // What the parent was set upright under: while the same object above it holds the same
  // transform version and the parent keeps the turn it was given, it is still upright
  // (most balls rest asleep on the track, and straightening them costs a matrix each).
  const Transform* base_ = nullptr;
  std::uint64_t baseVersion_ = 0;
  Quat uprightTurn_ = QuatIdentity();
  bool everUpright_ = false;
};

}  // namespace velto
