/*
 * Serves the game's sound clips: a provider registered for the audio prefix turns the rest of the
 * asked name into a file path, loads the clip and keeps it in a map. The provider shares ownership
 * of that map, so it outlives the registering call.
 */
#include "content/AudioFiles.h"

#include <filesystem>
#include <map>

#include "platform/AssetDirectory.h"
#include "platform/Log.h"

namespace velto::content {

namespace {

namespace fs = std::filesystem;

AudioClipPtr ReadClip(const std::string& rest) {
  // A clip name never climbs out of the audio folder.
  if (rest.empty() || rest.find("..") != std::string::npos || rest.front() == '/') return nullptr;
  const fs::path base = fs::path(AssetDirectory()) / "audio" / rest;
  for (const char* extension : {".ogg", ".wav"}) {
    fs::path file = base;
    // Appended, not replaced, so a dot in the name survives: "hit.2" becomes "hit.2.ogg".
    file += extension;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) continue;
    std::string error;
    if (auto clip = AudioClip::LoadFile(file.string(), &error)) return clip;
    log::Warning("Sound file " + file.string() + " cannot be used: " + error);
    // A damaged .ogg ends the search; the .wav is not tried.
    return nullptr;
  }
  return nullptr;
}

}  // namespace

void RegisterAudioFiles(AssetStore& assets) {
  auto cache = std::make_shared<std::map<std::string, AudioClipPtr>>();
  assets.RegisterClipProvider(kAudioPathPrefix, [cache](const std::string& rest) {
    if (auto it = cache->find(rest); it != cache->end()) return it->second;
    AudioClipPtr clip = ReadClip(rest);
    // Failures are not kept, so the next request looks at the disk again.
    if (clip) (*cache)[rest] = clip;
    return clip;
  });
}

}  // namespace velto::content
