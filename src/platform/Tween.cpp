#include "platform/Tween.h"
namespace velto {
void TweenManager::Update() {}
}  // namespace velto
