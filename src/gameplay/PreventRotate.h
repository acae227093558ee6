#pragma once
// PreventRotate: keeps its parent upright in the world every frame. A template puts it
// on a child of the object that must stay upright (a ball's label holder, never the
// ball: the ball's own rolling and finish spin must show).
#include <cstdint>

#include "platform/Component.h"

namespace velto {

class PreventRotate final : public Component {
 public:
  // After every Update has moved things this frame, so the parent is upright when drawn.
  void LateUpdate() override;

 private:
  // The parent's transform version right after it was last set upright; while it is
  // unchanged nothing above has turned since (most balls rest asleep on the track).
  std::uint64_t uprightVersion_ = 0;
  bool everUpright_ = false;
};

}  // namespace velto
