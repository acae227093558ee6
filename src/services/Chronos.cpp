#include "services/Chronos.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "services/MDL.h"

namespace velto {

Chronos::Statics& Chronos::State() {
  static Statics statics;
  if (statics.generation != Scene::Generation()) statics = Statics{Scene::Generation()};
  return statics;
}

Chronos* Chronos::instance() { return State().instance.Get(); }

void Chronos::Awake() {
  Statics& s = State();
  if (s.instance && s.instance.Get() != this) {
    scene().Destroy(gameObject());
    return;
  }
  s.instance = this;
}

void Chronos::SetUp() {
  if (State().instance) return;
  MDL::Log("Chronos usage detected!!");
  MDL::Log("Chronos Init...");
  GameObject& holder = Scene::Current()->CreateObject("[UTILITY]Chronos");
  holder.hidden = true;
  holder.AddComponent<Chronos>();
}

TimedRoutine Chronos::WaitThen(std::function<void()> act, float delay, bool realtime) {
  if (realtime)
    co_await WaitForSecondsRealtime{delay};
  else
    co_await WaitForSeconds{delay};
  if (!State().chronosInit) {
    MDL::Log("Chronos Init Done!");
    State().chronosInit = true;
  }
  act();
}

void Chronos::WaitOnSecond(std::function<void()> act, float delay) {
  SetUp();
  instance()->StartRoutine(WaitThen(std::move(act), delay, false));
}

void Chronos::WaitOnRealtimeSecond(std::function<void()> act, float delay) {
  SetUp();
  instance()->StartRoutine(WaitThen(std::move(act), delay, true));
}

}  // namespace velto
