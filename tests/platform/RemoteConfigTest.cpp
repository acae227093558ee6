// The remote-configuration service against a local HTTP server: what each kind of answer
// (or no answer) gives, the completion on the main thread, the cache in the data folder,
// throttling and the offline device.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/Log.h"
#include "platform/services/HttpClient.h"
#include "platform/services/HttpRemoteConfig.h"
#include "support/HeadlessApp.h"
#include "support/LocalConfigServer.h"

namespace velto::test {
namespace {

namespace fs = std::filesystem;
using Outcome = HttpRemoteConfig::Outcome;

class RemoteConfigService : public ::testing::Test {
 protected:
  // CTest runs each case in a process of its own, side by side: every folder is the case's own.
  static void SetUpTestSuite() {
    server_ = std::make_unique<LocalConfigServer>(TestDataDir("remote-server-" + std::to_string(::getpid())));
  }
  static std::string Folder() {
    return TestDataDir(std::string("remote-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override { ASSERT_TRUE(server_->running()) << "the local HTTP server did not start"; }

  static const LocalConfigServer& server() { return *server_; }

  static RemoteConfigSettings Settings(const std::string& source) {
    RemoteConfigSettings settings;
    settings.source = source;
    settings.timeoutSeconds = 0.5;
    settings.maxDocumentBytes = 4096;
    return settings;
  }

  // A service in a scene of its own, opened on `source` with the cache at `cachePath`.
  HttpRemoteConfig& Service(const std::string& source, const std::string& cachePath = "") {
    auto* service = app_.scene().CreateObject("Remote").AddComponent<HttpRemoteConfig>();
    service->Open(Settings(source), cachePath);
    return *service;
  }

  // Fetches and runs frames until the completion arrives; the outcome it reported.
  std::optional<TaskOutcome> FetchNow(HttpRemoteConfig& service, std::chrono::seconds expiry = std::chrono::seconds(0)) {
    std::optional<TaskOutcome> outcome;
    service.Fetch(expiry, [&](TaskOutcome o) { outcome = o; });
    RunUntilReally(app_.app, [&] { return outcome.has_value(); }, 10.0);
    return outcome;
  }

  HeadlessApp app_;
  static std::unique_ptr<LocalConfigServer> server_;
};

std::unique_ptr<LocalConfigServer> RemoteConfigService::server_;

struct SourceCase {
  const char* what;
  std::string path;  // on the local server; empty: `source` as it is
  std::string source;
  TaskOutcome task;
  FetchFailureReason reason;
  const char* problem;  // a fragment of the logged reason
};

TEST_F(RemoteConfigService, EachKindOfAnswerGivesItsOutcomeAndReason) {
  server().Serve("good.json", R"({"base_reward": 200, "camera_type": 2})");
  server().Serve("text.txt", "base_reward=200");
  server().Serve("list.json", "[1, 2]");
  server().Serve("deep.json", R"({"a":)" + std::string(64, '[') + std::string(64, ']') + "}");
  const std::string folder = Folder();
  std::ofstream(folder + "/local.json") << R"({"base_reward": 300})";
  std::ofstream(folder + "/big.json") << R"({"x": ")" << std::string(5000, 'a') << R"("})";
  const SourceCase cases[] = {
      {"a JSON object", "/doc/good.json", "", TaskOutcome::Completed, FetchFailureReason::None, ""},
      {"a file", "", folder + "/local.json", TaskOutcome::Completed, FetchFailureReason::None, ""},
      {"not JSON", "/doc/text.txt", "", TaskOutcome::Faulted, FetchFailureReason::Error, "not valid JSON"},
      {"nested too deep", "/doc/deep.json", "", TaskOutcome::Faulted, FetchFailureReason::Error,
       "the document nests deeper than 64 levels"},
      {"a huge header", "/huge-header", "", TaskOutcome::Faulted, FetchFailureReason::Error,
       "a header of the answer is larger than 100 KiB"},
      {"huge headers in all", "/many-headers", "", TaskOutcome::Faulted, FetchFailureReason::Error,
       "the answer's headers are larger than 64 KiB"},
      {"JSON but no object", "/doc/list.json", "", TaskOutcome::Faulted, FetchFailureReason::Error, "not a JSON object"},
      {"a missing document", "/doc/none.json", "", TaskOutcome::Faulted, FetchFailureReason::Error, "HTTP 404"},
      {"a server error", "/error", "", TaskOutcome::Faulted, FetchFailureReason::Error, "HTTP 500"},
      {"a slow server", "/slow", "", TaskOutcome::Faulted, FetchFailureReason::Error, "no answer within 0.5 s"},
      {"a huge body", "/huge", "", TaskOutcome::Faulted, FetchFailureReason::Error, "larger than 4 KiB"},
      {"a huge declared body", "/huge-declared", "", TaskOutcome::Faulted, FetchFailureReason::Error, "larger than 4 KiB"},
      {"a huge file", "", folder + "/big.json", TaskOutcome::Faulted, FetchFailureReason::Error, "larger than 4096 bytes"},
      {"throttling", "/throttle", "", TaskOutcome::Faulted, FetchFailureReason::Throttled, "HTTP 429"},
      {"a redirect to a file", "/to-file", "", TaskOutcome::Faulted, FetchFailureReason::Error, ""},
      {"nobody listening", "", "http://127.0.0.1:1/config.json", TaskOutcome::Faulted, FetchFailureReason::Error, ""},
      {"another scheme", "", "file:///etc/passwd", TaskOutcome::Faulted, FetchFailureReason::Error, "only http and https"},
      {"a missing file", "", folder + "/none.json", TaskOutcome::Faulted, FetchFailureReason::Error, "no such file"},
      {"a folder", "", folder, TaskOutcome::Faulted, FetchFailureReason::Error, "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = HttpRemoteConfig::FetchDocument(Settings(c.path.empty() ? c.source : server().Url(c.path)), nullptr);
    EXPECT_EQ(outcome.task, c.task);
    EXPECT_EQ(outcome.reason, c.reason);
    EXPECT_NE(outcome.problem.find(c.problem), std::string::npos) << outcome.problem;
    if (c.task == TaskOutcome::Completed) {
      EXPECT_TRUE(outcome.values.is_object());
    }
    if (c.task == TaskOutcome::Faulted) {
      EXPECT_FALSE(outcome.problem.empty());
    }
  }
  EXPECT_DOUBLE_EQ(HttpRemoteConfig::FetchDocument(Settings(server().Url("/throttle")), nullptr).throttleSeconds, 120.0);
}

TEST_F(RemoteConfigService, LoggedAddressesLeaveOutCredentialsAndQueryWhateverTheScheme) {
  const std::pair<const char*, const char*> addresses[] = {
      {"https://user:secret@example.com:8443/tuning.json?key=abc#top", "https://example.com:8443/tuning.json"},
      {"ftp://user:secret@host/x", "ftp://host/x"},
      {"FILE://secret@host", "FILE://host"},
      {"sftp://a:b@c@host:22?token=1", "sftp://host:22"},
      {"http://host/path@kept#frag", "http://host/path@kept"},
      {"gopher://:secret@", "gopher://"},
      {"/tmp/tuning.json", "/tmp/tuning.json"},
  };
  for (const auto& [address, logged] : addresses) EXPECT_EQ(HttpClient::LoggableAddress(address), logged) << address;
  EXPECT_TRUE(HttpClient::IsWebAddress("HTTPS://example.com/"));
  EXPECT_FALSE(HttpClient::IsWebAddress("/tmp/http://x"));
}

// Every line that names the source, from opening to a failed fetch, leaves the password out.
TEST_F(RemoteConfigService, NoLogLineCarriesTheCredentialsOfAnyAddress) {
  for (const char* address : {"ftp://user:secret@127.0.0.1/x", "http://user:secret@127.0.0.1:1/x?key=secret"}) {
    SCOPED_TRACE(address);
    const std::string cache = Folder() + "/" + HttpRemoteConfig::kCacheFileName;
    std::ofstream(cache) << "damaged";
    log::ClearRecent();
    HttpRemoteConfig& service = Service(address, cache);
    EXPECT_EQ(FetchNow(service), TaskOutcome::Faulted);
    EXPECT_TRUE(log::Contains("fetch from " + HttpClient::LoggableAddress(address) + " failed"));
    for (const auto& line : log::Recent()) EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
  }
}

TEST_F(RemoteConfigService, AFetchCompletesOnTheMainThreadAndCountsOnlyOnceActivated) {
  HttpRemoteConfig& service = Service(server().Serve("tuning.json", R"({"base_reward": 200, "skin_order": 5})"));
  service.SetDefaults({{"base_reward", 100}, {"reward_increment", 50}});
  bool called = false;
  service.Fetch(std::chrono::seconds(0), [&](TaskOutcome) { called = true; });
  EXPECT_FALSE(called) << "never inside the call";
  EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Pending);
  RunUntilReally(app_.app, [&] { return called; }, 10.0);
  ASSERT_TRUE(called);
  EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(service.GetValue("base_reward").AsInteger(), 100) << "fetched but not yet activated";
  service.Activate();
  EXPECT_EQ(service.GetValue("base_reward").AsInteger(), 200);
  EXPECT_EQ(service.GetValue("base_reward").source(), RemoteValue::Source::Remote);
  EXPECT_EQ(service.GetValue("reward_increment").AsInteger(), 50) << "a key the server lacks gives its default";
  EXPECT_EQ(service.GetValue("reward_increment").source(), RemoteValue::Source::Default);
  EXPECT_FALSE(service.GetValue("skin_order").AsText()) << "a number is no text";
  EXPECT_EQ(service.GetValue("nothing").source(), RemoteValue::Source::Static);
}

TEST_F(RemoteConfigService, AFailedFetchKeepsTheValuesItHadAndLogsWhy) {
  HttpRemoteConfig& service = Service(server().Serve("first.json", R"({"camera_type": 1})"));
  ASSERT_EQ(FetchNow(service), TaskOutcome::Completed);
  service.Activate();
  service.Open(Settings(server().Url("/error")), "");
  log::ClearRecent();
  ASSERT_EQ(FetchNow(service), TaskOutcome::Faulted);
  EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Error);
  EXPECT_TRUE(log::Contains("failed: the server answered HTTP 500"));
}

TEST_F(RemoteConfigService, ThrottlingRefusesLaterFetchesWithoutAskingTheServer) {
  HttpRemoteConfig& service = Service(server().Url("/throttle"));
  const auto before = RemoteClock::now();
  ASSERT_EQ(FetchNow(service), TaskOutcome::Faulted);
  EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
  EXPECT_GE(service.Info().throttledEndTime, before + std::chrono::seconds(119));
  const HttpResponse count = HttpClient::Get({.url = server().Url("/count")});
  ASSERT_EQ(FetchNow(service), TaskOutcome::Faulted);
  EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
  EXPECT_EQ(HttpClient::Get({.url = server().Url("/count")}).body, count.body) << "the server was not asked again";
}

TEST_F(RemoteConfigService, AnOfflineDeviceFailsWebFetchesAtOnceButReadsFiles) {
  app_.app.device().reachability = Reachability::NotReachable;
  HttpRemoteConfig& web = Service(server().Serve("offline.json", "{}"));
  log::ClearRecent();
  EXPECT_EQ(FetchNow(web), TaskOutcome::Faulted);
  EXPECT_TRUE(log::Contains("the device is offline"));
  const std::string file = Folder() + "/doc.json";
  std::ofstream(file) << R"({"camera_type": 2})";
  EXPECT_EQ(FetchNow(Service(file)), TaskOutcome::Completed);
}

TEST_F(RemoteConfigService, NoSourceSucceedsWithNoValuesSoTheDefaultsApply) {
  HttpRemoteConfig& service = Service("");
  service.SetDefaults({{"camera_type", 0}});
  ASSERT_EQ(FetchNow(service), TaskOutcome::Completed);
  service.Activate();
  EXPECT_EQ(service.GetValue("camera_type").source(), RemoteValue::Source::Default);
}

TEST_F(RemoteConfigService, TheLastFetchIsActivatedAtTheNextStartFromTheCache) {
  const std::string cache = Folder() + "/" + HttpRemoteConfig::kCacheFileName;
  const std::string url = server().Serve("cached.json", R"({"base_reward": 250})") + "?key=private";
  ASSERT_EQ(FetchNow(Service(url, cache)), TaskOutcome::Completed);
  std::ifstream stored(cache);
  const std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("private"), std::string::npos) << "the address is not kept in the clear";

  // The next start, with the server gone: the cached values are current at once.
  HttpRemoteConfig& again = Service("http://127.0.0.1:1/cached.json?key=private", cache);
  EXPECT_EQ(again.GetValue("base_reward").AsInteger(), std::nullopt) << "another address: not its values";
  again.Open(Settings(url), cache);
  EXPECT_EQ(again.GetValue("base_reward").AsInteger(), 250);
  EXPECT_EQ(again.Info().lastFetchStatus, LastFetchStatus::Success);
  // A young enough fetch serves a fetch with an expiry, without the network.
  again.Open(Settings(url), cache);
  EXPECT_EQ(FetchNow(again, std::chrono::hours(1)), TaskOutcome::Completed);
}

TEST_F(RemoteConfigService, ADamagedCacheIsLoggedAndIgnored) {
  const std::string cache = Folder() + "/" + HttpRemoteConfig::kCacheFileName;
  const std::string url = server().Serve("damaged.json", "{}");
  for (const char* damage : {"{\"source\": 5", "[]", R"({"source": "x", "fetch_time_ms": "soon", "values": {}})",
                             R"({"source": "x", "fetch_time_ms": 1, "values": [1]})"}) {
    SCOPED_TRACE(damage);
    std::ofstream(cache) << damage;
    log::ClearRecent();
    HttpRemoteConfig& service = Service(url, cache);
    EXPECT_TRUE(log::Contains("are damaged"));
    EXPECT_EQ(service.GetValue("base_reward").source(), RemoteValue::Source::Static);
    EXPECT_EQ(FetchNow(service), TaskOutcome::Completed) << "the next fetch replaces it";
  }
}

TEST_F(RemoteConfigService, ClosingTheGameEndsAFetchUnderWay) {
  RemoteConfigSettings settings = Settings(server().Url("/slow"));
  settings.timeoutSeconds = 60;
  auto* service = app_.scene().CreateObject("Remote").AddComponent<HttpRemoteConfig>();
  service->Open(settings, "");
  const auto Requests = [] { return HttpClient::Get({.url = server().Url("/count")}).body; };
  const std::string before = Requests();
  bool called = false;
  service->Fetch(std::chrono::seconds(0), [&](TaskOutcome) { called = true; });
  ASSERT_TRUE(RunUntilReally(app_.app, [&] { return Requests() != before; }, 5.0)) << "the request reached the server";
  const auto start = std::chrono::steady_clock::now();
  app_.scene().Destroy(service->gameObject());
  app_.app.RunFrames(1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "the request was cut short";
  EXPECT_FALSE(called) << "nothing runs on a destroyed service";
}

}  // namespace
}  // namespace velto::test
