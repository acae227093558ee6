/*
 * Cancels the rotation the parent inherits or gains by resetting its world rotation, and skips
 * that work while nothing it depends on has changed.
 */
#include "gameplay/PreventRotate.h"

#include "platform/GameObject.h"

namespace velto {

void PreventRotate::LateUpdate() {
  Transform* parent = transform().parent();
  if (!parent) return;
  const Transform* base = parent->parent();
  const std::uint64_t baseVersion = base ? base->version() : 0;
  if (everUpright_ && base == base_ && baseVersion == baseVersion_ && parent->localRotation() == uprightTurn_) return;
  parent->SetRotation(QuatIdentity());
  base_ = base;
  baseVersion_ = baseVersion;
  // Read back after the reset, as this local turn depends on the base's rotation.
  uprightTurn_ = parent->localRotation();
  everUpright_ = true;
}

}  // namespace velto
