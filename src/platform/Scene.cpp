#include "platform/Scene.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "platform/Physics.h"
#include "platform/Routine.h"
#include "platform/Tween.h"

namespace velto {

namespace {
Scene* g_currentScene = nullptr;
std::uint64_t g_generation = 0;
}  // namespace

Scene* Scene::Current() { return g_currentScene; }
void Scene::SetCurrent(Scene* scene) {
  g_currentScene = scene;
  ++g_generation;
}
std::uint64_t Scene::Generation() { return g_generation; }

Scene::Scene(Time& time)
    : time_(time),
      routines_(std::make_unique<RoutineScheduler>(time)),
      tweens_(std::make_unique<TweenManager>(time)),
      physics_(std::make_unique<PhysicsWorld>(*this)) {}

Scene::~Scene() {
  while (!roots_.empty()) DestroyNow(*roots_.back());
  if (g_currentScene == this) g_currentScene = nullptr;
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> object, Transform* parent) {
  GameObject& ref = *object;
  ref.transform_.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(object));
  return ref;
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  return Adopt(std::make_unique<GameObject>(*this, std::move(name)), parent);
}

GameObject& Scene::BuildUnwoken(const Template& tpl, Transform* parent) {
  GameObject& root = CreateObject(tpl.name, parent);
  root.underConstruction_ = true;
  if (tpl.build) tpl.build(root);
  root.underConstruction_ = false;
  return root;
}

void Scene::WakeBuilt(GameObject& root) {
  // A template built inside another builder is woken with the outer hierarchy.
  if (!root.InConstruction() && root.activeInHierarchy()) Activate(root);
}

GameObject& Scene::Instantiate(const Template& tpl, Transform* parent) {
  GameObject& root = BuildUnwoken(tpl, parent);
  WakeBuilt(root);
  return root;
}

GameObject& Scene::Instantiate(const Template& tpl, const Vec3& position, const Quat& rotation, Transform* parent) {
  GameObject& root = BuildUnwoken(tpl, parent);
  root.transform().SetPosition(position);
  root.transform().SetRotation(rotation);
  WakeBuilt(root);
  return root;
}

void Scene::Destroy(GameObject& object) {
  if (object.destroyPending_ || !object.IsAlive()) return;
  object.destroyPending_ = true;
  pendingDestroy_.emplace_back(&object);
}

GameObject* Scene::FindObject(const std::string& name, bool includeInactive) {
  GameObject* found = nullptr;
  for (auto& root : roots_) {
    root->Walk(includeInactive, [&](GameObject& go) {
      if (go.name == name) found = &go;
      return found == nullptr;
    });
    if (found) break;
  }
  return found;
}

void Scene::Wake(Component& c) {
  if (c.awoken_) return;
  c.awoken_ = true;
  c.Awake();
}

bool Scene::WantsPass(const Component& c, Pass pass) {
  switch (pass) {
    case kStartPass: return !c.started_;
    case kFixedUpdatePass: return !(c.unusedHooks_ & Component::kNoFixedUpdate);
    case kUpdatePass: return !(c.unusedHooks_ & Component::kNoUpdate);
    case kLateUpdatePass: return !(c.unusedHooks_ & Component::kNoLateUpdate);
    case kPassCount: break;
  }
  return false;
}

void Scene::List(Component& c, Pass pass) {
  static_assert(std::tuple_size_v<decltype(c.passSlots_)> == kPassCount);
  PassList& list = passes_[pass];
  c.passSlots_[pass] = list.slots.size();
  list.slots.push_back(&c);
}

void Scene::Unlist(Component& c, Pass pass) {
  PassList& list = passes_[pass];
  const std::size_t slot = std::exchange(c.passSlots_[pass], Component::kUnlisted);
  list.hasEmptySlots = true;
  if (passDepth_ > 0)
    list.leavingAfterPass.push_back(slot);
  else
    list.slots[slot] = nullptr;
}

void Scene::TurnOn(Component& c) {
  if (c.on_) return;
  c.on_ = true;
  for (int p = 0; p < kPassCount; ++p)
    if (WantsPass(c, Pass(p))) List(c, Pass(p));
  c.OnEnable();
}

void Scene::TurnOff(Component& c) {
  if (!c.on_) return;
  c.on_ = false;
  for (int p = 0; p < kPassCount; ++p)
    if (c.passSlots_[p] != Component::kUnlisted) Unlist(c, Pass(p));
  c.OnDisable();
}

void Scene::Activate(GameObject& object) {
  if (object.InConstruction()) return;
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    Wake(c);
    if (!object.activeInHierarchy()) return;  // Awake switched it off again
    if (c.enabled_) TurnOn(c);
    if (!object.activeInHierarchy()) return;
  }
  for (int i = 0; i < object.transform_.childCount(); ++i) {
    GameObject& child = object.transform_.GetChild(i).gameObject();
    if (child.activeSelf_) Activate(child);
  }
}

void Scene::Deactivate(GameObject& object) {
  // Leaving the active hierarchy stops routines (also one started in Awake, before any
  // OnEnable); merely disabling a component does not, as in the common engine model.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    routines_->StopAllOf(*object.components_[i]);
    TurnOff(*object.components_[i]);
  }
  for (int i = 0; i < object.transform_.childCount(); ++i) {
    GameObject& child = object.transform_.GetChild(i).gameObject();
    if (child.activeSelf_) Deactivate(child);
  }
}

void Scene::OnParentChanged(GameObject& object, bool wasLive) {
  // "Live": active and not inside a builder. An object a builder moves out of its
  // hierarchy becomes live here, though it was active all along.
  const bool nowLive = object.activeInHierarchy() && !object.InConstruction();
  if (nowLive && !wasLive) Activate(object);
  if (!object.activeInHierarchy() && wasLive) Deactivate(object);
}

void Scene::MarkDeadTree(GameObject& object) {
  for (int i = 0; i < object.transform_.childCount(); ++i) MarkDeadTree(object.transform_.GetChild(i).gameObject());
  for (auto& c : object.components_) {
    if (c->awoken_) c->OnDestroy();
    routines_->StopAllOf(*c);
    c->MarkDead();
  }
  object.MarkDead();
}

void Scene::DestroyNow(GameObject& object) {
  if (!object.IsAlive()) return;
  if (object.activeInHierarchy()) Deactivate(object);
  MarkDeadTree(object);
  auto& list = object.transform_.SiblingList();
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
  if (it == list.end()) return;
  std::unique_ptr<GameObject> doomed = std::move(*it);
  list.erase(it);
}

void Scene::FlushDestroyed() {
  while (!pendingDestroy_.empty()) {
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& ref : batch)
      if (GameObject* go = ref.Get()) DestroyNow(*go);
  }
}

void Scene::DropEmptySlots(Pass pass) {
  PassList& list = passes_[pass];
  std::erase(list.slots, nullptr);
  for (std::size_t i = 0; i < list.slots.size(); ++i) list.slots[i]->passSlots_[pass] = i;
  list.hasEmptySlots = false;
}

// Takes a component out of a pass for good, from the slot just visited and from a newer
// one it may have got by being turned off and on again during this pass.
void Scene::DropFromPass(Component& c, Pass pass, std::size_t visited) {
  PassList& list = passes_[pass];
  list.slots[visited] = nullptr;
  if (const std::size_t current = c.passSlots_[pass]; current != Component::kUnlisted && current != visited)
    list.slots[current] = nullptr;
  c.passSlots_[pass] = Component::kUnlisted;
  list.hasEmptySlots = true;
}

// Runs the hook on the listed components that were on when the pass began and still
// are; those turned on during the pass wait for the next one. The hook returns false
// when the component no longer needs the pass. Components are only freed outside
// passes (destruction is deferred), so every listed pointer is alive.
template <typename Hook>
void Scene::RunPass(Pass pass, Hook&& hook) {
  PassList& list = passes_[pass];
  if (passDepth_ == 0 && list.hasEmptySlots) DropEmptySlots(pass);
  ++passDepth_;
  const std::size_t count = list.slots.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list.slots[i];
    if (c && c->on_ && !hook(*c)) DropFromPass(*c, pass, i);
  }
  if (--passDepth_ > 0) return;
  // A slot left during the pass is stale whether its component stayed off or came back
  // on in a new slot at the end.
  for (PassList& each : passes_) {
    for (std::size_t slot : each.leavingAfterPass) each.slots[slot] = nullptr;
    each.leavingAfterPass.clear();
  }
}

void Scene::RunStartPass() {
  RunPass(kStartPass, [](Component& c) {
    c.started_ = true;
    c.Start();
    return false;
  });
}

void Scene::RunFixedUpdate() {
  RunPass(kFixedUpdatePass, [](Component& c) {
    if (!c.started_) return true;
    c.FixedUpdate();
    return !(c.unusedHooks_ & Component::kNoFixedUpdate);
  });
}

void Scene::RunPhysicsStep() {
  physics_->Step();
  time_.CountPhysicsStep();
}

void Scene::RunUpdate() {
  RunPass(kUpdatePass, [](Component& c) {
    if (!c.started_) return true;
    c.Update();
    return !(c.unusedHooks_ & Component::kNoUpdate);
  });
}

void Scene::RunLateUpdate() {
  RunPass(kLateUpdatePass, [](Component& c) {
    if (!c.started_) return true;
    c.LateUpdate();
    return !(c.unusedHooks_ & Component::kNoLateUpdate);
  });
}

}  // namespace velto
