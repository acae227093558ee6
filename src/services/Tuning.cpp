#include "services/Tuning.h"

#include <cstdint>

#include "platform/Scene.h"

namespace velto {

Tuning& Tuning::Current() {
  struct PerScene {
    std::uint64_t generation = 0;
    Tuning tuning;
  };
  // Reset in place, never replaced: readers hold references to the record.
  static PerScene current;
  if (current.generation != Scene::Generation()) {
    current.tuning = Tuning{};
    current.generation = Scene::Generation();
  }
  return current.tuning;
}

}  // namespace velto
