#pragma once
// PreferenceStore: int, float and string values by key, with an explicit save.
// File form (one JSON object, a member per key, each with its type and value; the first
// member is the checksum of the text that follows it):
//   {"#checksum":"9f2c...","_data":{"t":"s","v":"{...}"},"SaveSkinBought0":{"t":"i","v":1}}
// "i" holds a whole number inside 32 bits, "f" a number inside the float range or one
// of "nan", "inf", "-inf" (JSON has none of these), "s" a text. The checksum is FNV-1a
// (64 bits, 16 hex digits) of the file as it would read without that member; a file
// without one (written before checksums) is read as it is. "#checksum" is no key.
// Rules: values live in memory; Save writes them all to one JSON file atomically (a
// temporary file of its own name in the same folder, flushed to disk, then renamed over
// the old one), so neither a crash nor a second writer ever leaves a torn file. Before
// it replaces the file, the save that file holds is kept beside it as
// "<file>.previous" (written the same way), so one damaged file costs one save, not
// the player's progress. Reading an absent key gives the caller's default.
// Errors: a file over kMaxFileBytes, not a JSON object, nested too deep or whose
// checksum does not match is damaged: it is copied aside to "<file>.corrupt<N>" with a
// warning, and the previous save is loaded instead (logged, naming it). Without a good
// previous save the damaged file's readable entries are kept when it was only its
// checksum that failed, else the store starts empty. The damaged file is then replaced
// at once by what was kept. A missing file is a first start, whatever the previous file
// holds (deleting the file resets the progress). An entry that breaks the form above
// is skipped with a warning naming its key, the rest is kept, and a copy of the file is
// kept aside the same way. Copies are numbered, never overwritten; the last few are
// kept. A save that fails (or would write more than kMaxFileBytes, which the next start
// would refuse) keeps every value in memory, is logged, shows in lastSaveFailed() until
// a later save succeeds, and the next save writes everything again.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velto {

class PreferenceStore {
 public:
  using Value = std::variant<int, float, std::string>;
  // What a file's text holds: its values, one warning per skipped entry, whether it was
  // readable at all, and why the file as a whole is damaged (unreadable, or its checksum
  // does not match; then `values` are what could still be read). A pure function, so
  // any text can be fed to it.
  struct Parsed {
    std::map<std::string, Value> values;
    std::vector<std::string> warnings;
    bool readable = true;
    std::string damage;
  };
  static Parsed Parse(const std::string& text);
  // The file's text for these values, checksum first: what Save writes.
  static std::string Serialize(const std::map<std::string, Value>& values);
  static constexpr int kKeptCorruptCopies = 5;
  // The game writes a few KB (the profile, two dozen small values, a few set-aside
  // profile copies); anything past 4 MiB is damage, and reading it would stall the start.
  static constexpr std::size_t kMaxFileBytes = 4u << 20;
  static std::string PreviousPath(const std::string& path) { return path + ".previous"; }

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
  void Adopt(Parsed parsed, const std::string& source, bool copyIfSkipped);
  bool LoadPrevious();
  void KeepPrevious();
  std::string path_;
  std::map<std::string, Value> values_;
  std::string lastGood_;                     // the last good save's text; empty for none
  std::optional<std::string> previousText_;  // what the previous file holds; unknown until written
  bool previousFailed_ = false;
  int saveCount_ = 0;
  int failedSaves_ = 0;
  std::string lastSaveError_;
};

}  // namespace velto
