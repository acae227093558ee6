#pragma once
// Outside services for analytics and attribution, with the local implementation that
// works with no account and no network: every event goes to a JSON-lines file in the
// data directory and to an in-memory record that tests and tools read. The file rotates
// like the game log ("events.jsonl", then "events.1.jsonl", ...): a few files of bounded
// size. One line per event:
//   {"time":1766532453000,"kind":"analytics","name":"level_end","params":[["关卡","3"],...]}
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"

namespace spdlog {
class logger;
}

namespace velto {

using EventParams = std::vector<std::pair<std::string, std::string>>;

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void LogEvent(const std::string& name, const EventParams& params) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

class AttributionService {
 public:
  virtual ~AttributionService() = default;
  virtual void TrackEvent(const std::string& token) = 0;
};

struct RecordedEvent {
  std::string kind;  // "analytics", "user_property" or "attribution"
  std::string name;  // event name, property name or token
  EventParams params;
};

class LocalEventLog final : public AnalyticsService, public AttributionService {
 public:
  // An empty path records in memory only.
  explicit LocalEventLog(const std::string& path, log::FileRotation rotation = {});
  ~LocalEventLog() override;

  void LogEvent(const std::string& name, const EventParams& params) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void TrackEvent(const std::string& token) override;

  const std::vector<RecordedEvent>& events() const { return events_; }
  std::vector<RecordedEvent> Named(const std::string& name) const;
  void Clear() { events_.clear(); }

 private:
  void Record(RecordedEvent event);
  std::shared_ptr<spdlog::logger> file_;
  std::vector<RecordedEvent> events_;
};

}  // namespace velto
