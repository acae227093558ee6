/*
 * Brings remote values into the game's fields. Start runs Init, which asks for a dependency check
 * once a second until one succeeds; that success registers the defaults, starts a fetch and hooks
 * up push messages. When a fetch succeeds, OnFetched activates it and ApplyValues copies the
 * values. That path and ApplyRegisteredDefaults both go through StoreValues with a KeyReader and
 * differ in where the reader gets its values, so the same checks and fallbacks hold for both.
 */
#include "services/FirebaseInit.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "platform/Application.h"
#include "platform/Log.h"
#include "services/SkinOrder.h"
#include "services/Tuning.h"

namespace velto {

namespace {

using Json = nlohmann::json;
using ValueOf = std::function<RemoteValue(const std::string&)>;

// Held as 64 bits to match the bounds of KeyReader::Integer, which compares before it narrows to
// int.
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

// The platform's usual date-time text, in local time.
std::string DateTimeText(RemoteClock::time_point t) {
  const std::time_t seconds = RemoteClock::to_time_t(t);
  std::tm local{};
  // localtime_r fills the caller's own struct, where localtime would share a static one.
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Reads keys through `valueOf`; a value that does not fit its key is logged and the key's
// default takes its place.
class KeyReader {
 public:
  explicit KeyReader(ValueOf valueOf) : valueOf_(std::move(valueOf)), defaults_(FirebaseInit::Defaults()) {}

  bool Bool(const char* key) const {
    const RemoteValue value = valueOf_(key);
    if (auto b = value.AsBool()) return *b;
    // The default must have the type asked for here, or get throws; the same holds for the numbers
    // and texts below.
    return Fallback(key, value, "not true or false").get<bool>();
  }

  int Integer(const char* key, std::int64_t low, std::int64_t high) const {
    const RemoteValue value = valueOf_(key);
    const auto n = value.AsInteger();
    if (!n) return Fallback(key, value, "not a whole number").get<int>();
    // The range is checked on the 64-bit value, so the cast below cannot overflow. With
    // camera_type limited to 0..2, a fetched 3 is logged as "outside 0..2" and the default 0 is
    // returned.
    if (*n < low || *n > high) return Fallback(key, value, fmt::format("outside {}..{}", low, high)).get<int>();
    return static_cast<int>(*n);
  }

  // `problemOf` names what is wrong with a text for its key, or gives nothing.
  std::string Text(const char* key,
                   const std::function<std::optional<std::string>(const std::string&)>& problemOf = {}) const {
    const RemoteValue value = valueOf_(key);
    const auto text = value.AsText();
    if (!text) return Fallback(key, value, "not a text").get<std::string>();
    if (problemOf) {
      if (const auto problem = problemOf(*text)) return Fallback(key, value, *problem).get<std::string>();
    }
    return *text;
  }

 private:
  // The reference points into defaults_ and lasts as long as the reader. A key absent from
  // Defaults() makes at() throw, so each key read in StoreValues needs an entry there.
  const Json& Fallback(const char* key, const RemoteValue& value, const std::string& why) const {
    const Json& fallback = defaults_.at(key);
    // A key no one defines has nothing to report; it simply takes its default.
    if (value.source() != RemoteValue::Source::Static)
      log::Warning(fmt::format("Remote config: \"{}\" = {} is {}; using the default {}", key, value.Describe(), why,
                               fallback.dump()));
    return fallback;
  }

  ValueOf valueOf_;
  Json defaults_;
};

// The keys in the order they are applied, into the fields the game reads.
void StoreValues(FirebaseInit& remote, Tuning& tuning, const KeyReader& read) {
  remote.reviveEnable = read.Bool("revive_enabled");
  remote.rating_popup = read.Bool("rating_popup");
  remote.abGroup = read.Text("ab_group_name");
  tuning.baseReward = read.Integer("base_reward", 0, kIntMax);
  tuning.rewardIncrement = read.Integer("reward_increment", 0, kIntMax);
  // SkinOrder::Problem judges the fetched text; if it reports a problem, the whole text gives way
  // to the default order.
  tuning.skinOrder = read.Text("skin_order", SkinOrder::Problem);
  tuning.tutorialStart = read.Bool("tutorial_start");
  tuning.noConnectionBlock = read.Bool("no_connection_block");
  tuning.cameraType = read.Integer("camera_type", 0, FirebaseInit::kCameraTypes - 1);
  tuning.prestigeOrder = read.Bool("prestige_order");
}

}  // namespace

// The one source of defaults: registered with the service, used by KeyReader as fallbacks and
// applied as initial values. The list of key and value pairs becomes a JSON object.
Json FirebaseInit::Defaults() {
  return {
      {"revive_enabled", true},  {"ab_group_name", "Default"}, {"rating_popup", true},
      {"base_reward", 100},      {"reward_increment", 50},     {"skin_order", SkinOrder::kDefault},
      {"tutorial_start", true},  {"no_connection_block", true}, {"camera_type", 0},
      {"prestige_order", false},
  };
}

void FirebaseInit::ApplyRegisteredDefaults() {
  const Json defaults = Defaults();
  // Needs no service, so it can run before any fetch. The lambda refers to the local defaults,
  // which is fine because the reader is used only within this call.
  StoreValues(*this, Tuning::Current(),
              KeyReader([&](const std::string& key) { return RemoteValue(defaults.at(key), RemoteValue::Source::Default); }));
}

void FirebaseInit::Start() { StartRoutine(Init()); }

TimedRoutine FirebaseInit::Init() {
  // A failed check leaves doneInit false, so the next pass asks again. Without a service the loop
  // ends for good.
  while (!doneInit) {
    if (!remoteConfig) {
      log::Warning("Remote config: no service in the scene; the tuning values keep their initial values");
      co_return;
    }
    // The completion may come after this component is gone, so it holds a Ref and tests it before
    // use.
    remoteConfig->CheckAndFixDependencies([self = Ref<FirebaseInit>(this)](DependencyStatus status) {
      if (self) self->OnDependencyChecked(status);
    });
    co_await WaitForSeconds{1.0f};
  }
}

void FirebaseInit::OnDependencyChecked(DependencyStatus status) {
  dependencyStatus = status;
  if (status != DependencyStatus::Available) {
    log::Error(std::string("Could not resolve all Firebase dependencies: ") + DependencyStatusName(status));
    return;
  }
  // Ends the loop in Init. It means the dependencies are available, not that any value has been
  // fetched.
  doneInit = true;
  SetUpRemoteConfig();
  // Push messaging is optional: remote configuration has already been started by this point.
  if (!pushMessaging) return;
  pushMessaging->OnTokenReceived([self = Ref<FirebaseInit>(this)](const std::string& token) {
    if (self) self->OnTokenReceived(token);
  });
  pushMessaging->OnMessageReceived([self = Ref<FirebaseInit>(this)](const PushMessage& message) {
    if (self) self->OnMessageReceived(message);
  });
}

void FirebaseInit::SetUpRemoteConfig() {
  remoteConfig->SetDefaults(Defaults());
  log::Debug("Remote config ready!");
  FetchFireBase();
}

void FirebaseInit::FetchFireBase() {
  if (!remoteConfig) return;
  log::Debug("Fetching data...");
  // A zero expiry: always ask the server rather than reuse an earlier fetch.
  remoteConfig->Fetch(std::chrono::seconds(0), [self = Ref<FirebaseInit>(this)](TaskOutcome outcome) {
    if (self) self->OnFetched(outcome);
  });
}

void FirebaseInit::OnFetched(TaskOutcome outcome) {
  // The outcome is only logged; whether values are applied depends on the service's last fetch
  // status below.
  switch (outcome) {
    case TaskOutcome::Canceled: log::Debug("Fetch canceled."); break;
    case TaskOutcome::Faulted: log::Warning("Fetch encountered an error."); break;
    case TaskOutcome::Completed: log::Debug("Fetch completed successfully!"); break;
  }
  if (!remoteConfig) return;
  const FetchInfo& info = remoteConfig->Info();
  switch (info.lastFetchStatus) {
    case LastFetchStatus::Pending: log::Debug("Latest Fetch call still pending."); return;
    case LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
        log::Warning("Fetch throttled until " + DateTimeText(info.throttledEndTime));
      else if (info.lastFetchFailureReason == FetchFailureReason::Error)
        log::Warning("Fetch failed for unknown reason");
      return;
    case LastFetchStatus::Success: break;
  }
  // Fetched values take effect on activation, so this has to come before ApplyValues reads them.
  remoteConfig->Activate();
  log::Debug(fmt::format("Remote data loaded and ready (last fetch time {}).", DateTimeText(info.fetchTime)));
  ApplyValues();
}

void FirebaseInit::ApplyValues() {
  StoreValues(*this, Tuning::Current(),
              KeyReader([service = remoteConfig](const std::string& key) { return service->GetValue(key); }));
  // Sent after StoreValues, so the property carries the group just read, or its default "Default"
  // if the fetched value was not a text.
  Application::Current().events().SetUserProperty("ab_group_property", abGroup);
}

void FirebaseInit::OnTokenReceived(const std::string&) {
  // The token identifies this device to the push service: it stays out of the log.
  log::Info("Received a push registration token");
}

void FirebaseInit::OnMessageReceived(const PushMessage& message) {
  log::Debug("Received a new message from: " + message.from);
}

}  // namespace velto
