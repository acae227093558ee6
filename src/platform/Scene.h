#pragma once
// Scene: the one world of objects the game runs in.
// Rules:
//  - The scene owns its root objects; each transform owns its children.
//  - Instantiate builds the whole hierarchy first; if the new root is active, every
//    component then gets Awake and OnEnable before Instantiate returns. Only the
//    hierarchy being built waits; objects the builder makes elsewhere wake at once.
//  - Destroy marks an object; at the end of the frame it and its children get OnDisable
//    and OnDestroy, leave physics and rendering, and every Ref to them reads empty.
//  - Frame order, driven by the application: input, then per fixed step (Start pass,
//    FixedUpdate, physics step with contact callbacks, routines waiting for the step),
//    then Start pass, Update, routines, tweens, LateUpdate, render, deferred destroys.
//  - The scene's dispatcher carries typed events between the layers of the game in it.
//  - Find-by-type walks roots depth first, parent before children, in sibling order,
//    skipping inactive objects unless asked.
#include <memory>
#include <string>
#include <vector>

#include "platform/Dispatcher.h"
#include "platform/GameObject.h"
#include "platform/Template.h"
#include "platform/Time.h"

namespace velto {

class PhysicsWorld;
class TweenManager;
class RoutineScheduler;

class Scene {
 public:
  explicit Scene(Time& time);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene of the running application (set by the application, one at a time).
  static Scene* Current();
  static void SetCurrent(Scene* scene);
  // Changes every time a scene is made current; lets per-type statics notice a new world.
  static std::uint64_t Generation();

  Time& time() { return time_; }
  PhysicsWorld& physics() { return *physics_; }
  TweenManager& tweens() { return *tweens_; }
  RoutineScheduler& routines() { return *routines_; }
  Dispatcher& dispatcher() { return dispatcher_; }

  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  GameObject& Instantiate(const Template& tpl, Transform* parent = nullptr);
  GameObject& Instantiate(const Template& tpl, const Vec3& position, const Quat& rotation, Transform* parent);
  void Destroy(GameObject& object);

  template <typename T>
  T* FindFirst(bool includeInactive = false) {
    for (auto& root : roots_)
      if (auto* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <typename T>
  int Count(bool includeInactive = false) {
    int n = 0;
    for (auto& root : roots_) n += static_cast<int>(root->GetComponentsInChildren<T>(includeInactive).size());
    return n;
  }
  GameObject* FindObject(const std::string& name, bool includeInactive = false);

  int rootCount() const { return static_cast<int>(roots_.size()); }
  GameObject& GetRoot(int i) const { return *roots_[static_cast<std::size_t>(i)]; }

  // Frame phases, called by the application in the documented order.
  void RunStartPass();
  void RunFixedUpdate();
  void RunPhysicsStep();
  void RunUpdate();
  void RunLateUpdate();
  void FlushDestroyed();

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  GameObject& Adopt(std::unique_ptr<GameObject> object, Transform* parent);
  GameObject& BuildUnwoken(const Template& tpl, Transform* parent);
  void WakeBuilt(GameObject& root);
  void OnParentChanged(GameObject& object, bool wasLive);
  void Activate(GameObject& object);
  void Deactivate(GameObject& object);
  void TurnOn(Component& c);
  void TurnOff(Component& c);
  void Wake(Component& c);
  void DestroyNow(GameObject& object);
  void MarkDeadTree(GameObject& object);
  // The start pass and the three update passes each walk their own list of the
  // components that are on and need them, in the order they were turned on. A component
  // turned off leaves an empty slot (dropped before that list's next pass); one turned
  // off during a pass keeps its slots until the pass ends, so a component turned off and
  // on again within a pass still runs in it once, where it stood. A component leaves the
  // start list once started, and an update list once its hook is found left out.
  enum Pass { kStartPass, kFixedUpdatePass, kUpdatePass, kLateUpdatePass, kPassCount };
  struct PassList {
    std::vector<Component*> slots;
    std::vector<std::size_t> leavingAfterPass;
    bool hasEmptySlots = false;
  };
  static bool WantsPass(const Component& c, Pass pass);
  void List(Component& c, Pass pass);
  void Unlist(Component& c, Pass pass);
  void DropEmptySlots(Pass pass);
  void DropFromPass(Component& c, Pass pass, std::size_t visited);
  template <typename Hook>
  void RunPass(Pass pass, Hook&& hook);

  Time& time_;
  // Declared first, so it outlives the objects whose connections name it.
  Dispatcher dispatcher_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  PassList passes_[kPassCount];
  int passDepth_ = 0;
  std::vector<Ref<GameObject>> pendingDestroy_;
};

}  // namespace velto
