/*
 * Finds the folder of data files at run time by testing places near the executable for a marker
 * file. AssetDirectory() lets the environment override the search; otherwise the first search
 * result is kept for the whole run.
 */
#include "platform/AssetDirectory.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Log.h"

namespace velto {

namespace fs = std::filesystem;

namespace {

std::string ExecutableDir() {
  // The string from SDL is copied before SDL_free releases it. Without one, the Linux self link is
  // tried, and an empty result makes the candidates relative to the working folder.
  if (char* base = SDL_GetBasePath()) {
    std::string dir = base;
    SDL_free(base);
    return dir;
  }
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

std::string LocateFromExecutable() {
  const auto candidates = AssetDirectoryCandidates(ExecutableDir());
  std::string found = FindAssetDirectory(candidates);
  if (!found.empty()) return found;
  std::string looked;
  for (const auto& c : candidates) looked += (looked.empty() ? "" : ", ") + c;
  log::Warning("No game data found (looked in " + looked + " for " + kAssetMarker +
               "); using ./assets. Set VELTO_ASSET_DIR to the data folder.");
  return "assets";
}

}  // namespace

std::vector<std::string> AssetDirectoryCandidates(const std::string& executableDir) {
  const fs::path dir(executableDir);
  std::vector<std::string> out;
  for (const char* relative : {"assets", "../assets", "../share/velto"})
    out.push_back((dir / relative).lexically_normal().string());
  return out;
}

std::string FindAssetDirectory(const std::vector<std::string>& candidates) {
  for (const auto& c : candidates) {
    std::error_code ec;
    // The error_code overload turns an unreadable folder into a plain miss instead of an
    // exception.
    if (fs::is_regular_file(fs::path(c) / kAssetMarker, ec)) return c;
  }
  return {};
}

std::string AssetDirectoryBesideExecutable() {
  static const std::string located = LocateFromExecutable();
  return located;
}

std::string AssetDirectory() {
  if (const char* dir = std::getenv("VELTO_ASSET_DIR"); dir && *dir) return dir;
  return AssetDirectoryBesideExecutable();
}

}  // namespace velto
