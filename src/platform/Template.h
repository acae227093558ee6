#pragma once
// Template: an object template ("prefab"). Instantiating runs its builder on a fresh
// root object; the builder makes the whole hierarchy (children, components, wiring)
// and the scene wakes it only after the builder returns.
#include <functional>
#include <memory>
#include <string>

namespace velto {

class GameObject;

struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
};

using TemplatePtr = std::shared_ptr<const Template>;

}  // namespace velto
