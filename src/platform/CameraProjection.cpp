/*
 * Turns a world point into view pixels by undoing the camera's position and rotation, then
 * dividing by depth and the tangent of half the field of view.
 */
#include "platform/CameraProjection.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace velto {

ViewPoint ProjectToView(const Camera& camera, Vec3 world, Vec2 viewSize) {
  const Transform& t = camera.transform();
  const Vec3 local = glm::inverse(t.rotation()) * (world - t.position());  // +z ahead, +y up
  ViewPoint p;
  p.depth = local.z;
  const float halfHeight = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  const float aspect = viewSize.x / viewSize.y;
  // The floor keeps the divisions below away from zero and negative depths; p.depth keeps the true
  // value, so a caller can still tell a point behind the camera.
  const float depth = std::max(local.z, 1e-4f);
  const Vec2 ndc(local.x / (depth * halfHeight * aspect), local.y / (depth * halfHeight));
  p.pixels = {(ndc.x + 1.0f) * 0.5f * viewSize.x, (1.0f - ndc.y) * 0.5f * viewSize.y};
  p.pixelsPerUnit = viewSize.y / (2.0f * halfHeight * depth);
  return p;
}

}  // namespace velto
