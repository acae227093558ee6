#include "services/AudioManager.h"

namespace velto {

// No audio players exist yet, so there is nothing to start or stop.
void AudioManager::PlaySFX(SFX) {}
void AudioManager::PlayBGM(BGM, bool) {}
void AudioManager::PlayBGM(bool) {}

}  // namespace velto
