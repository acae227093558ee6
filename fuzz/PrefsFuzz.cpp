// The preference file: any bytes on disk give a store (empty when unreadable), never a
// crash or undefined behaviour, whatever type each key is then read as.
// The store reads only from its file, so each input is written to a scratch folder
// first; the folder is emptied each time, with whatever copies the store set aside.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "platform/Prefs.h"

namespace {

// One folder per run, removed when the run ends.
struct ScratchFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("velto-prefs-fuzz-" + std::to_string(getpid()));
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const std::filesystem::path& ScratchDir() {
  static const ScratchFolder folder;
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  velto::fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::error_code ec;
  std::filesystem::remove_all(ScratchDir(), ec);
  std::filesystem::create_directories(ScratchDir(), ec);
  const std::filesystem::path file = ScratchDir() / "prefs.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  velto::PreferenceStore store(file.string());
  // Keys the game reads, with each type, so a stored value of another type is tried too.
  for (const char* key : {"_data", "level", "volume", "a", ""}) {
    (void)store.GetInt(key, -1);
    (void)store.GetFloat(key, -1.0f);
    (void)store.GetString(key, "fallback");
  }
  velto::fuzz::ForgetLog();
  return 0;
}
