/*
 * Funnels events, user properties and attribution tokens into one Record, which writes a JSON line
 * when a file is open and then appends the event to memory. The file is opened once, in the
 * constructor; if that throws, file_ stays null and recording goes on in memory.
 */
#include "platform/services/EventLog.h"

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include "platform/Log.h"

namespace velto {

LocalEventLog::LocalEventLog(const std::string& path, log::FileRotation rotation) {
  if (path.empty()) return;
  std::error_code ec;
  // The error code is not looked at: a directory that could not be made shows up as the open
  // failing below. A bare "events.jsonl" has no parent to create.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  try {
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, rotation.maxBytes, rotation.keptFiles);
    file_ = std::make_shared<spdlog::logger>("events", std::move(sink));
    file_->set_pattern("%v");
    // Record logs at info, so each line is flushed as it is written.
    file_->flush_on(spdlog::level::info);
  } catch (const std::exception& e) {
    log::Warning("Event log: cannot open " + path + " (" + e.what() + "); events are kept in memory only");
  }
}

LocalEventLog::~LocalEventLog() = default;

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
    // Each pair becomes a two-string array, as ["关卡","3"]; an event without parameters writes [].
    for (const auto& [key, value] : event.params) line["params"].push_back({key, value});
    file_->info(line.dump());
  }
  events_.push_back(std::move(event));
}

}  // namespace velto
