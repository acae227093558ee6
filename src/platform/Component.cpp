/*
 * Passes a component's switch and its routine calls on to the scene, which turns it on or off and
 * holds the routines.
 */
#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace velto {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before Awake, or under an inactive object, the flag alone changes and the scene is not told.
  if (!owner_->activeInHierarchy() || !awoken_) return;
  if (on)
    scene().TurnOn(*this);
  else
    scene().TurnOff(*this);
}

RoutineHandle Component::StartRoutine(TimedRoutine routine) {
  // Like the common engine model: a routine needs an active object (Awake may start one).
  if (!awoken_ || !owner_->activeInHierarchy()) {
    log::Warning("A routine was not started on '" + owner_->name + "': its object is inactive");
    return {};
  }
  return scene().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
  auto record = handle.record().lock();
  // The handle refers to its record weakly, so one that is gone gives null here; a handle to
  // another component's routine is ignored.
  if (record && record->owner == this) scene().routines().Stop(*record);
}

void Component::StopAllRoutines() { scene().routines().StopAllOf(*this); }

}  // namespace velto
