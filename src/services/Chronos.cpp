/*
 * Runs delayed actions as routines on one component, created on first use. A request calls SetUp,
 * then starts Delayed on the instance that Awake stored in State; when the time is up, the
 * first-wait note comes before the action. State is reset when the scene generation changes, so
 * the next request creates a new holder.
 */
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
  // Awake must have stored the instance by the time this returns, as StartWait uses it at once.
  holder.AddComponent<Chronos>();
}

// The parameters are taken by value, so the coroutine keeps its own action after the caller has
// returned.
TimedRoutine Chronos::Delayed(std::function<void()> act, float delay, WaitClock clock) {
  if (clock == WaitClock::Realtime)
    co_await WaitForSecondsRealtime{delay};
  else
    co_await WaitForSeconds{delay};
  act();
}

void Chronos::NoteFirstWaitDone() {
  if (State().chronosInit) return;
  MDL::Log("Chronos Init Done!");
  State().chronosInit = true;
}

void Chronos::StartWait(std::function<void()> act, float delay, WaitClock clock) {
  SetUp();
  instance()->StartRoutine(Delayed(
      [act = std::move(act)] {
        NoteFirstWaitDone();
        act();
      },
      delay, clock));
}

void Chronos::WaitOnSecond(std::function<void()> act, float delay) {
  StartWait(std::move(act), delay, WaitClock::Scaled);
}

void Chronos::WaitOnRealtimeSecond(std::function<void()> act, float delay) {
  StartWait(std::move(act), delay, WaitClock::Realtime);
}

}  // namespace velto
