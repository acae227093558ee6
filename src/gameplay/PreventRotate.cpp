#include "gameplay/PreventRotate.h"

#include "platform/GameObject.h"

namespace velto {

void PreventRotate::LateUpdate() {
  Transform* parent = transform().parent();
  if (!parent) return;
  if (everUpright_ && parent->version() == uprightVersion_) return;
  parent->SetRotation(QuatIdentity());
  uprightVersion_ = parent->version();
  everUpright_ = true;
}

}  // namespace velto
