/*
 * Computes where an object sits in its hierarchy and keeps the tree of owned children in order.
 * Placement setters end in Touch, which stamps the transform and marks its subtree stale; a later
 * read goes through World, which climbs to the nearest fresh ancestor and rebuilds the cached
 * values on the way back. World-space setters convert their value into the parent's space and hand
 * it to the local setters, so changes take one path. SetParent moves the owning pointer between
 * two sibling lists.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace velto {

const std::shared_ptr<bool>& Transform::Life() const { return owner_.Life(); }

// Scale applies first, then rotation, then translation, as each glm call multiplies on the right.
Mat4 Transform::LocalMatrix() const {
  Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

const Transform& Transform::World() const {
  if (!worldStale_) return *this;
  if (parent_) {
    const Transform& up = parent_->World();
    worldMatrix_ = up.worldMatrix_ * LocalMatrix();
    worldRotation_ = up.worldRotation_ * localRotation_;
    worldScale_ = up.worldScale_ * localScale_;
    // The newest stamp on the path wins: own stamp 5 under a parent at 9 gives 9, so a moved
    // ancestor shows here too.
    worldVersion_ = std::max(version_, up.worldVersion_);
  } else {
    worldMatrix_ = LocalMatrix();
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldVersion_ = version_;
  }
  worldStale_ = false;
  return *this;
}

Mat4 Transform::LocalToWorldMatrix() const { return World().worldMatrix_; }

Vec3 Transform::position() const {
  return parent_ ? Vec3(parent_->LocalToWorldMatrix() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::SetPosition(const Vec3& world) {
  SetLocalPosition(parent_ ? Vec3(glm::inverse(parent_->LocalToWorldMatrix()) * Vec4(world, 1.0f)) : world);
}

Quat Transform::rotation() const { return World().worldRotation_; }

void Transform::SetRotation(const Quat& world) {
  // Undoes the parent's rotation: world = parent * local, so local = inverse(parent) * world.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

Vec3 Transform::lossyScale() const { return World().worldScale_; }

void Transform::RotateWorld(const Vec3& axis, float degrees) {
  SetRotation(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * rotation());
}

namespace {
// Shared by all transforms: a sum of per-transform counters could repeat an earlier value
// after a reparent, which would hide the move from physics.
std::uint64_t g_lastStamp = 0;
Transform::MoveListener g_moveListener = nullptr;
}  // namespace

void Transform::SetMoveListener(MoveListener listener) { g_moveListener = listener; }

void Transform::Touch() {
  version_ = ++g_lastStamp;
  MarkWorldStale();
}

void Transform::MarkWorldStale() {
  if (worldStale_) return;
  worldStale_ = true;
  if (watched_ && g_moveListener) g_moveListener(*this);
  for (const auto& child : children_) child->transform().MarkWorldStale();
}

std::uint64_t Transform::version() const { return World().worldVersion_; }

std::vector<std::unique_ptr<GameObject>>& Transform::SiblingList() const {
  return parent_ ? parent_->children_ : owner_.scene().roots_;
}

Transform& Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) throw std::out_of_range("Transform::GetChild: no child at that index");
  return children_[static_cast<std::size_t>(index)]->transform();
}

int Transform::GetSiblingIndex() const {
  const auto& list = SiblingList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &owner_) return static_cast<int>(i);
  return -1;
}

void Transform::SetSiblingIndex(int index) {
  auto& list = SiblingList();
  const int from = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from < 0 || from == index) return;
  // The index is the final place, counted after the erase: in A B C, moving A to 2 leaves B C and
  // inserts at the end, giving B C A.
  auto moved = std::move(list[static_cast<std::size_t>(from)]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(moved));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList().size()) - 1); }

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf counts the transform itself, so becoming its own parent is refused here too.
  if (newParent && newParent->IsChildOf(*this)) throw std::invalid_argument("Transform::SetParent: would make a cycle");
  // World values must be read while the old parent is still set; afterwards they would be computed
  // under the new one.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  const bool wasLive = owner_.activeInHierarchy() && !owner_.InConstruction();

  auto& from = SiblingList();
  auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &owner_; });
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);
  parent_ = newParent;
  // SiblingList now yields the new parent's children, or the roots for null, so the object lands
  // last there.
  SiblingList().push_back(std::move(self));

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    SetLocalScale(worldScale / parentScale);
  }
  // Needed even when the local values stay as they were, since the new parent alone changes the
  // world placement.
  Touch();
  owner_.scene().OnParentChanged(owner_, wasLive);
}

}  // namespace velto
