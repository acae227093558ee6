#pragma once
// ParticleManager: plays named effects ("Prefabs/VFX/" + name): loads the template
// afresh each time, places it, and removes it after its time (never, for a permanent
// effect attached to a parent). Every effect is one routine on this component.
#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "services/PreLoader.h"
#include "services/SceneSingleton.h"

namespace velto {

class ParticleManager final : public SceneSingleton<ParticleManager> {
 public:
  using Action = std::function<void(GameObject*)>;

  TimedRoutine LoadParticle(std::string path, Action act, Transform* parent);

  TimedRoutine _StartParticle(std::string obj, Vec3 position, Quat rotation, float time);
  TimedRoutine _StartParticle(std::string obj, Vec3 position, float time, float size);
  TimedRoutine _StartParticle(std::string obj, Vec3 position, float time, Transform* parent);
  TimedRoutine _StartParticle(std::string obj, float time, Transform* parent);

  void StartParticle(std::string obj, Vec3 position, Quat rotation, float time);
  void StartParticle(std::string obj, Vec3 position, float time, float size);
  void StartParticle(std::string obj, Vec3 position, float time, Transform* parent);
  void StartParticle(std::string obj, float time, Transform* parent);

 private:
  // How a played effect is placed once it exists.
  struct Placement {
    bool hasPosition = false;
    Vec3 position{0.0f};
    bool hasRotation = false;
    Quat rotation = QuatIdentity();
    bool hasSize = false;
    float size = 1.0f;
    bool permanentWhenTimeless = false;
  };
  TimedRoutine LoadParticleUnder(std::string path, Action act, PreLoader::ParentHandle parent);
  TimedRoutine Play(std::string obj, Placement placement, float time, PreLoader::ParentHandle parent);
};

}  // namespace velto
