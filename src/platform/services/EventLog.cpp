#include "platform/services/EventLog.h"

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace velto {

LocalEventLog::LocalEventLog(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  file_.open(path, std::ios::app);
  if (!file_) log::Warning("Event log: cannot open " + path + "; events are kept in memory only");
}

void LocalEventLog::LogEvent(const std::string& name, const EventParams& params) {
  Record({"analytics", name, params});
}

void LocalEventLog::SetUserProperty(const std::string& name, const std::string& value) {
  Record({"user_property", name, {{"value", value}}});
}

void LocalEventLog::TrackEvent(const std::string& token) { Record({"attribution", token, {}}); }

std::vector<RecordedEvent> LocalEventLog::Named(const std::string& name) const {
  std::vector<RecordedEvent> out;
  for (const auto& e : events_)
    if (e.name == name) out.push_back(e);
  return out;
}

void LocalEventLog::Record(RecordedEvent event) {
  if (file_) {
    nlohmann::ordered_json line;
    line["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
    line["kind"] = event.kind;
    line["name"] = event.name;
    // Parameters stay an ordered list of pairs: their order is part of each event.
    line["params"] = nlohmann::ordered_json::array();
    for (const auto& [key, value] : event.params) line["params"].push_back({key, value});
    file_ << line.dump() << '\n';
    file_.flush();
  }
  events_.push_back(std::move(event));
}

}  // namespace velto
