#pragma once
// ResourceManager: a manager with no duties of its own; nothing asks for its instance.
#include "services/SceneSingleton.h"

namespace velto {

class ResourceManager final : public SceneSingleton<ResourceManager> {};

}  // namespace velto
