#pragma once
// CameraMovement: keeps the main camera behind the player's ball at the offset of the
// camera type in use, follows the ball into its finish hole, and tilts for the shop.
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

  // The camera type in use, clamped into the offset lists (a remote value may be anything).
  int CameraTypeIndex() const;
};

}  // namespace velto
