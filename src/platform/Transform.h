#pragma once
// Transform: the place of a GameObject in the hierarchy and in space.
// Rules: a transform owns its children (the scene owns the roots); sibling order is the
// order of children, also the draw order of UI. Positions and rotations have a local form
// (relative to the parent) and a world form. World values are cached: a change marks the
// transform and everything below it stale, and the next read rebuilds them from the
// parent's (the same arithmetic as walking up each time, so the same bits). Every change
// stamps the transform with a fresh, ever-rising number, so the version of a transform
// (the newest stamp on it and its ancestors) differs after any move, even a reparent;
// physics uses it to tell that game code moved a body. A watched transform also calls the
// move listener when it (or an ancestor) changes while its world values are fresh, so
// physics hears of moved static pieces without looking at every one each step.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace velto {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }
  // A transform lives and dies with its object, so Ref<Transform> shares the object's flag.
  const std::shared_ptr<bool>& Life() const;
  Transform* parent() const { return parent_; }

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p) { localPosition_ = p; Touch(); }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); Touch(); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) { localScale_ = s; Touch(); }
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(EulerToQuat(e)); }

  Vec3 position() const;
  void SetPosition(const Vec3& world);
  Quat rotation() const;
  void SetRotation(const Quat& world);
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }
  // The world scale, ignoring rotation and shear.
  Vec3 lossyScale() const;
  // Rotates about an axis given in world space by the given degrees.
  void RotateWorld(const Vec3& axis, float degrees);

  Mat4 LocalMatrix() const;
  Mat4 LocalToWorldMatrix() const;

  // Hierarchy. worldPositionStays keeps the world placement; false keeps the local one.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  bool IsChildOf(const Transform& ancestor) const;

  // Changes on any change of this transform, of an ancestor's placement or of its parent.
  std::uint64_t version() const;

  // One listener for the whole program (physics); a stale transform has already told it.
  using MoveListener = void (*)(Transform&);
  static void SetMoveListener(MoveListener listener);
  void SetWatched(bool watched) { watched_ = watched; }

 private:
  friend class GameObject;
  friend class Scene;
  std::vector<std::unique_ptr<GameObject>>& SiblingList() const;
  void Touch();
  // Marks this transform and its descendants stale; a stale transform's descendants are
  // all stale too, so the walk stops at one that already is.
  void MarkWorldStale();
  // The cached world values, rebuilt first if stale.
  const Transform& World() const;

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_ = QuatIdentity();
  Vec3 localScale_{1.0f};
  std::uint64_t version_ = 0;
  bool watched_ = false;

  mutable bool worldStale_ = true;
  mutable Mat4 worldMatrix_{1.0f};
  mutable Quat worldRotation_ = QuatIdentity();
  mutable Vec3 worldScale_{1.0f};
  mutable std::uint64_t worldVersion_ = 0;
};

}  // namespace velto
