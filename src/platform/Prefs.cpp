#include "platform/Prefs.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace velto {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// JSON has no NaN or infinity; they are kept as text ("nan", "inf", "-inf") so that one
// odd float cannot make the whole file unreadable.
json FloatToJson(float value) {
  if (std::isfinite(value)) return value;
  return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
}

float FloatFromJson(const json& value) {
  return value.is_string() ? std::stof(value.get<std::string>()) : value.get<float>();
}
}  // namespace

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {
  if (!path_.empty()) LoadFromDisk();
}

void PreferenceStore::LoadFromDisk() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;  // first start: nothing stored yet
  std::stringstream buffer;
  buffer << in.rdbuf();
  try {
    const json doc = json::parse(buffer.str());
    for (const auto& [key, entry] : doc.items()) {
      const std::string type = entry.at("t").get<std::string>();
      if (type == "i") values_[key] = entry.at("v").get<int>();
      else if (type == "f") values_[key] = FloatFromJson(entry.at("v"));
      else values_[key] = entry.at("v").get<std::string>();
    }
  } catch (const std::exception& e) {
    values_.clear();
    const std::string aside = path_ + ".corrupt";
    std::error_code ec;
    fs::rename(path_, aside, ec);
    log::Warning("Preferences file " + path_ + " could not be read (" + e.what() + "); kept as " + aside +
                 " and starting with empty preferences");
  }
}

int PreferenceStore::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : fallback;
}

float PreferenceStore::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : fallback;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                                 : fallback;
}

void PreferenceStore::SetInt(const std::string& key, int value) { values_[key] = value; }
void PreferenceStore::SetFloat(const std::string& key, float value) { values_[key] = value; }
void PreferenceStore::SetString(const std::string& key, const std::string& value) { values_[key] = value; }
bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }
void PreferenceStore::DeleteKey(const std::string& key) { values_.erase(key); }

namespace {
bool WriteAll(int fd, const std::string& data) {
  std::size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

bool PreferenceStore::Save() {
  ++saveCount_;
  if (path_.empty()) return true;
  json doc = json::object();
  for (const auto& [key, value] : values_) {
    if (std::holds_alternative<int>(value)) doc[key] = {{"t", "i"}, {"v", std::get<int>(value)}};
    else if (std::holds_alternative<float>(value)) doc[key] = {{"t", "f"}, {"v", FloatToJson(std::get<float>(value))}};
    else doc[key] = {{"t", "s"}, {"v", std::get<std::string>(value)}};
  }
  // Bytes that are not UTF-8 are replaced rather than thrown on, so a save never aborts.
  const std::string text = doc.dump(-1, ' ', false, json::error_handler_t::replace);
  const fs::path target(path_);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string temp = path_ + ".tmp";

  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log::Error("Preferences could not be saved to " + temp + ": " + std::strerror(errno));
    return false;
  }
  const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || std::rename(temp.c_str(), path_.c_str()) != 0) {
    log::Error("Preferences could not be saved to " + path_ + ": " + std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  if (target.has_parent_path()) {
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return true;
}

}  // namespace velto
