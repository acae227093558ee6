#pragma once
// PreLoader: asynchronous loads of object templates and audio clips by resource path.
// Each operation is a routine the caller runs (usually by awaiting it); completion is
// polled once per physics step. A path with nothing of the right kind logs the loader's
// warning and hands null on. The parent is held as a handle taken at the call: a parent
// destroyed while the template loads gets no instance (a warning, null handed on).
#include <functional>
#include <optional>
#include <string>

#include "platform/AudioClip.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Template.h"

namespace velto {

class PreLoader {
 public:
  using Action = std::function<void(GameObject*)>;
  using RawAction = std::function<void(TemplatePtr)>;
  using AudioAction = std::function<void(AudioClipPtr)>;

  static TimedRoutine Load(std::string path, Action act);
  static TimedRoutine Load(std::string path, Action act, Transform* parent);
  static TimedRoutine Load(std::string path, Action act, bool active);
  static TimedRoutine Load(std::string path, Action act, Transform* parent, bool active);
  static TimedRoutine LoadRaw(std::string path, RawAction act);
  static TimedRoutine LoadAudio(std::string path, AudioAction act);

  template <typename T>
  static T* Get(GameObject* obj) {
    return obj ? obj->GetComponent<T>() : nullptr;
  }

  // The shared first steps: load the template, polling once per physics step.
  static TimedRoutine LoadTemplate(std::string path, TemplatePtr& result);
  static void WarnMissing(const std::string& path);

  // A parent taken when a load is asked for; no handle means the scene root. Routines
  // start later than they are made, so the handle is taken before the routine is.
  using ParentHandle = std::optional<Ref<GameObject>>;
  static ParentHandle HandleOf(Transform* parent);
  // The parent's transform, or null for the scene root or a parent that is gone.
  static Transform* Under(const ParentHandle& parent);

 private:
  static TimedRoutine LoadInstance(std::string path, Action act, ParentHandle parent, int active);
};

}  // namespace velto
