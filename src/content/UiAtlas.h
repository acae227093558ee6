#pragma once
// The game's UI sprite atlas: the sheet and table the build packs from assets/ui
// (tools/AtlasPacker.cpp), registered as the atlas every UI draws with.
// Rules: the folders searched, in order: $VELTO_UI_ATLAS_DIR, assets/ui beside the
// executable, assets/ui one folder above it (test programs in the build tree), then the
// build tree this was compiled in. The first folder with both files wins; the atlas is
// read once per process. Without one the UI still works and draws plain rectangles,
// after a warning naming the folders.
#include <string>
#include <vector>

namespace velto::content {

std::vector<std::string> UiAtlasDirs();
// True when the game's atlas is registered (now or by an earlier call).
bool RegisterUiAtlas();

}  // namespace velto::content
