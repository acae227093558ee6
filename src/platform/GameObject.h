#pragma once
// GameObject: a named, tagged node of the scene with a Transform and components.
// Rules: "active in the hierarchy" means this object and all its ancestors are active.
// Destroy is deferred to the end of the frame (see Scene). Lookups skip inactive objects
// unless asked, and walk depth first, parent before children, in sibling order.
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Transform.h"

namespace velto {

class Scene;

class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag;
  bool hidden = false;  // kept out of hierarchy listings (utility objects)

  Scene& scene() const { return scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool IsDestroyPending() const { return destroyPending_; }

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }

  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }

  // Searches this object and its descendants; an object under an inactive ancestor
  // counts as inactive.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) {
    T* found = nullptr;
    if (!includeInactive && !activeInHierarchy()) return found;
    Walk(includeInactive, [&](GameObject& go) {
      found = go.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }

  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    Walk(includeInactive, [&](GameObject& go) {
      for (const auto& c : go.components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      return true;
    });
    return out;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Depth-first walk, parent before children; stops when visit returns false.
  template <typename F>
  bool Walk(bool includeInactive, F&& visit) {
    if (!includeInactive && !activeSelf_) return true;
    if (!visit(*this)) return false;
    for (int i = 0; i < transform_.childCount(); ++i)
      if (!transform_.GetChild(i).gameObject().Walk(includeInactive, visit)) return false;
    return true;
  }

 private:
  friend class Scene;
  friend class Transform;
  void Attach(std::unique_ptr<Component> component);
  // True while a template builder runs on this object or on one of its ancestors.
  bool InConstruction() const;

  Scene& scene_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool underConstruction_ = false;
};

}  // namespace velto
