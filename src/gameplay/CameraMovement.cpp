#include "gameplay/CameraMovement.h"

#include <algorithm>

#include "gameplay/PlayView.h"
#include "gameplay/PlayerMovement.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"

namespace velto {

int CameraMovement::CameraTypeIndex() const {
  const int count = static_cast<int>(std::min(offset.size(), offsetRot.size()));
  return std::clamp(PlayView::Current().CameraType(), 0, std::max(count - 1, 0));
}

void CameraMovement::LateUpdate() {
  GameObject* player = PlayView::Current().Player();
  if (isShop || !player || offset.empty()) return;
  Transform& ball = player->transform();
  const Vec3 b = ball.position();
  if (transform().position().z >= b.z) return;
  const Vec3 o = offset[static_cast<std::size_t>(CameraTypeIndex())];
  auto* movement = player->GetComponent<PlayerMovement>();
  const float height = movement && movement->isFinish ? o.y + b.y : o.y;
  transform().SetPosition({o.x, height, b.z - o.z});
}

void CameraMovement::ResetCamera() {
  if (offset.empty() || offsetRot.empty()) return;
  const auto type = static_cast<std::size_t>(CameraTypeIndex());
  transform().SetPosition({0.0f, offset[type].y, -100.0f});
  transform().SetEulerAngles(offsetRot[type]);
}

void CameraMovement::ResetPosition() {
  GameObject* player = PlayView::Current().Player();
  const float z = player ? player->transform().position().z : 0.0f;
  transform().SetPosition({0.0f, 8.1f, z - 10.0f});
}

void CameraMovement::ZoomCamera(bool isZoom) {
  DOKill(transform());
  isShop = isZoom;
  DORotate(transform(), isZoom ? Vec3(50, 0, 0) : Vec3(34.34f, 0, 0), 0.5f)->SetEase(Ease::Linear);
}

}  // namespace velto
