#include "gameplay/PreventRotate.h"

#include "platform/GameObject.h"

namespace velto {

void PreventRotate::LateUpdate() {
  if (Transform* parent = transform().parent()) parent->SetRotation(QuatIdentity());
}

}  // namespace velto
