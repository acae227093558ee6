#include "platform/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace velto {

// What the world keeps for one registered collider. Records of unregistered colliders
// stay (with collider == nullptr) until the next step, so contact dispatch never reads
// freed memory when a callback turns a collider off.
struct PhysicsBodyRecord {
  enum class Kind { Static, Dynamic, Kinematic };

  std::uint32_t id = 0;           // registration order; a re-registered collider gets a new one
  Collider* collider = nullptr;   // null once unregistered
  Rigidbody* rigidbody = nullptr; // the enabled body this collider follows, if any
  Kind kind = Kind::Static;
  bool trigger = false;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // declared after shape: destroyed first
  btRigidBody* body = nullptr;                // object as a rigid body; null when static
  std::uint64_t version = 0;                  // transform version last read or written
  Vec3 center{0.0f};                          // collider offset the pose was built with
  btVector3 scaling{0, 0, 0};
  std::uint64_t scaleVersion = ~std::uint64_t{0};  // transform version lossyScale was read at
  Vec3 lossyScale{1.0f};
  float mass = 0;
  // What the body was last given, so a sleeping body wakes when game code changes it.
  int appliedConstraints = kConstraintNone;
  bool appliedGravity = true;
  PhysicMaterialSettings appliedMaterial{-1.0f, -1.0f};  // none yet

  // A static piece is looked at before a step only while this is set: when new, rebuilt
  // or moved by game code.
  bool dirty = false;
  PhysicsWorld::Impl* world = nullptr;

  bool live() const { return collider != nullptr; }
  bool dynamic() const { return kind == Kind::Dynamic; }
  bool isStatic() const { return kind == Kind::Static; }
};

namespace {

constexpr float kMinimumMass = 1e-4f;
// A dynamic body slower than this (units/s, rad/s) for Bullet's two seconds falls asleep.
// Well below the slowest roll the game shows, so only bodies at rest sleep.
constexpr float kSleepLinearSpeed = 0.1f;
constexpr float kSleepAngularSpeed = 0.2f;

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// 1 on axes the flags leave free, 0 on frozen ones; firstBit is the flag of the x axis.
Vec3 FreeAxes(int flags, int firstBit) {
  return {(flags & firstBit) ? 0.0f : 1.0f, (flags & (firstBit << 1)) ? 0.0f : 1.0f,
          (flags & (firstBit << 2)) ? 0.0f : 1.0f};
}
Vec3 FreeLinear(int flags) { return FreeAxes(flags, kFreezePositionX); }
Vec3 FreeAngular(int flags) { return FreeAxes(flags, kFreezeRotationX); }

// Bullet damps by (1 - d)^t; this d gives e^(-drag * t) for any drag >= 0.
float BulletDamping(float drag) { return 1.0f - std::exp(-std::max(drag, 0.0f)); }

// Unit shapes: a sphere of radius 1 and a box of size 1, scaled per collider.
std::unique_ptr<btCollisionShape> MakeUnitShape(ColliderShape shape) {
  if (shape == ColliderShape::Sphere) return std::make_unique<btSphereShape>(1.0f);
  return std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
}

Vec3 ColliderWorldCentre(const Collider& c) {
  const Transform& t = c.transform();
  return t.position() + t.rotation() * (c.center * t.lossyScale());
}

btTransform ColliderWorldPose(const Collider& c) {
  return btTransform(ToBt(c.transform().rotation()), ToBt(ColliderWorldCentre(c)));
}

// Bullet multiplies the two sides' values; this game's materials average them.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

struct ContactPair {
  std::uint64_t key;
  PhysicsBodyRecord* a;  // the earlier registered side
  PhysicsBodyRecord* b;
  Vec3 point;
  Vec3 normal;  // points from b towards a
  bool trigger;
};

std::uint64_t PairKey(const PhysicsBodyRecord& a, const PhysicsBodyRecord& b) {
  return (static_cast<std::uint64_t>(a.id) << 32) | b.id;
}

bool HasMovingBody(const PhysicsBodyRecord& r) {
  return r.rigidbody && r.rigidbody->IsActiveAndEnabled() && !r.rigidbody->isKinematic;
}

// A component is on only while its object is active in the hierarchy, so this is also
// the object's state, read without walking up its parents.
bool IsOn(const PhysicsBodyRecord& r) { return r.live() && r.collider->IsActiveAndEnabled(); }

// Checked again before every single callback: earlier callbacks may switch things off.
bool MayReport(const PhysicsBodyRecord& a, const PhysicsBodyRecord& b) {
  return IsOn(a) && IsOn(b) && (HasMovingBody(a) || HasMovingBody(b));
}

// Bullet predicts the motion of every body before a step, sleeping ones too. A sleeping
// body has no velocity, and its predicted pose is read only while it is awake: one woken
// before the step is predicted here, one woken during it gets a fresh pose when it moves.
class SteppedWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // Bullet looks through every object, the stage's static pieces too, for the kinematic
  // bodies whose poses it keeps before a step; the world keeps them in this list instead.
  std::vector<btRigidBody*> kinematic;

  // Only awake objects get new bounds each step, and static pieces never wake, so the
  // bodies are looked at instead of every object, in the world's own order.
  void updateAabbs() override {
    awake_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
      if (m_nonStaticRigidBodies[i]->isActive()) awake_.push_back(m_nonStaticRigidBodies[i]);
    for (btRigidBody* body : kinematic)
      if (body->isActive()) awake_.push_back(body);
    std::sort(awake_.begin(), awake_.end(), [](const btCollisionObject* x, const btCollisionObject* y) {
      return x->getWorldArrayIndex() < y->getWorldArrayIndex();
    });
    for (btCollisionObject* object : awake_) updateSingleAabb(object);
  }

 protected:
  void saveKinematicState(btScalar timeStep) override {
    for (btRigidBody* body : kinematic)
      if (body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(timeStep);
  }

  void predictUnconstraintMotion(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody& body = *m_nonStaticRigidBodies[i];
      if (body.isStaticOrKinematicObject() || !body.isActive()) continue;
      body.applyDamping(timeStep);
      body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
    }
  }

 private:
  std::vector<btCollisionObject*> awake_;  // reused every step
};

}  // namespace

// ---------------------------------------------------------------------------------------

namespace {
// Bullet's default pools hold 4,096 contact pairs (4 MB, all touched when the pool is
// built); a stage keeps far fewer, and pairs past the pool are allocated one by one.
btDefaultCollisionConstructionInfo PoolsForAStage() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = PhysicsWorld::kPooledContactPairs;
  info.m_defaultMaxCollisionAlgorithmPoolSize = PhysicsWorld::kPooledContactPairs;
  return info;
}
}  // namespace

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config{PoolsForAStage()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  SteppedWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<PhysicsBodyRecord>> records;  // in registration order
  // What a step looks at: every body, and the static pieces marked dirty. Both in
  // registration order, which is the order their changes reach Bullet in.
  std::vector<PhysicsBodyRecord*> bodies;
  std::vector<PhysicsBodyRecord*> dirty;
  std::vector<PhysicsBodyRecord*> toSync;  // reused every step
  bool bodiesChanged = false;
  bool anyReleased = false;
  std::vector<ContactPair> current;   // reused every step
  std::vector<ContactPair> previous;  // sorted by key
  std::uint32_t nextId = 1;
  // Bounds of pieces taken out since the last step: sleeping bodies there wake before it.
  std::vector<std::pair<btVector3, btVector3>> vacated;

  Impl() {
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    // Only moving bodies get their bounds recomputed each step; a static piece's bounds
    // are set when it is built and again only when game code moves or resizes it.
    world.setForceUpdateAllAabbs(false);
    Transform::SetMoveListener(&OnWatchedMove);
  }

  // A watched transform moved: each static collider on its object is looked at next step.
  static void OnWatchedMove(Transform& moved) {
    for (const auto& component : moved.gameObject().components())
      if (auto* collider = dynamic_cast<Collider*>(component.get()); collider && collider->record_)
        collider->record_->world->MarkDirty(*collider->record_);
  }

  void MarkDirty(PhysicsBodyRecord& r) {
    if (r.dirty || !r.isStatic()) return;
    r.dirty = true;
    dirty.push_back(&r);
  }

  ~Impl() {
    for (auto& r : records) {
      if (r->object) world.removeCollisionObject(r->object.get());
      if (r->collider) r->collider->record_ = nullptr;
    }
  }

  static Rigidbody* FollowedRigidbody(const Collider& c) {
    GameObject& go = c.gameObject();
    if (go.GetComponent<Collider>() != &c) return nullptr;
    Rigidbody* rb = go.GetComponent<Rigidbody>();
    return rb && rb->IsActiveAndEnabled() ? rb : nullptr;
  }

  static PhysicsBodyRecord::Kind KindFor(const Rigidbody* rb) {
    if (!rb) return PhysicsBodyRecord::Kind::Static;
    return rb->isKinematic ? PhysicsBodyRecord::Kind::Kinematic : PhysicsBodyRecord::Kind::Dynamic;
  }

  // --- building ---

  void Build(PhysicsBodyRecord& r) {
    Collider& c = *r.collider;
    r.rigidbody = FollowedRigidbody(c);
    r.kind = KindFor(r.rigidbody);
    r.trigger = c.isTrigger;
    if (!r.shape) r.shape = MakeUnitShape(c.Shape());
    r.scaling = ToBt(c.ShapeScaling(c.transform().lossyScale()));
    r.shape->setLocalScaling(r.scaling);
    if (r.kind == PhysicsBodyRecord::Kind::Static)
      BuildStatic(r);
    else
      BuildBody(r);
    r.object->setUserPointer(&r);
    r.appliedMaterial = {-1.0f, -1.0f};
    if (r.trigger) r.object->setCollisionFlags(r.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ApplyMaterial(r);
    r.version = c.transform().version();
    r.center = c.center;
    if (r.isStatic()) c.transform().SetWatched(true);
    bodiesChanged = true;
    // Fields set right after the component is added are read at the first step.
    MarkDirty(r);
  }

  void BuildStatic(PhysicsBodyRecord& r) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(r.shape.get());
    object->setWorldTransform(ColliderWorldPose(*r.collider));
    // Never simulated; asleep, its bounds are left alone by the step.
    object->setActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    r.body = nullptr;
    r.object = std::move(object);
  }

  void BuildBody(PhysicsBodyRecord& r) {
    const bool kinematic = r.kind == PhysicsBodyRecord::Kind::Kinematic;
    r.mass = kinematic ? 0.0f : r.rigidbody->EffectiveMass();
    btVector3 inertia(0, 0, 0);
    if (!kinematic) r.shape->calculateLocalInertia(r.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(r.mass, nullptr, r.shape.get(), inertia);
    info.m_startWorldTransform = ColliderWorldPose(*r.collider);
    auto body = std::make_unique<btRigidBody>(info);
    // A kinematic body stays awake: only an awake one pushes what it meets. A dynamic one
    // may sleep at rest and is woken by contact, a move or a change from game code.
    if (kinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    body->setSleepingThresholds(kSleepLinearSpeed, kSleepAngularSpeed);
    r.appliedConstraints = r.rigidbody->constraints_;
    r.appliedGravity = r.rigidbody->useGravity;
    r.body = body.get();
    UpdateContinuousDetection(r);
    world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, CollisionMask(r));
    if (kinematic) world.kinematic.push_back(body.get());
    r.object = std::move(body);
  }

  // A body whose collider is switched off keeps moving but meets nothing.
  static int CollisionMask(const PhysicsBodyRecord& r) {
    return r.collider->enabled() ? btBroadphaseProxy::AllFilter : 0;
  }

  void UpdateCollisionMask(PhysicsBodyRecord& r) {
    world.removeRigidBody(r.body);
    world.addRigidBody(r.body, btBroadphaseProxy::DefaultFilter, CollisionMask(r));
  }

  void Unbuild(PhysicsBodyRecord& r) {
    if (!r.object) return;
    if (const btBroadphaseProxy* proxy = r.object->getBroadphaseHandle())
      vacated.emplace_back(proxy->m_aabbMin, proxy->m_aabbMax);
    world.removeCollisionObject(r.object.get());
    if (r.kind == PhysicsBodyRecord::Kind::Kinematic) std::erase(world.kinematic, r.body);
    r.object.reset();
    r.body = nullptr;
    bodiesChanged = true;
  }

  void Rebuild(PhysicsBodyRecord& r) {
    Unbuild(r);
    Build(r);
  }

  // Fast bodies sweep a sphere a little smaller than their shape when they move more
  // than half of it in a step, so they cannot pass through thin walls.
  void UpdateContinuousDetection(PhysicsBodyRecord& r) {
    btVector3 lo, hi;
    r.shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * 0.5f;
    const btScalar inner = half[half.minAxis()];
    r.body->setCcdMotionThreshold(inner * 0.5f);
    r.body->setCcdSweptSphereRadius(inner * 0.9f);
  }

  // Sleeping bodies are not tested against each other or against static pieces, so a
  // piece that moves, resizes or leaves wakes every body its old or new bounds touch.
  void WakeBodiesIn(const btCollisionObject* self, const btVector3& lo, const btVector3& hi) {
    struct Waker : btBroadphaseAabbCallback {
      const btCollisionObject* self = nullptr;
      bool process(const btBroadphaseProxy* proxy) override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other != self && !other->isStaticOrKinematicObject() && !other->isActive()) other->activate(true);
        return true;
      }
    } waker;
    waker.self = self;
    broadphase.aabbTest(lo, hi, waker);
  }

  // A whole stage leaving takes a thousand pieces out at once, usually with no body
  // asleep anywhere: then there is nothing to look for.
  void WakeBodiesInVacatedBounds() {
    if (vacated.empty()) return;
    const bool anyAsleep = std::any_of(records.begin(), records.end(), [](const auto& r) {
      return r->live() && r->dynamic() && !r->body->isActive();
    });
    if (anyAsleep)
      for (const auto& [lo, hi] : vacated) WakeBodiesIn(nullptr, lo, hi);
    vacated.clear();
  }

  // Around the bounds the broadphase holds for the object (the ones of its last update).
  void WakeBodiesAround(const btCollisionObject& object) {
    if (const btBroadphaseProxy* proxy = object.getBroadphaseHandle())
      WakeBodiesIn(&object, proxy->m_aabbMin, proxy->m_aabbMax);
  }

  void StaticBoundsChanged(PhysicsBodyRecord& r) {
    WakeBodiesAround(*r.object);
    world.updateSingleAabb(r.object.get());
    WakeBodiesAround(*r.object);
  }

  // --- before the step ---

  // The bodies and the dirty static pieces, merged back into registration order.
  void RefreshBodies() {
    if (!bodiesChanged) return;
    bodies.clear();
    for (auto& r : records)
      if (r->live() && !r->isStatic()) bodies.push_back(r.get());
    bodiesChanged = false;
  }

  void GatherToSync() {
    RefreshBodies();
    for (PhysicsBodyRecord* r : dirty) r->dirty = false;
    // A piece that has since become a body is among the bodies already.
    std::erase_if(dirty, [](const PhysicsBodyRecord* r) { return !r->isStatic(); });
    const auto byId = [](const PhysicsBodyRecord* x, const PhysicsBodyRecord* y) { return x->id < y->id; };
    std::sort(dirty.begin(), dirty.end(), byId);
    toSync.clear();
    std::merge(bodies.begin(), bodies.end(), dirty.begin(), dirty.end(), std::back_inserter(toSync), byId);
    dirty.clear();
  }

  void SyncIn(const Vec3& gravity) {
    GatherToSync();
    for (PhysicsBodyRecord* r : toSync) {
      if (!r->live()) continue;
      if (r->trigger != r->collider->isTrigger || r->kind != KindFor(r->rigidbody)) Rebuild(*r);
      const std::uint64_t version = r->collider->transform().version();
      SyncScale(*r, version);
      SyncPose(*r, version);
      ApplyMaterial(*r);
      if (r->dynamic()) SyncMotion(*r, gravity);
    }
  }

  void SyncScale(PhysicsBodyRecord& r, std::uint64_t version) {
    // The world scale changes only with the transform, and reading it walks every parent:
    // a stage has a thousand static pieces, so it is read again only after a change.
    if (version != r.scaleVersion) {
      r.lossyScale = r.collider->transform().lossyScale();
      r.scaleVersion = version;
    }
    const btVector3 scaling = ToBt(r.collider->ShapeScaling(r.lossyScale));
    if (scaling == r.scaling) return;
    r.scaling = scaling;
    r.shape->setLocalScaling(scaling);
    if (!r.body) return StaticBoundsChanged(r);
    UpdateContinuousDetection(r);
    if (r.dynamic()) {
      UpdateMass(r);
      r.body->activate(true);
    }
  }

  void SyncPose(PhysicsBodyRecord& r, std::uint64_t version) {
    if (version == r.version && r.collider->center == r.center) return;
    r.version = version;
    r.center = r.collider->center;
    const btTransform pose = ColliderWorldPose(*r.collider);
    // A kinematic body keeps its previous pose for interpolation, so Bullet derives its
    // velocity from the move and it pushes what it meets.
    if (r.dynamic()) {
      r.body->setCenterOfMassTransform(pose);
      r.body->activate(true);
    } else {
      r.object->setWorldTransform(pose);
      if (!r.body) StaticBoundsChanged(r);
    }
  }

  // Written only on a change: every write to a Bullet object marks it for its solver.
  static void ApplyMaterial(PhysicsBodyRecord& r) {
    const PhysicMaterialSettings& m = r.collider->material;
    if (m.friction == r.appliedMaterial.friction && m.bounciness == r.appliedMaterial.bounciness) return;
    r.object->setFriction(m.friction);
    r.object->setRestitution(m.bounciness);
    r.appliedMaterial = m;
  }

  void UpdateMass(PhysicsBodyRecord& r) {
    r.mass = r.rigidbody->EffectiveMass();
    btVector3 inertia(0, 0, 0);
    r.shape->calculateLocalInertia(r.mass, inertia);
    r.body->setMassProps(r.mass, inertia);
    r.body->updateInertiaTensor();
  }

  // True when game code gave a sleeping body something to do since it fell asleep.
  static bool Disturbed(const PhysicsBodyRecord& r) {
    const Rigidbody& rb = *r.rigidbody;
    const Vec3 zero(0.0f);
    return rb.velocity_ != zero || rb.angularVelocity_ != zero || rb.pendingForce_ != zero ||
           rb.pendingImpulse_ != zero || rb.constraints_ != r.appliedConstraints || rb.useGravity != r.appliedGravity ||
           rb.EffectiveMass() != r.mass;
  }

  void SyncMotion(PhysicsBodyRecord& r, const Vec3& gravity) {
    Rigidbody& rb = *r.rigidbody;
    btRigidBody& body = *r.body;
    if (!body.isActive()) {
      if (!Disturbed(r)) return;
      body.activate(true);
    }
    r.appliedConstraints = rb.constraints_;
    r.appliedGravity = rb.useGravity;
    if (rb.EffectiveMass() != r.mass) UpdateMass(r);
    body.setDamping(BulletDamping(rb.drag), BulletDamping(rb.angularDrag));
    // The factors scale forces and impulses but not a velocity that is set directly, so
    // the stored velocities are kept free of frozen components by the Rigidbody itself.
    body.setLinearFactor(ToBt(FreeLinear(rb.constraints_)));
    body.setAngularFactor(ToBt(FreeAngular(rb.constraints_)));
    body.setGravity(rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
    body.setLinearVelocity(ToBt(rb.velocity_));
    body.setAngularVelocity(ToBt(rb.angularVelocity_));
    body.applyCentralForce(ToBt(rb.pendingForce_));
    body.applyCentralImpulse(ToBt(rb.pendingImpulse_));
  }

  // --- after the step ---

  void WriteBack() {
    RefreshBodies();
    for (PhysicsBodyRecord* r : bodies) {
      if (!r->live() || !r->rigidbody) continue;
      Rigidbody& rb = *r->rigidbody;
      rb.pendingForce_ = Vec3(0.0f);
      rb.pendingImpulse_ = Vec3(0.0f);
      if (!r->dynamic()) continue;
      // A sleeping body has not moved and Bullet has stopped it.
      if (!r->body->isActive()) {
        rb.velocity_ = Vec3(0.0f);
        rb.angularVelocity_ = Vec3(0.0f);
        continue;
      }
      const btTransform& pose = r->body->getWorldTransform();
      Transform& t = r->collider->transform();
      const Quat rotation = ToQuat(pose.getRotation());
      // The world scale is the same before and after the turn; read while still cached.
      const Vec3 scale = t.lossyScale();
      t.SetRotation(rotation);
      t.SetPosition(ToVec(pose.getOrigin()) - rotation * (r->collider->center * scale));
      r->version = t.version();
      rb.velocity_ = ToVec(r->body->getLinearVelocity()) * FreeLinear(rb.constraints_);
      rb.angularVelocity_ = ToVec(r->body->getAngularVelocity()) * FreeAngular(rb.constraints_);
    }
  }

  void CollectPairs() {
    current.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
      const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
      if (m.getNumContacts() == 0) continue;
      auto* a = static_cast<PhysicsBodyRecord*>(m.getBody0()->getUserPointer());
      auto* b = static_cast<PhysicsBodyRecord*>(m.getBody1()->getUserPointer());
      if (!MayReport(*a, *b)) continue;
      const btManifoldPoint& p = DeepestPoint(m);
      Vec3 normal = ToVec(p.m_normalWorldOnB);
      if (a->id > b->id) {
        std::swap(a, b);
        normal = -normal;
      }
      const Vec3 point = (ToVec(p.getPositionWorldOnA()) + ToVec(p.getPositionWorldOnB())) * 0.5f;
      current.push_back({PairKey(*a, *b), a, b, point, normal, a->trigger || b->trigger});
    }
    std::sort(current.begin(), current.end(), [](const ContactPair& x, const ContactPair& y) { return x.key < y.key; });
  }

  static const btManifoldPoint& DeepestPoint(const btPersistentManifold& m) {
    int deepest = 0;
    for (int i = 1; i < m.getNumContacts(); ++i)
      if (m.getContactPoint(i).getDistance() < m.getContactPoint(deepest).getDistance()) deepest = i;
    return m.getContactPoint(deepest);
  }

  // Both lists are sorted by key, so one walk along the previous step's pairs tells
  // which of this step's are new.
  void Dispatch() {
    auto before = previous.cbegin();
    for (const ContactPair& p : current) {
      before = std::find_if(before, previous.cend(), [&](const ContactPair& q) { return q.key >= p.key; });
      const bool entered = before == previous.cend() || before->key != p.key;
      if (p.trigger) {
        if (!entered) continue;
        DeliverToSide(*p.a, *p.b, Component::kNoTriggerEnter, [&](Component& c) { c.OnTriggerEnter(*p.b->collider); });
        DeliverToSide(*p.b, *p.a, Component::kNoTriggerEnter, [&](Component& c) { c.OnTriggerEnter(*p.a->collider); });
        continue;
      }
      DeliverCollision(*p.a, *p.b, p.point, p.normal, entered);
      DeliverCollision(*p.b, *p.a, p.point, -p.normal, entered);
    }
    std::swap(previous, current);
  }

  void DeliverCollision(PhysicsBodyRecord& self, PhysicsBodyRecord& other, const Vec3& point, const Vec3& normal,
                        bool entered) {
    const auto hook = entered ? Component::kNoCollisionEnter : Component::kNoCollisionStay;
    DeliverToSide(self, other, hook, [&](Component& c) {
      const Collision collision{&other.collider->gameObject(), other.collider, other.rigidbody, point, normal};
      if (entered)
        c.OnCollisionEnter(collision);
      else
        c.OnCollisionStay(collision);
    });
  }

  // Calls every component of self's object in order, as long as the pair may report;
  // components whose class leaves the hook out are passed over, as nothing can change
  // for them. Indexes rather than iterators: a callback may add components.
  template <typename Call>
  static void DeliverToSide(PhysicsBodyRecord& self, const PhysicsBodyRecord& other, Component::UnusedHook hook,
                            Call&& call) {
    if (!MayReport(self, other)) return;
    const auto& components = self.collider->gameObject().components();
    for (std::size_t i = 0; i < components.size(); ++i) {
      Component& c = *components[i];
      if (c.unusedHooks_ & hook) continue;
      call(c);
      if (!MayReport(self, other)) return;
    }
  }

  void ReleaseUnregistered() {
    if (!anyReleased) return;
    std::erase_if(dirty, [](const PhysicsBodyRecord* r) { return !r->live(); });
    std::erase_if(records, [](const auto& r) { return !r->live(); });
    anyReleased = false;
    bodiesChanged = true;
  }
};

// ---------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene&) : impl_(std::make_unique<Impl>()) { impl_->world.setGravity(ToBt(gravity_)); }

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const Vec3& g) {
  gravity_ = g;
  impl_->world.setGravity(ToBt(g));
  for (auto& r : impl_->records)
    if (r->live() && r->dynamic()) r->body->activate(true);
}

void PhysicsWorld::Step() {
  impl_->ReleaseUnregistered();
  impl_->WakeBodiesInVacatedBounds();
  impl_->SyncIn(gravity_);
  impl_->world.stepSimulation(Time::kFixedDeltaTime, 0);
  impl_->WriteBack();
  impl_->CollectPairs();
  impl_->Dispatch();
}

int PhysicsWorld::BodyCount() const {
  return static_cast<int>(std::count_if(impl_->records.begin(), impl_->records.end(),
                                        [](const auto& r) { return r->live() && r->collider->enabled(); }));
}

void PhysicsWorld::Register(Collider& collider) {
  if (collider.record_) return;
  GameObject& go = collider.gameObject();
  if (go.GetComponent<Collider>() != &collider && go.GetComponent<Rigidbody>())
    log::Warning("Physics: object '" + go.name + "' has more than one collider; only the first moves with its Rigidbody");
  auto record = std::make_unique<PhysicsBodyRecord>();
  record->id = impl_->nextId++;
  record->collider = &collider;
  record->world = impl_.get();
  collider.record_ = record.get();
  impl_->Build(*record);
  impl_->records.push_back(std::move(record));
}

void PhysicsWorld::Unregister(Collider& collider) {
  PhysicsBodyRecord* record = collider.record_;
  if (!record) return;
  impl_->Unbuild(*record);
  record->collider = nullptr;
  record->rigidbody = nullptr;
  collider.record_ = nullptr;
  impl_->anyReleased = true;
}

void PhysicsWorld::OnColliderSwitched(Collider& collider) {
  if (PhysicsBodyRecord* r = collider.record_; r && r->body) impl_->UpdateCollisionMask(*r);
}

void PhysicsWorld::OnRigidbodyChanged(GameObject& object) {
  for (const auto& component : object.components()) {
    auto* collider = dynamic_cast<Collider*>(component.get());
    if (!collider || !collider->record_) continue;
    PhysicsBodyRecord& r = *collider->record_;
    if (r.rigidbody != Impl::FollowedRigidbody(*collider)) impl_->Rebuild(r);
  }
}

// ---------------------------------------------------------------------------------------

Collider::~Collider() {
  if (record_) scene().physics().Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return record_ ? record_->rigidbody : nullptr; }

void Collider::OnEnable() {
  if (record_)
    scene().physics().OnColliderSwitched(*this);
  else
    scene().physics().Register(*this);
}

void Collider::OnDisable() {
  // Switching off the collider of a moving body lets the body fall through everything,
  // as in the common engine model; leaving the active hierarchy takes it out of the world.
  if (record_ && record_->body && gameObject().activeInHierarchy() && !gameObject().IsDestroyPending())
    scene().physics().OnColliderSwitched(*this);
  else
    scene().physics().Unregister(*this);
}

ColliderShape SphereCollider::Shape() const { return ColliderShape::Sphere; }

Vec3 SphereCollider::ShapeScaling(const Vec3& lossyScale) const {
  const Vec3 s = glm::abs(lossyScale);
  return Vec3(radius * std::max({s.x, s.y, s.z}));
}

ColliderShape BoxCollider::Shape() const { return ColliderShape::Box; }

Vec3 BoxCollider::ShapeScaling(const Vec3& lossyScale) const { return size * glm::abs(lossyScale); }

// ---------------------------------------------------------------------------------------

Rigidbody::~Rigidbody() = default;

float Rigidbody::EffectiveMass() const { return std::max(mass, kMinimumMass); }

void Rigidbody::SetConstraints(int flags) {
  constraints_ = flags;
  velocity_ *= FreeLinear(flags);
  angularVelocity_ *= FreeAngular(flags);
  pendingForce_ *= FreeLinear(flags);
  pendingImpulse_ *= FreeLinear(flags);
}

Vec3 Rigidbody::velocity() const { return velocity_; }
void Rigidbody::SetVelocity(const Vec3& v) { velocity_ = v * FreeLinear(constraints_); }
Vec3 Rigidbody::angularVelocity() const { return angularVelocity_; }
void Rigidbody::SetAngularVelocity(const Vec3& w) { angularVelocity_ = w * FreeAngular(constraints_); }

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  const Vec3 f = force * FreeLinear(constraints_);
  switch (mode) {
    case ForceMode::Force: pendingForce_ += f; break;
    case ForceMode::Acceleration: pendingForce_ += f * EffectiveMass(); break;
    case ForceMode::Impulse: pendingImpulse_ += f; break;
    case ForceMode::VelocityChange: pendingImpulse_ += f * EffectiveMass(); break;
  }
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  const Collider* collider = gameObject().GetComponent<Collider>();
  const Vec3 centre = collider ? ColliderWorldCentre(*collider) : transform().position();
  const float distance = glm::length(centre - position);
  if (radius > 0 && distance > radius) return;
  const Vec3 away = centre - (position - Vec3(0.0f, upwardsModifier, 0.0f));
  const float length = glm::length(away);
  const Vec3 direction = length > 1e-6f ? away / length : Vec3(0.0f, 1.0f, 0.0f);
  const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
  AddForce(direction * (force * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
  const Collider* collider = gameObject().GetComponent<Collider>();
  const PhysicsBodyRecord* r = collider ? collider->record_ : nullptr;
  return r && r->rigidbody == this && r->dynamic() && !r->body->isActive();
}

void Rigidbody::OnEnable() { scene().physics().OnRigidbodyChanged(gameObject()); }
void Rigidbody::OnDisable() { scene().physics().OnRigidbodyChanged(gameObject()); }

}  // namespace velto
