#pragma once
// PreferenceStore: int, float and string values by key, with an explicit save.
// File form (one JSON object, a member per key, each with its type and value):
//   {"_data":{"t":"s","v":"{...}"},"SaveSkinBought0":{"t":"i","v":1},"volume":{"t":"f","v":0.5}}
// "i" holds a whole number inside 32 bits, "f" a number inside the float range or one
// of "nan", "inf", "-inf" (JSON has none of these), "s" a text.
// Rules: values live in memory; Save writes them all to one JSON file atomically (a
// temporary file of its own name in the same folder, flushed to disk, then renamed over
// the old one), so neither a crash nor a second writer ever leaves a torn file. Reading
// an absent key gives the caller's default.
// Errors: a file that is not a JSON object is moved aside to "<file>.corrupt<N>" with a
// warning and the store starts empty; an entry that breaks the form above is skipped
// with a warning naming its key, the rest is kept, and a copy of the file is kept aside
// the same way. Copies are numbered, never overwritten; the last few are kept. A save
// that fails keeps every value in memory, is logged, shows in lastSaveFailed() until a
// later save succeeds, and the next save writes everything again.
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace velto {

class PreferenceStore {
 public:
  using Value = std::variant<int, float, std::string>;
  // What a file's text holds: its values, one warning per skipped entry, and whether it
  // was readable at all. A pure function, so any text can be fed to it.
  struct Parsed {
    std::map<std::string, Value> values;
    std::vector<std::string> warnings;
    bool readable = true;
  };
  static Parsed Parse(const std::string& text);
  static constexpr int kKeptCorruptCopies = 5;

  // An empty path keeps the store in memory only.
  explicit PreferenceStore(std::string path);

  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  // The stored value of any type, or null when the key is absent.
  const Value* Find(const std::string& key) const;
  void DeleteKey(const std::string& key);
  std::vector<std::string> Keys() const;
  const std::map<std::string, Value>& values() const { return values_; }

  // Writes to disk; false (with a log line) if the file could not be written.
  bool Save();
  // True from a failed save until the next one that succeeds; screens show a notice.
  bool lastSaveFailed() const { return failedSaves_ > 0; }
  // Why the last save failed, in the system's words; empty after a save that worked.
  const std::string& lastSaveError() const { return lastSaveError_; }
  const std::string& path() const { return path_; }
  int saveCount() const { return saveCount_; }

 private:
  void LoadFromDisk();
  std::string path_;
  std::map<std::string, Value> values_;
  int saveCount_ = 0;
  int failedSaves_ = 0;
  std::string lastSaveError_;
};

}  // namespace velto
