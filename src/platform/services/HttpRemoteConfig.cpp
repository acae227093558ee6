/*
 * Fetches a JSON object of settings from a web address or a file, keeps the last good one in a
 * cache file and answers lookups from the active values, then the defaults. Fetch either settles
 * at once or hands a Job to Dispatch, which runs it on a worker thread, or on the page's loop in
 * the browser. Results gather in finished_; Update moves them to due_ and runs them, and Deliver
 * then changes the state and calls back. The mutex guards jobs_, finished_ and the worker's stop_;
 * the other state belongs to the thread that calls Fetch and Update, so callbacks need Update to
 * be called.
 */
#include "platform/services/HttpRemoteConfig.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/Application.h"
#include "platform/AtomicFile.h"
#include "platform/BoundedJson.h"
#include "platform/Checksum.h"
#include "platform/JsonNumber.h"
#include "platform/Log.h"
#include "platform/services/HttpClient.h"

namespace velto {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr long kHttpTooManyRequests = 429;

// A stable name for a source that does not reveal it.
std::string SourceId(const std::string& source) { return Fnv1a64Hex(source); }

// The cache stores whole milliseconds since the clock's epoch; ReadCache must turn them back in
// the same unit.
std::int64_t ToMilliseconds(RemoteClock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// The time stamp matters for a throttled failure: Deliver counts the wait from it.
HttpRemoteConfig::Outcome Failed(std::string problem, FetchFailureReason reason = FetchFailureReason::Error) {
  HttpRemoteConfig::Outcome outcome;
  outcome.reason = reason;
  outcome.problem = std::move(problem);
  outcome.time = RemoteClock::now();
  return outcome;
}

HttpRemoteConfig::Outcome Succeeded(Json values) {
  HttpRemoteConfig::Outcome outcome;
  outcome.task = TaskOutcome::Completed;
  outcome.reason = FetchFailureReason::None;
  outcome.values = std::move(values);
  outcome.time = RemoteClock::now();
  return outcome;
}

// The cache holds one document, one level down, and two small members.
std::size_t CacheBytes(const RemoteConfigSettings& settings) { return 2 * settings.maxDocumentBytes + 256; }

// Reads at most `limit` bytes of a regular file; empty `problem` on success.
std::string ReadCapped(const std::string& path, std::size_t limit, std::string& problem) {
  CappedFile file = ReadCappedFile(path, limit);
  if (!file.found) problem = "cannot read " + path + ": no such file";
  else if (!file.problem.empty()) problem = path + " " + file.problem;
  return std::move(file.text);
}

// What an answer of the server means for the configuration.
HttpRemoteConfig::Outcome OutcomeOfResponse(const HttpResponse& response, const RemoteConfigSettings& settings) {
  // Tested before the error text, because a canceled response carries one too and would otherwise
  // count as an ordinary failure.
  if (response.canceled) {
    auto outcome = Failed("canceled");
    outcome.task = TaskOutcome::Canceled;
    return outcome;
  }
  if (!response.error.empty()) return Failed(response.error);
  if (response.status == kHttpTooManyRequests) {
    // A Retry-After of 120 gives a wait of 120 s; without the header the settings' own wait
    // applies.
    auto outcome = Failed("the server asks to wait (HTTP 429)", FetchFailureReason::Throttled);
    outcome.throttleSeconds = response.retryAfterSeconds ? static_cast<double>(*response.retryAfterSeconds)
                                                         : settings.throttleSeconds;
    return outcome;
  }
  // Redirects were already followed by the client, so a 3xx that gets here, such as 304, is a
  // failure like 404 or 500.
  if (response.status < 200 || response.status > 299)
    return Failed(fmt::format("the server answered HTTP {}", response.status));
  return HttpRemoteConfig::ReadDocument(response.body, settings.maxDocumentBytes);
}

// The address is copied, but cancel is only a pointer: the flag must outlive the request.
HttpRequest RequestFor(const RemoteConfigSettings& settings, const std::atomic<bool>* cancel) {
  return {.url = settings.source, .timeoutSeconds = settings.timeoutSeconds, .maxBodyBytes = settings.maxDocumentBytes,
          .cancel = cancel};
}

HttpRemoteConfig::Outcome FetchFromWeb(const RemoteConfigSettings& settings, const std::atomic<bool>* cancel) {
  return OutcomeOfResponse(HttpClient::Get(RequestFor(settings, cancel)), settings);
}

// A successful fetch is kept for the next start; a failure to keep it only costs that.
void KeepInCache(const std::string& cachePath, const RemoteConfigSettings& settings,
                 const HttpRemoteConfig::Outcome& outcome) {
  if (outcome.task != TaskOutcome::Completed || cachePath.empty()) return;
  // The source is stored as its hash, so an address with a key in its query does not end up in the
  // cache file.
  const Json cache = {{"source", SourceId(settings.source)},
                      {"fetch_time_ms", ToMilliseconds(outcome.time)},
                      {"values", outcome.values}};
  // Invalid UTF-8 is replaced instead of making dump throw; on the worker thread an uncaught
  // exception would end the program.
  const std::string failure = AtomicFile::Write(cachePath, cache.dump(-1, ' ', false, Json::error_handler_t::replace));
  if (!failure.empty()) log::Warning("Remote config: the fetched values could not be kept in " + cachePath + ": " + failure);
}

}  // namespace

// The worker uses this object's members, so it must be joined before they go. Completions still
// waiting are dropped without being called.
HttpRemoteConfig::~HttpRemoteConfig() { StopWorker(); }

HttpRemoteConfig::Outcome HttpRemoteConfig::ReadDocument(const std::string& text, std::size_t maxBytes) {
  BoundedJson parsed = ParseBoundedJson(text, {.maxBytes = maxBytes});
  if (!parsed.ok()) return Failed("the document " + parsed.problem);
  // Lookups go by key, so valid JSON such as a list or a bare number is refused as well.
  if (!parsed.doc.is_object()) return Failed("the document is not a JSON object of key and value");
  return Succeeded(std::move(parsed.doc));
}

// Works from its arguments alone, which lets the worker run it with the lock released. The cancel
// flag reaches only a web request; a file is read to its end.
HttpRemoteConfig::Outcome HttpRemoteConfig::FetchDocument(const RemoteConfigSettings& settings,
                                                          const std::atomic<bool>* cancel) {
  if (HttpClient::IsWebAddress(settings.source)) return FetchFromWeb(settings, cancel);
  // Anything else with a scheme (file:, ftp:, ...) is refused rather than guessed at.
  if (settings.source.find("://") != std::string::npos)
    return Failed("only http and https addresses or a file path are read");
  std::string problem;
  const std::string text = ReadCapped(settings.source, settings.maxDocumentBytes, problem);
  if (!problem.empty()) return Failed(problem);
  return ReadDocument(text, settings.maxDocumentBytes);
}

// Drops what an earlier source left, but keeps the defaults. LoadCache comes last because it reads
// the new settings and path and fills the members just cleared.
void HttpRemoteConfig::Open(RemoteConfigSettings settings, std::string cachePath) {
  settings_ = std::move(settings);
  cachePath_ = std::move(cachePath);
  fetched_ = Json::object();
  active_ = Json::object();
  hasFetched_ = false;
  info_ = {};
  LoadCache();
}

std::string HttpRemoteConfig::SourceName() const {
  if (settings_.source.empty()) return "no address";
  return HttpClient::LoggableAddress(settings_.source);
}

// Tells three cases apart: damaged with a problem, a problem alone for another source's cache, and
// neither when the values can be used.
HttpRemoteConfig::CachedValues HttpRemoteConfig::ReadCache(const std::string& text, const RemoteConfigSettings& settings) {
  CachedValues out;
  // The document sits one level down under "values", hence one more level of depth than a fetched
  // document gets. The size limit is wider too: 65536 bytes for a document allow a cache of
  // 131328.
  const BoundedJson parsed = ParseBoundedJson(text, {.maxBytes = CacheBytes(settings), .maxDepth = JsonLimits{}.maxDepth + 1});
  const Json& cache = parsed.doc;
  // Each key is checked before it is read, since operator[] on a const object must not be given a
  // missing key.
  const auto time = cache.is_object() && cache.contains("fetch_time_ms") ? WholeNumber(cache["fetch_time_ms"])
                                                                          : std::nullopt;
  if (!parsed.ok() || !cache.is_object() || !cache.contains("source") || !cache["source"].is_string() || !time ||
      !cache.contains("values") || !cache["values"].is_object()) {
    out.damaged = true;
    out.problem = parsed.ok() ? "not the cache's form" : "it " + parsed.problem;
  } else if (cache["source"].get<std::string>() != SourceId(settings.source)) {
    out.problem = "another source";
  } else {
    out.values = cache["values"];
    out.fetchTime = RemoteClock::time_point(std::chrono::milliseconds(*time));
  }
  return out;
}

void HttpRemoteConfig::LoadCache() {
  if (cachePath_.empty() || settings_.source.empty()) return;
  std::error_code ec;
  // No cache file is the normal state before the first successful fetch, so it is not logged.
  if (!fs::exists(cachePath_, ec)) return;
  std::string problem;
  const std::string text = ReadCapped(cachePath_, CacheBytes(settings_), problem);
  // A file that cannot be read, or is over the limit, is treated like one with broken content.
  CachedValues cached = problem.empty() ? ReadCache(text, settings_) : CachedValues{.problem = problem, .damaged = true};
  if (cached.damaged) {
    log::Warning("Remote config: the cached values in " + cachePath_ + " are damaged (" + cached.problem +
                 "); starting without them");
    return;
  }
  if (!cached.problem.empty()) {
    log::Info("Remote config: the cached values came from another source; not used");
    return;
  }
  fetched_ = std::move(cached.values);
  // Cached values become active at once, while Deliver replaces only fetched_; a fetch that ends
  // later does not change what GetValue returns by itself.
  active_ = fetched_;
  hasFetched_ = true;
  info_.lastFetchStatus = LastFetchStatus::Success;
  // The time of the original fetch, not of this start, so expiry runs on across restarts: values
  // fetched 50 minutes ago stay fresh for 10 more under an expiry of one hour.
  info_.fetchTime = cached.fetchTime;
  log::Info(fmt::format("Remote config: {} cached values of {} activated", fetched_.size(), SourceName()));
}

// Nothing is checked; the answer goes through due_ so that done runs from a later Update and not
// inside this call.
void HttpRemoteConfig::CheckAndFixDependencies(StatusDone done) {
  due_.push_back([done = std::move(done)] { done(DependencyStatus::Available); });
}

// Anything but an object counts as having no defaults.
void HttpRemoteConfig::SetDefaults(Json defaults) {
  defaults_ = defaults.is_object() ? std::move(defaults) : Json::object();
}

// A key in the active values wins even when its value there is null; the default is used only when
// the key is absent.
RemoteValue HttpRemoteConfig::GetValue(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end()) return {*it, RemoteValue::Source::Remote};
  if (auto it = defaults_.find(key); it != defaults_.end()) return {*it, RemoteValue::Source::Default};
  return {};
}

// Each path below ends in one Finish or one Dispatch, and each of those leads to one Deliver. That
// pairs this increment with its decrement; a path that returned without either would leave the
// status at Pending.
void HttpRemoteConfig::Fetch(std::chrono::seconds cacheExpiry, FetchDone done) {
  ++inFlight_;
  info_.lastFetchStatus = LastFetchStatus::Pending;
  const auto now = RemoteClock::now();
  // Comes before the reuse of fresh values: during a server's wait even those are not handed out
  // as a success.
  if (now < info_.throttledEndTime) {
    Finish(Failed("still throttled by the server", FetchFailureReason::Throttled), std::move(done));
    return;
  }
  // An expiry of 0 skips the reuse and asks the source.
  if (cacheExpiry.count() > 0 && hasFetched_ && now - info_.fetchTime < cacheExpiry) {
    Outcome outcome = Succeeded(fetched_);
    // Keeps the old fetch time, so reuse does not prolong freshness: with an expiry of one hour,
    // values from 10:00 are reused at 10:50 and fetched anew at 11:01.
    outcome.time = info_.fetchTime;
    Finish(std::move(outcome), std::move(done));
    return;
  }
  // With no source there is nothing to wait for: the next frame completes it.
  if (settings_.source.empty()) {
    Finish(Succeeded(Json::object()), std::move(done));
    return;
  }
  // Without an Application there is no reachability to ask, and the fetch is tried. Being offline
  // stops only web addresses; a file is still read.
  const bool offline = Application::Exists() &&
                       Application::Current().device().reachability == Reachability::NotReachable;
  if (offline && HttpClient::IsWebAddress(settings_.source)) {
    Finish(Failed("the device is offline"), std::move(done));
    return;
  }
  // The job takes copies of the settings and the cache path, so the worker does not read members
  // that Open may replace.
  Dispatch({settings_, cachePath_, std::move(done)});
}

// Only queues the delivery. due_ has no lock, so the worker must not call this; it leaves its
// results in finished_ instead.
void HttpRemoteConfig::Finish(Outcome outcome, FetchDone done) {
  due_.push_back([this, finished = Finished{std::move(outcome), std::move(done)}]() mutable {
    Deliver(std::move(finished));
  });
}

// Brings values, times and status up to date before calling done, so the callback already sees the
// result of its own fetch.
void HttpRemoteConfig::Deliver(Finished finished) {
  Outcome& outcome = finished.outcome;
  --inFlight_;
  if (outcome.task == TaskOutcome::Completed) {
    fetched_ = std::move(outcome.values);
    hasFetched_ = true;
    info_.fetchTime = outcome.time;
    log::Info(fmt::format("Remote config: {} values fetched from {}", fetched_.size(), SourceName()));
  } else {
    // The wait counts from when the answer came, not from the frame that delivers it.
    if (outcome.reason == FetchFailureReason::Throttled && outcome.throttleSeconds > 0)
      info_.throttledEndTime =
          outcome.time + std::chrono::duration_cast<RemoteClock::duration>(std::chrono::duration<double>(outcome.throttleSeconds));
    log::Warning("Remote config: fetch from " + SourceName() + " failed: " + outcome.problem +
                 "; the values stay as they were");
  }
  info_.lastFetchFailureReason = outcome.reason;
  // With two fetches under way, the first to finish leaves the status at Pending; the last one
  // sets Success or Failure.
  if (inFlight_ > 0)
    info_.lastFetchStatus = LastFetchStatus::Pending;
  else
    info_.lastFetchStatus = outcome.task == TaskOutcome::Completed ? LastFetchStatus::Success : LastFetchStatus::Failure;
  if (finished.done) finished.done(outcome.task);
}

void HttpRemoteConfig::Update() {
  {
    // The lock covers only this hand-over. Callbacks run after it is released, because one that
    // calls Fetch may reach Dispatch, which takes the same mutex.
    std::lock_guard<std::mutex> guard(mutex_);
    for (auto& f : finished_) Finish(std::move(f.outcome), std::move(f.done));
    finished_.clear();
  }
  // Completions may ask for more (a fetch after the dependency check): those wait a frame.
  auto due = std::move(due_);
  // A moved-from container is not guaranteed to be empty. Running from the local copy also lets
  // callbacks add to due_ without disturbing the loop.
  due_.clear();
  for (auto& completion : due) completion();
}

#ifndef __EMSCRIPTEN__
void HttpRemoteConfig::Dispatch(Job job) {
  StartWorker();
  {
    std::lock_guard<std::mutex> guard(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

// Starts the thread at the first job, or again after StopWorker has joined it. The flags are reset
// while no worker runs, so this needs no lock.
void HttpRemoteConfig::StartWorker() {
  if (worker_.joinable()) return;
  stop_ = false;
  cancel_ = false;
  worker_ = std::thread([this] { Work(); });
}

void HttpRemoteConfig::StopWorker() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Set under the lock so that the worker cannot miss it between testing its condition and going
    // to sleep.
    stop_ = true;
  }
  // Cuts short a running web request; otherwise the join below could last until the request's
  // timeout.
  cancel_ = true;
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void HttpRemoteConfig::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    // The condition is tested before sleeping, so a job queued before the thread got here is not
    // missed. On stop, jobs still queued are not run.
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (stop_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Released for the fetch and the cache write, so Dispatch and Update do not wait for the
    // network or the disk.
    lock.unlock();
    Outcome outcome = FetchDocument(job.settings, &cancel_);
    KeepInCache(job.cachePath, job.settings, outcome);
    lock.lock();
    finished_.push_back({std::move(outcome), std::move(job.done)});
  }
}
#else
// The browser has no threads: a file is read at once (it is in memory there), an address
// goes to the browser's own fetch; the jobs still run one after another.
void HttpRemoteConfig::Dispatch(Job job) {
  stop_ = false;
  jobs_.push_back(std::move(job));
  // A set cancelWeb_ means a web request is under way; the job then waits in the queue until that
  // request's callback runs RunNextJob.
  if (!cancelWeb_) RunNextJob();
}

// Files are handled within the loop. An address starts a request and leaves the loop, which its
// callback takes up again, so two web requests do not overlap.
void HttpRemoteConfig::RunNextJob() {
  while (!jobs_.empty() && !stop_) {
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    if (!HttpClient::IsWebAddress(job.settings.source)) {
      Outcome outcome = FetchDocument(job.settings, nullptr);
      KeepInCache(job.cachePath, job.settings, outcome);
      finished_.push_back({std::move(outcome), std::move(job.done)});
      continue;
    }
    // A copy, because job is moved into the callback in the same call and the order in which the
    // arguments are evaluated is not fixed.
    const RemoteConfigSettings settings = job.settings;
    cancelWeb_ = HttpClient::GetAsync(RequestFor(settings, nullptr), [this, job = std::move(job)](HttpResponse response) mutable {
      // Cleared first, so that RunNextJob below can store the next request's cancel function and
      // Dispatch sees when none is running.
      cancelWeb_ = nullptr;
      Outcome outcome = OutcomeOfResponse(response, job.settings);
      KeepInCache(job.cachePath, job.settings, outcome);
      finished_.push_back({std::move(outcome), std::move(job.done)});
      RunNextJob();
    });
    return;
  }
}

void HttpRemoteConfig::StopWorker() {
  stop_ = true;
  jobs_.clear();
  // Once canceled, the request does not call back, so the callback's this is not used after
  // destruction. The member is emptied before the cancel function runs.
  if (cancelWeb_) std::exchange(cancelWeb_, nullptr)();
}
#endif

}  // namespace velto
