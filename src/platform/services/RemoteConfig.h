#pragma once
// The remote-configuration service as the game sees it: defaults registered first, a
// fetch that completes later, the record of the last fetch and the current value of a
// key. Rules:
//  - Every operation returns at once; its completion runs on the main thread during a
//    later frame (the service component's Update), never inside the call.
//  - GetValue gives the activated fetched value of a key, else its registered default,
//    else an empty value (source Static). Fetched values count only once activated.
//  - Values keep their JSON type; the typed reads give nothing for another type, so a
//    caller can tell a wrong value from a missing one.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Component.h"

namespace velto {

// The result of the service's dependency check.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

// How an asynchronous operation ended.
enum class TaskOutcome { Completed, Faulted, Canceled };

enum class LastFetchStatus { Success, Failure, Pending };
// Why the last fetch failed; None when it did not fail or no reason was given.
enum class FetchFailureReason { None, Throttled, Error };

using RemoteClock = std::chrono::system_clock;

struct FetchInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
  RemoteClock::time_point throttledEndTime{};
  RemoteClock::time_point fetchTime{};  // of the last successful fetch
};

class RemoteValue {
 public:
  enum class Source { Static, Default, Remote };

  RemoteValue() = default;
  RemoteValue(nlohmann::json value, Source source) : value_(std::move(value)), source_(source) {}

  Source source() const { return source_; }
  // A whole number (7.0 counts; beyond 64 bits saturates); nothing for any other value.
  std::optional<std::int64_t> AsInteger() const;
  std::optional<bool> AsBool() const;
  std::optional<std::string> AsText() const;
  // The value as short JSON text, for log lines.
  std::string Describe() const;

 private:
  nlohmann::json value_;
  Source source_ = Source::Static;
};

class RemoteConfigService : public Component {
 public:
  using StatusDone = std::function<void(DependencyStatus)>;
  using FetchDone = std::function<void(TaskOutcome)>;

  virtual void CheckAndFixDependencies(StatusDone done) = 0;
  // A JSON object of key → default value; replaces the earlier defaults.
  virtual void SetDefaults(nlohmann::json defaults) = 0;
  // Asks the server unless the last successful fetch is younger than cacheExpiry.
  virtual void Fetch(std::chrono::seconds cacheExpiry, FetchDone done) = 0;
  // Makes the last fetched values the current ones.
  virtual void Activate() = 0;
  virtual const FetchInfo& Info() const = 0;
  virtual RemoteValue GetValue(const std::string& key) const = 0;
};

}  // namespace velto
