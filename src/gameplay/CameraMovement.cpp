#include "gameplay/CameraMovement.h"

#include <algorithm>
#include <cmath>

#include "gameplay/PlayView.h"
#include "gameplay/PlayerMovement.h"
#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace velto {

namespace {
constexpr float kFramingSeconds = 0.4f;

// The pitch (degrees down) that shows a point `drop` below the camera and `ahead` in
// front of it at `share` of the view's height from its top.
float PitchShowing(float drop, float ahead, float share, float fieldOfView) {
  const float aboveAxis = std::atan((1.0f - 2.0f * share) * std::tan(glm::radians(fieldOfView) * 0.5f));
  return glm::degrees(std::atan2(drop, ahead) + aboveAxis);
}
}  // namespace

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

// Reckoned from the type's offset rather than where the camera is: right after a stage
// is built the camera waits far behind for one frame before it snaps into place.
void CameraMovement::FrameBallAt(float viewHeightShare) {
  GameObject* player = PlayView::Current().Player();
  auto* camera = gameObject().GetComponent<Camera>();
  if (isShop || !player || !camera || offset.empty()) return;
  const Vec3 o = offset[static_cast<std::size_t>(CameraTypeIndex())];
  const float pitch = PitchShowing(o.y - player->transform().position().y, o.z, viewHeightShare, camera->fieldOfView);
  DOKill(transform());
  DORotate(transform(), Vec3(pitch, 0, 0), kFramingSeconds)->SetIgnoreTimeScale();
}

void CameraMovement::ReleaseFraming() {
  if (isShop || offsetRot.empty()) return;
  DOKill(transform());
  DORotate(transform(), offsetRot[static_cast<std::size_t>(CameraTypeIndex())], kFramingSeconds)->SetIgnoreTimeScale();
}

}  // namespace velto
