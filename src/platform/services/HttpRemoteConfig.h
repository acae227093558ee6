#pragma once
// HttpRemoteConfig: the remote-configuration service of this build. The document is one
// JSON object of key → value, read from an http(s) address or from a file; an empty
// source means the deployment has no remote values (a fetch succeeds with none, so the
// registered defaults apply). Rules:
//  - The dependency check always reports Available: the service is part of the game.
//  - Fetches run one after another on a worker thread (in the browser: its own fetch); the
//    main thread never waits for the network or the disk. While any fetch is under way the status reads Pending.
//  - The document is capped at maxDocumentBytes and the request at timeoutSeconds. A
//    failure (no answer, an HTTP error, a body that is not a JSON object, a file that
//    cannot be read) is logged with its reason and leaves every value as it was.
//  - HTTP 429 throttles: fetches fail at once as throttled until the Retry-After time
//    (throttleSeconds when the server gives none).
//  - With the device offline a web fetch fails at once; a file is read all the same.
//  - Each successful fetch is kept in the cache file, written atomically. Open activates
//    the cached values when they came from the same source, so the last fetched values
//    are current at the next start even before (or without) a new fetch. A damaged cache
//    is logged and ignored. The cache names its source by a hash, never by its address,
//    since addresses may carry keys.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/RemoteConfig.h"

namespace velto {

struct RemoteConfigSettings {
  std::string source;  // an http(s) address, a file path, or empty
  double timeoutSeconds = 10.0;
  std::size_t maxDocumentBytes = 64 * 1024;
  double throttleSeconds = 60.0;
};

class HttpRemoteConfig final : public RemoteConfigService {
 public:
  static constexpr const char* kCacheFileName = "remote_config.json";

  ~HttpRemoteConfig() override;

  // Takes the settings and activates the cached values of the same source, forgetting
  // what an earlier Open activated; call it before the first fetch. An empty cachePath
  // keeps nothing on disk.
  void Open(RemoteConfigSettings settings, std::string cachePath);
  const RemoteConfigSettings& settings() const { return settings_; }
  // The source as it may be logged (see HttpClient::LoggableAddress).
  std::string SourceName() const;

  void CheckAndFixDependencies(StatusDone done) override;
  void SetDefaults(nlohmann::json defaults) override;
  void Fetch(std::chrono::seconds cacheExpiry, FetchDone done) override;
  void Activate() override { active_ = fetched_; }
  const FetchInfo& Info() const override { return info_; }
  RemoteValue GetValue(const std::string& key) const override;

  void Update() override;
  void OnDestroy() override { StopWorker(); }

  // How a fetch ended, as the worker hands it back.
  struct Outcome {
    TaskOutcome task = TaskOutcome::Faulted;
    FetchFailureReason reason = FetchFailureReason::Error;
    nlohmann::json values;            // the document, on success
    std::string problem;              // why it failed, for the log
    double throttleSeconds = 0;       // on a throttled failure
    RemoteClock::time_point time{};   // when it ended
  };
  // The blocking fetch of one source (an address or a file) and the check of its body;
  // public so that tests can read a source without a component.
  static Outcome FetchDocument(const RemoteConfigSettings& settings, const std::atomic<bool>* cancel);
  // The check of a document's text (at most maxBytes, nested at most 64 levels, one JSON
  // object): pure, so that any text can be fed to it.
  static Outcome ReadDocument(const std::string& text, std::size_t maxBytes);

  // A cache file's text, checked for the source of `settings`: its values and when they
  // were fetched, or why they are not used. Pure, like ReadDocument.
  struct CachedValues {
    nlohmann::json values;
    RemoteClock::time_point fetchTime{};
    std::string problem;   // empty when the values may be used
    bool damaged = false;  // the problem is damage, not another source
  };
  static CachedValues ReadCache(const std::string& text, const RemoteConfigSettings& settings);

 private:
  struct Job {
    RemoteConfigSettings settings;
    std::string cachePath;
    FetchDone done;
  };
  struct Finished {
    Outcome outcome;
    FetchDone done;
  };

  void Finish(Outcome outcome, FetchDone done);
  void Deliver(Finished finished);
  void Dispatch(Job job);
  void StartWorker();
  void StopWorker();
  void Work();
  void LoadCache();

  RemoteConfigSettings settings_;
  std::string cachePath_;
  nlohmann::json defaults_ = nlohmann::json::object();
  nlohmann::json fetched_ = nlohmann::json::object();
  nlohmann::json active_ = nlohmann::json::object();
  FetchInfo info_;
  bool hasFetched_ = false;
  int inFlight_ = 0;
  std::vector<std::function<void()>> due_;  // completions for the next Update

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::vector<Finished> finished_;
  bool stop_ = false;
  std::atomic<bool> cancel_{false};
#ifdef __EMSCRIPTEN__
  void RunNextJob();
  std::function<void()> cancelWeb_;  // ends the browser fetch under way
#endif
};

}  // namespace velto
