/*
 * Lists the folders that may hold the sprite atlas, loads the first usable image and table pair
 * into a function-local static, and shares it with the UI. Only success is remembered: after a
 * failure the next call searches again.
 */
#include "content/UiAtlas.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/AssetDirectory.h"
#include "platform/Log.h"
#include "platform/ui/SpriteAtlas.h"

namespace velto::content {

namespace {

namespace fs = std::filesystem;

fs::path ExecutableDir() {
  std::error_code ec;
  // Only Linux has this link; elsewhere the error gives an empty path, and UiAtlasDirs skips the
  // folders beside the executable.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

}  // namespace

std::vector<std::string> UiAtlasDirs() {
  std::vector<std::string> dirs;
  if (const char* dir = std::getenv("VELTO_UI_ATLAS_DIR"); dir && *dir) dirs.emplace_back(dir);
  if (const fs::path exe = ExecutableDir(); !exe.empty())
    for (const std::string& data : AssetDirectoryCandidates(exe.string())) dirs.push_back((fs::path(data) / "ui").string());
  // Where no executable can be named (a browser page), the game data folder holds it.
  if (dirs.empty()) dirs.push_back((fs::path(AssetDirectory()) / "ui").string());
  return dirs;
}

bool RegisterUiAtlas() {
  static std::shared_ptr<const ui::SpriteAtlas> loaded;
  if (!loaded) {
    std::string searched;
    for (const std::string& dir : UiAtlasDirs()) {
      const fs::path png = fs::path(dir) / "atlas.png", table = fs::path(dir) / "atlas.json";
      std::error_code ec;
      searched += (searched.empty() ? "" : ", ") + dir;
      if (!fs::is_regular_file(png, ec) || !fs::is_regular_file(table, ec)) continue;
      loaded = ui::SpriteAtlas::Load(png.string(), table.string());
      // A pair that exists but fails to load does not end the search.
      if (loaded) break;
    }
    if (!loaded) {
      log::Warning("The UI sprite atlas was not found (looked in " + searched +
                   "); screens draw plain shapes. Build the velto_ui_atlas target.");
      return false;
    }
  }
  // If another atlas has been shared since, this puts the game's back without reading the files
  // again.
  if (ui::SpriteAtlas::Shared() != loaded.get()) ui::SpriteAtlas::SetShared(loaded);
  return true;
}

}  // namespace velto::content
