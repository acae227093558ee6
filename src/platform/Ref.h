#pragma once
// Ref<T>: a non-owning handle to a scene object or component.
// Rules: the scene owns objects and objects own components; a Ref never owns. Every
// Object carries a shared life flag that its destruction clears, so a Ref to a destroyed
// target reads as empty ("refers to a destroyed component" is a plain bool check).
#include <memory>
#include <type_traits>

namespace velto {

class Object {
 public:
  Object() : life_(std::make_shared<bool>(true)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { *life_ = false; }

  const std::shared_ptr<bool>& Life() const { return life_; }
  bool IsAlive() const { return *life_; }
  // Called by the scene when the object leaves it for good; Refs read empty from here on.
  void MarkDead() { *life_ = false; }

 private:
  std::shared_ptr<bool> life_;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), life_(target ? target->Life() : nullptr) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.Raw()), life_(other.LifeFlag()) {}

  T* Get() const { return life_ && *life_ ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }

  // For conversions only: the stored pointer and flag, alive or not.
  T* Raw() const { return ptr_; }
  const std::shared_ptr<bool>& LifeFlag() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<bool> life_;
};

}  // namespace velto
