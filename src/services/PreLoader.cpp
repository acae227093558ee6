/*
 * Turns resource paths into instances, templates or clips through coroutines that poll a request
 * and then call back. The Load overloads differ only in the parent handle and activation value
 * they pass to LoadInstance, which, like LoadRaw, begins with LoadTemplate. A failed load also
 * reaches the callback, as null.
 */
#include "services/PreLoader.h"

#include "platform/Application.h"
#include "services/MDL.h"

namespace velto {

namespace {
constexpr int kKeepActivation = -1;
}

void PreLoader::WarnMissing(const std::string& path) {
  MDL::LogWarning("This Path: " + path + " may not be found, therefore return null");
}

// The result is a reference into the caller's frame, so the caller must await this routine and
// keep the variable alive until it ends. A physics step follows the store, so even a request that
// is done at once takes one step.
TimedRoutine PreLoader::LoadTemplate(std::string path, TemplatePtr& result) {
  auto request = Application::Current().assets().LoadAsync(path);
  while (!request->isDone()) co_await WaitForPhysicsStep{};
  result = request->asset;
  co_await WaitForPhysicsStep{};
}

PreLoader::ParentHandle PreLoader::HandleOf(Transform* parent) {
  if (!parent) return std::nullopt;
  return Ref<GameObject>(&parent->gameObject());
}

// Folds two cases into null, so a caller that must not put an orphan at the scene root has to test
// the handle first, as LoadInstance does.
Transform* PreLoader::Under(const ParentHandle& parent) {
  return parent && *parent ? &(*parent)->transform() : nullptr;
}

TimedRoutine PreLoader::LoadInstance(std::string path, Action act, ParentHandle parent, int active) {
  TemplatePtr tpl;
  co_await LoadTemplate(path, tpl);
  if (tpl && parent && !*parent) {
    MDL::LogWarning("The parent of " + path + " was destroyed while it loaded; no instance is made");
    if (act) act(nullptr);
    co_return;
  }
  GameObject* instance = tpl ? &Scene::Current()->Instantiate(*tpl, Under(parent)) : nullptr;
  if (!instance) {
    WarnMissing(path);
    if (act) act(nullptr);
    co_return;
  }
  if (act) act(instance);
  // Runs after act, so the requested activation overrides whatever act set: -1 skips it, 0
  // deactivates and 1 activates.
  if (active != kKeepActivation) instance->SetActive(active == 1);
}

TimedRoutine PreLoader::Load(std::string path, Action act) {
  return LoadInstance(std::move(path), std::move(act), std::nullopt, kKeepActivation);
}
TimedRoutine PreLoader::Load(std::string path, Action act, Transform* parent) {
  return LoadInstance(std::move(path), std::move(act), HandleOf(parent), kKeepActivation);
}
TimedRoutine PreLoader::Load(std::string path, Action act, bool active) {
  return LoadInstance(std::move(path), std::move(act), std::nullopt, active ? 1 : 0);
}
TimedRoutine PreLoader::Load(std::string path, Action act, Transform* parent, bool active) {
  return LoadInstance(std::move(path), std::move(act), HandleOf(parent), active ? 1 : 0);
}

TimedRoutine PreLoader::LoadRaw(std::string path, RawAction act) {
  TemplatePtr tpl;
  co_await LoadTemplate(path, tpl);
  if (!tpl) WarnMissing(path);
  if (act) act(tpl);
}

TimedRoutine PreLoader::LoadAudio(std::string path, AudioAction act) {
  auto request = Application::Current().assets().LoadClipAsync(path);
  while (!request->isDone()) co_await WaitForPhysicsStep{};
  AudioClipPtr clip = request->clip;
  co_await WaitForPhysicsStep{};
  if (!clip) WarnMissing(path);
  if (act) act(std::move(clip));
}

}  // namespace velto
