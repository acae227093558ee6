#pragma once
// Physics on Bullet: rigid bodies, sphere and box colliders, triggers, contacts.
// Rules:
//  - Collider + enabled Rigidbody on one object = dynamic body (kinematic if isKinematic);
//    a collider alone is static; only an object's first collider follows its Rigidbody.
//    Shapes follow the transform (sphere radius x largest scale axis, box size x scale)
//    plus `center`. Materials combine by average. Triggers report Enter once, push nothing.
//  - Each 0.02 s step (stepSimulation(0.02, 0)) is followed by a diff of the pairs in
//    contact: new pairs get OnCollisionEnter (or OnTriggerEnter), continuing ones
//    OnCollisionStay, on every component of both objects (earlier registered object
//    first, component order), only while both are active with colliders enabled and one
//    has a non-kinematic body. A collider that turns off leaves its pairs (fresh Enter
//    when back); on a body it keeps the body moving and falling, meeting nothing.
//    Kinematic bodies never meet static colliders, triggers included.
//  - Setting a velocity acts at once; forces wait for the next step and are cleared after
//    it. Constraint flags freeze world axes and discard forces on them. Drag decays
//    velocity by e^(-drag t). An explosion of F at p with radius R pushes along
//    (p - upwards Y) -> body centre with F (1 - d / R), d from p; nothing beyond R
//    (R <= 0: full force at any distance).
//  - Game code moving a transform teleports its body before the step; after it dynamic
//    bodies write their pose back. Fast bodies use continuous detection, which triggers
//    lack: make triggers deeper than one step's travel.
//  - A dynamic body that stays at rest (below 0.1 units/s and 0.2 rad/s) for two seconds
//    sleeps: it is not simulated, its pose is not written back, its velocity reads zero
//    and its contacts keep reporting Stay. It wakes when touched by an awake body, when
//    game code moves it, sets a velocity, adds a force, changes its constraints, gravity
//    flag or mass, or changes the global gravity, and when a static collider around it
//    moves, resizes or leaves. Kinematic bodies never sleep. Static colliders' bounds are
//    computed when built and when game code moves or resizes them, not every step.
//  - Bodies are looked at before every step; a static collider only at the first step
//    after it is added and after its transform (or an ancestor) changes. Its size, centre,
//    trigger flag and material are read then: set them when building the piece, or move
//    it to have a later change read.
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace velto {

class Scene;
class Rigidbody;
class Collider;
class GameObject;
struct PhysicsBodyRecord;

enum RigidbodyConstraints : int {
  kConstraintNone = 0,
  kFreezePositionX = 2,
  kFreezePositionY = 4,
  kFreezePositionZ = 8,
  kFreezePosition = 14,
  kFreezeRotationX = 16,
  kFreezeRotationY = 32,
  kFreezeRotationZ = 64,
  kFreezeRotation = 112,
  kFreezeAll = 126,
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

struct Collision {
  GameObject* gameObject = nullptr;  // the other object
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other body, if any
  Vec3 point{0.0f};                  // the deepest contact
  Vec3 normal{0.0f};                 // out of the other object, towards this one
};

// The unit shapes a collider can have; the world makes the backend's shape from it.
enum class ColliderShape { Sphere, Box };

struct PhysicMaterialSettings {
  float friction = 0.4f;
  float bounciness = 0.0f;
};

class Collider : public Component {
 public:
  ~Collider() override;
  bool isTrigger = false;
  Vec3 center{0.0f};
  PhysicMaterialSettings material;

  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  friend class PhysicsWorld;
  friend class Rigidbody;
  // A shape of unit size; the world scales it to the collider's size and transform.
  virtual ColliderShape Shape() const = 0;
  virtual Vec3 ShapeScaling(const Vec3& lossyScale) const = 0;

 private:
  PhysicsBodyRecord* record_ = nullptr;  // set while registered with the world
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;

 protected:
  ColliderShape Shape() const override;
  Vec3 ShapeScaling(const Vec3& lossyScale) const override;
};

class BoxCollider final : public Collider {
 public:
  Vec3 size{1.0f};

 protected:
  ColliderShape Shape() const override;
  Vec3 ShapeScaling(const Vec3& lossyScale) const override;
};

class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;

  int constraints() const { return constraints_; }
  void SetConstraints(int flags);
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& w);
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);
  // Forces waiting for the next step (for tests and tools).
  Vec3 pendingForce() const { return pendingForce_; }
  // True while the world has put this body to sleep (see the rules above).
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  float EffectiveMass() const;
  int constraints_ = kConstraintNone;
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  Vec3 pendingForce_{0.0f};        // in newtons, applied over the next step
  Vec3 pendingImpulse_{0.0f};      // velocity change * mass, applied at the next step
};

class PhysicsWorld {
 public:
  // Pairs of colliders whose bounds touch that the world keeps room for up front; more
  // are taken from the heap as they come.
  static constexpr int kPooledContactPairs = 512;

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vec3 gravity() const { return gravity_; }
  void SetGravity(const Vec3& g);

  // One fixed step of 0.02 s, then the contact and trigger callbacks.
  void Step();

  // Colliders that other colliders can meet (registered and switched on).
  int BodyCount() const;

  // Registration, used by the collider and rigid-body components.
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void OnRigidbodyChanged(GameObject& object);
  void OnColliderSwitched(Collider& collider);

 private:
  friend struct PhysicsBodyRecord;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Vec3 gravity_{0.0f, -9.81f, 0.0f};
};

}  // namespace velto
