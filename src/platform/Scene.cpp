#include "platform/Scene.h"

#include <algorithm>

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

void Scene::TurnOn(Component& c) {
  if (c.on_) return;
  c.on_ = true;
  if (!c.started_) ++onAwaitingStart_;
  c.onSlot_ = on_.size();
  on_.push_back(&c);
  c.OnEnable();
}

void Scene::TurnOff(Component& c) {
  if (!c.on_) return;
  c.on_ = false;
  if (!c.started_) --onAwaitingStart_;
  if (passDepth_ > 0)
    slotsLeavingAfterPass_.push_back(c.onSlot_);
  else
    on_[c.onSlot_] = nullptr;
  onHasEmptySlots_ = true;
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

void Scene::DropEmptySlots() {
  std::erase(on_, nullptr);
  for (std::size_t i = 0; i < on_.size(); ++i) on_[i]->onSlot_ = i;
  onHasEmptySlots_ = false;
}

// Runs the hook on the components that were on when the pass began and still are;
// those turned on during the pass wait for the next one. Components are only freed
// outside passes (destruction is deferred), so every listed pointer is alive.
template <typename Hook>
void Scene::ForEachOn(Hook&& hook) {
  if (passDepth_ == 0 && onHasEmptySlots_) DropEmptySlots();
  ++passDepth_;
  const std::size_t count = on_.size();
  for (std::size_t i = 0; i < count; ++i)
    if (Component* c = on_[i]; c && c->on_) hook(*c);
  if (--passDepth_ > 0) return;
  // A slot left during the pass is stale whether its component stayed off or came back
  // on in a new slot at the end.
  for (std::size_t slot : slotsLeavingAfterPass_) on_[slot] = nullptr;
  slotsLeavingAfterPass_.clear();
}

void Scene::RunStartPass() {
  if (onAwaitingStart_ == 0) return;
  ForEachOn([this](Component& c) {
    if (c.started_) return;
    c.started_ = true;
    --onAwaitingStart_;
    c.Start();
  });
}

void Scene::RunFixedUpdate() {
  ForEachOn([](Component& c) {
    if (c.started_ && !(c.unusedHooks_ & Component::kNoFixedUpdate)) c.FixedUpdate();
  });
}

void Scene::RunPhysicsStep() {
  physics_->Step();
  time_.CountPhysicsStep();
}

void Scene::RunUpdate() {
  ForEachOn([](Component& c) {
    if (c.started_ && !(c.unusedHooks_ & Component::kNoUpdate)) c.Update();
  });
}

void Scene::RunLateUpdate() {
  ForEachOn([](Component& c) {
    if (c.started_ && !(c.unusedHooks_ & Component::kNoLateUpdate)) c.LateUpdate();
  });
}

}  // namespace velto
