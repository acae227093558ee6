#pragma once
// CameraMovement: keeps the main camera behind the player's ball at the offset of the
// camera type in use, follows the ball into its finish hole, and tilts for the shop.
// A screen over the waiting stage may ask for the ball at a height of its own: the
// camera then pitches (it keeps following) until the framing is released, and turns
// back to its type's pitch.
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace velto {

class CameraMovement final : public Component {
 public:
  std::vector<Vec3> offset;
  std::vector<Vec3> offsetRot;
  bool isShop = false;

  void LateUpdate() override;
  void ResetCamera();
  void ResetPosition();
  void ZoomCamera(bool isZoom);
  // Pitches so the ball shows at `viewHeightShare` of the view's height from its top.
  void FrameBallAt(float viewHeightShare);
  void ReleaseFraming();

  // The camera type in use, clamped into the offset lists (a remote value may be anything).
  int CameraTypeIndex() const;
};

}  // namespace velto
