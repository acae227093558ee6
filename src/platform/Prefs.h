#pragma once
// PreferenceStore: int, float and string values by key, with an explicit save.
// Rules: values live in memory; Save writes them all to one JSON file atomically (a
// temporary file in the same folder, flushed to disk, then renamed over the old one),
// so a crash never leaves a torn file. Reading an absent key gives the caller's default.
// A file that cannot be read is moved aside (".corrupt") with a warning, and the store
// starts empty.
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace velto {

class PreferenceStore {
 public:
  // An empty path keeps the store in memory only.
  explicit PreferenceStore(std::string path);

  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);

  // Writes to disk; false (with a log line) if the file could not be written.
  bool Save();
  const std::string& path() const { return path_; }
  int saveCount() const { return saveCount_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void LoadFromDisk();
  std::string path_;
  std::map<std::string, Value> values_;
  int saveCount_ = 0;
};

}  // namespace velto
