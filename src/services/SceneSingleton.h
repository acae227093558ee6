#pragma once
// Folder services/ (base utilities and outside services) includes only services/ and platform/.
// SceneSingleton<T>: the base of the game's managers. One shared instance per type,
// found in the scene or created on first use, and never handed out again once an
// instance of the type has been destroyed (so shutdown code cannot revive a manager).
// The statics belong to one application run: a new scene generation starts them afresh.
// The per-type lock is re-entrant, so a manager that looks itself up while it is being
// created (in its Awake) gets itself instead of deadlocking.
#include <mutex>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Scene.h"

namespace velto {

namespace detail {
std::string SingletonTypeName(const char* mangled);
}

template <typename T>
class SceneSingleton : public Component {
 public:
  static T* Instance() {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Statics& s = Current();
    if (s.applicationIsQuitting) return nullptr;
    if (!s.instance) {
      Scene& scene = *Scene::Current();
      s.instance = scene.FindFirst<T>(true);
      if (scene.Count<T>(true) >= 2) {
        s.surviveSceneChange = true;
      } else if (!s.instance) {
        GameObject& holder = scene.CreateObject("(singleton) " + detail::SingletonTypeName(typeid(T).name()));
        s.instance = holder.AddComponent<T>();
        s.surviveSceneChange = true;
      }
    }
    return s.instance.Get();
  }

  static bool applicationIsQuitting() { return Current().applicationIsQuitting; }
  // Whether the instance was marked to survive scene changes (only matters with more scenes).
  static bool survivesSceneChange() { return Current().surviveSceneChange; }

  void OnDestroy() override { Current().applicationIsQuitting = true; }

 private:
  struct Statics {
    std::uint64_t generation = 0;
    Ref<T> instance;
    bool applicationIsQuitting = false;
    bool surviveSceneChange = false;
  };
  static std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
  }
  static Statics& Current() {
    static Statics statics;
    if (statics.generation != Scene::Generation()) statics = Statics{Scene::Generation()};
    return statics;
  }
};

}  // namespace velto
