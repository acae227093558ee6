#pragma once
// The game's UI sprite atlas: the sheet and table the build packs from assets/ui
// (tools/AtlasPacker.cpp), registered as the atlas every UI draws with.
// Rules: the folders searched, in order: $VELTO_UI_ATLAS_DIR, then "ui" in each place the
// game's data may lie beside the executable (platform/AssetDirectory.h: the build tree,
// test programs one folder down, an installed copy). The first folder with both files
// wins; the atlas is read once per process. Without one the UI still works and draws plain rectangles,
// after a warning naming the folders.
#include <string>
#include <vector>

namespace velto::content {

std::vector<std::string> UiAtlasDirs();
// True when the game's atlas is registered (now or by an earlier call).
bool RegisterUiAtlas();

}  // namespace velto::content
