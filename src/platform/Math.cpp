#include "platform/Math.h"

#include <cmath>

namespace velto {

Vec3 QuatToEuler(const Quat& qIn) {
  // Inverse of EulerToQuat (Y * X * Z): pitch from the rotated forward axis, then yaw and roll.
  const Quat q = glm::normalize(qIn);
  const Mat4 m = glm::mat4_cast(q);
  const float sinPitch = -m[2][1];
  float pitch, yaw, roll;
  if (std::abs(sinPitch) > 0.9999f) {
    pitch = std::copysign(glm::half_pi<float>(), sinPitch);
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0.0f;
  } else {
    pitch = std::asin(sinPitch);
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  }
  auto wrap = [](float deg) { return deg < 0 ? deg + 360.0f : deg; };
  return {wrap(glm::degrees(pitch)), wrap(glm::degrees(yaw)), wrap(glm::degrees(roll))};
}

}  // namespace velto
