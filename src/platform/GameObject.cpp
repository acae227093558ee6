/*
 * Keeps a node's active flag and its components in step with the Scene, which hears of a switch
 * only when the effective state, this object's flag combined with its ancestors', really changes.
 */
#include "platform/GameObject.h"

#include "platform/Scene.h"

namespace velto {

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(scene), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  const bool nowActive = activeInHierarchy();
  // Under an inactive parent both are false: the flag is stored, but the scene has nothing to do.
  if (wasActive == nowActive) return;
  if (nowActive)
    scene_.Activate(*this);
  else
    scene_.Deactivate(*this);
}

bool GameObject::InConstruction() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (t->gameObject().underConstruction_) return true;
  return false;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  Component& c = *component;
  components_.push_back(std::move(component));
  // Inside a builder the hierarchy is woken as a whole once the builder returns.
  if (!InConstruction() && activeInHierarchy()) {
    scene_.Wake(c);
    // Both conditions are read after Wake, so a component disabled or an object deactivated during
    // it is not turned on.
    if (c.enabled_ && activeInHierarchy()) scene_.TurnOn(c);
  }
}

}  // namespace velto
