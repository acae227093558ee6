#pragma once
// The game's sound clips in the asset store: "Audio/<rest>" is read from
// <asset dir>/audio/<rest>.ogg, or <rest>.wav when there is no .ogg, on first use and kept
// for the run. A missing file gives null silently (the loader warns); a damaged one gives
// null after a warning naming the file and what is wrong with it.
#include "platform/Assets.h"

namespace velto::content {

inline constexpr const char* kAudioPathPrefix = "Audio/";

void RegisterAudioFiles(AssetStore& assets);

}  // namespace velto::content
