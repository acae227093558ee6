#pragma once
// Component: behaviour attached to a GameObject.
// Hooks and when they run:
//   Awake      once, when the object is first active in the hierarchy (during
//              Instantiate, after the whole hierarchy is built);
//   OnEnable   after Awake and at every later activation while the component is enabled;
//   Start      once, before the component's first FixedUpdate or Update, if it is on then;
//   FixedUpdate/Update/LateUpdate  each physics step / frame while on;
//   OnDisable  when the object leaves the active hierarchy or the component is disabled;
//   OnDestroy  at the end of the frame in which the object was destroyed (if awoken);
//   OnCollisionEnter/Stay, OnTriggerEnter after a physics step (see Physics.h).
// The object owns its components. Deactivation stops the routines a component started.
#include <array>
#include <cstddef>
#include <string>

#include "platform/Ref.h"
#include "platform/Routine.h"

namespace velto {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;

  // The component's own switch; it runs only while enabled and its object is active.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool IsActiveAndEnabled() const { return on_; }

  // Runs the routine at once up to its first wait; it then belongs to this component.
  // Refused (empty handle, a warning in the log) unless the component is on or in Awake.
  RoutineHandle StartRoutine(TimedRoutine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  // The per-step and per-frame hooks and the contact hooks left out by a class note it on
  // their first call, and the scene and physics stop calling them: most components only
  // draw or collide. An override must not call these base versions.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() { unusedHooks_ |= kNoFixedUpdate; }
  virtual void Update() { unusedHooks_ |= kNoUpdate; }
  virtual void LateUpdate() { unusedHooks_ |= kNoLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) { unusedHooks_ |= kNoCollisionEnter; }
  virtual void OnCollisionStay(const Collision&) { unusedHooks_ |= kNoCollisionStay; }
  virtual void OnTriggerEnter(Collider&) { unusedHooks_ |= kNoTriggerEnter; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class PhysicsWorld;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  enum UnusedHook : unsigned char {
    kNoFixedUpdate = 1,
    kNoUpdate = 2,
    kNoLateUpdate = 4,
    kNoCollisionEnter = 8,
    kNoCollisionStay = 16,
    kNoTriggerEnter = 32,
  };
  unsigned char unusedHooks_ = 0;
  bool on_ = false;  // OnEnable delivered and no OnDisable since
  // Where the scene's start, fixed-update, update and late-update passes list it.
  static constexpr std::size_t kUnlisted = ~std::size_t{0};
  std::array<std::size_t, 4> passSlots_{kUnlisted, kUnlisted, kUnlisted, kUnlisted};
};

}  // namespace velto
