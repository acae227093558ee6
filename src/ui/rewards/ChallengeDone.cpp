/*
 * Answers the popup animation's events: a notification sound, then hiding the popup through its
 * parent, if it has one.
 */
#include "ui/rewards/ChallengeDone.h"

#include "platform/GameObject.h"
#include "services/AudioManager.h"

namespace velto {

void ChallengeDone::AnimationDone() {
  if (Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
}

void ChallengeDone::PlaySound() { AudioManager::Instance()->PlaySFX(SFX::NOTIFICATION); }

}  // namespace velto
