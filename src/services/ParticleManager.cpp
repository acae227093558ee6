/*
 * Runs each effect as a coroutine that loads, places, waits and destroys. The StartParticle
 * overloads start a _StartParticle routine; those are plain functions that fill in a Placement and
 * return Play, so a parent pointer becomes a handle at the call and not when the routine first
 * runs. Play holds the instance through a Ref, because other code can destroy the object during a
 * wait.
 */
#include "services/ParticleManager.h"

#include "platform/Scene.h"
#include "services/Const.h"
#include "services/PreLoader.h"

namespace velto {

TimedRoutine ParticleManager::LoadParticle(std::string path, Action act, Transform* parent) {
  return LoadParticleUnder(std::move(path), std::move(act), PreLoader::HandleOf(parent));
}

TimedRoutine ParticleManager::LoadParticleUnder(std::string path, Action act, PreLoader::ParentHandle parent) {
  // The parent may be destroyed while the template loads; then the effect has no place.
  TemplatePtr tpl;
  co_await PreLoader::LoadTemplate(path, tpl);
  // No handle at all means the scene root and is fine; a handle whose object is gone is not. In
  // that case, or without a template, act still runs and receives null.
  const bool placeable = tpl && (!parent || *parent);
  GameObject* instance = placeable ? &scene().Instantiate(*tpl, PreLoader::Under(parent)) : nullptr;
  if (act) act(instance);
}

TimedRoutine ParticleManager::Play(std::string obj, Placement placement, float time, PreLoader::ParentHandle parent) {
  co_await WaitForPhysicsStep{};
  if (parent && !*parent) co_return;
  Ref<GameObject> instance;
  // The lambda writes to a local of this coroutine by reference, which holds because co_await
  // keeps this frame suspended until the load has ended and act has run.
  co_await LoadParticleUnder(std::string(Const::PARTICLE_PATH) + obj, [&instance](GameObject* go) { instance = go; },
                             parent);
  if (!instance) co_return;
  co_await WaitForPhysicsStep{};
  if (!instance) co_return;
  Transform& t = instance->transform();
  if (placement.hasPosition) t.SetPosition(placement.position);
  if (placement.hasRotation) t.SetRotation(placement.rotation);
  if (placement.hasSize) t.SetLocalScale(Vec3(placement.size));
  co_await WaitForPhysicsStep{};
  // Only the overload with both a position and a parent sets this flag: there a time of 0 or less
  // keeps the effect, even if the parent passed was null. In the other overloads a time of 0 goes
  // on to the wait and the destroy.
  if (placement.permanentWhenTimeless && time <= 0.0f) co_return;
  co_await WaitForSeconds{time};
  if (instance) scene().Destroy(*instance);
}

TimedRoutine ParticleManager::_StartParticle(std::string obj, Vec3 position, Quat rotation, float time) {
  return Play(std::move(obj), {.hasPosition = true, .position = position, .hasRotation = true, .rotation = rotation},
              time, std::nullopt);
}

TimedRoutine ParticleManager::_StartParticle(std::string obj, Vec3 position, float time, float size) {
  return Play(std::move(obj), {.hasPosition = true, .position = position, .hasSize = true, .size = size}, time,
              std::nullopt);
}

TimedRoutine ParticleManager::_StartParticle(std::string obj, Vec3 position, float time, Transform* parent) {
  return Play(std::move(obj), {.hasPosition = true, .position = position, .permanentWhenTimeless = true}, time,
              PreLoader::HandleOf(parent));
}

TimedRoutine ParticleManager::_StartParticle(std::string obj, float time, Transform* parent) {
  return Play(std::move(obj), {}, time, PreLoader::HandleOf(parent));
}

void ParticleManager::StartParticle(std::string obj, Vec3 position, Quat rotation, float time) {
  StartRoutine(_StartParticle(std::move(obj), position, rotation, time));
}
void ParticleManager::StartParticle(std::string obj, Vec3 position, float time, float size) {
  StartRoutine(_StartParticle(std::move(obj), position, time, size));
}
void ParticleManager::StartParticle(std::string obj, Vec3 position, float time, Transform* parent) {
  StartRoutine(_StartParticle(std::move(obj), position, time, parent));
}
void ParticleManager::StartParticle(std::string obj, float time, Transform* parent) {
  StartRoutine(_StartParticle(std::move(obj), time, parent));
}

}  // namespace velto
