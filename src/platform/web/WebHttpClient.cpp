// The HTTP client in the browser: the page's fetch (emscripten_fetch), on the main loop.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/services/HttpClient.h"

namespace velto {

namespace {

// One request under way; the fetch's user data points at it until it ends or is canceled.
struct WebFetch {
  std::size_t maxBodyBytes = 0;
  std::function<void(HttpResponse)> done;
};

// "Retry-After: 120" among the raw response headers; a date form counts as absent.
std::optional<long> RetryAfterSeconds(emscripten_fetch_t* fetch) {
  std::string headers(emscripten_fetch_get_response_headers_length(fetch) + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size());
  std::transform(headers.begin(), headers.end(), headers.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::size_t at = headers.find("retry-after:");
  if (at == std::string::npos) return std::nullopt;
  std::size_t start = at + std::strlen("retry-after:");
  while (start < headers.size() && headers[start] == ' ') ++start;
  long seconds = 0;
  const char* first = headers.data() + start;
  const auto [end, error] = std::from_chars(first, headers.data() + headers.size(), seconds);
  if (error != std::errc() || end == first || seconds <= 0) return std::nullopt;
  return seconds;
}

void Finish(emscripten_fetch_t* fetch, HttpResponse response) {
  std::unique_ptr<WebFetch> request(static_cast<WebFetch*>(fetch->userData));
  emscripten_fetch_close(fetch);
  if (request->done) request->done(std::move(response));
}

void OnSuccess(emscripten_fetch_t* fetch) {
  const auto* request = static_cast<WebFetch*>(fetch->userData);
  HttpResponse response;
  response.status = fetch->status;
  if (fetch->numBytes > request->maxBodyBytes)
    response.error = "the answer is larger than " + std::to_string(request->maxBodyBytes) + " bytes";
  else
    response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
  Finish(fetch, std::move(response));
}

// An HTTP error status still is an answer; status 0 means none came (network, timeout,
// or a server that does not allow the page's origin).
void OnError(emscripten_fetch_t* fetch) {
  HttpResponse response;
  response.status = fetch->status;
  if (fetch->status == 0)
    response.error = "no answer (no network, a timeout, or the server refuses this page's origin)";
  else
    response.retryAfterSeconds = RetryAfterSeconds(fetch);
  Finish(fetch, std::move(response));
}

// A body that announces or reaches more than the cap fails the request at once; the
// browser's transfer itself ends later (at its end or the timeout) and is then dropped.
void OnProgress(emscripten_fetch_t* fetch) {
  auto* request = static_cast<WebFetch*>(fetch->userData);
  const uint64_t seen = std::max<uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
  if (seen <= request->maxBodyBytes || !request->done) return;
  HttpResponse response;
  response.error = "the answer is larger than " + std::to_string(request->maxBodyBytes) + " bytes";
  std::exchange(request->done, nullptr)(std::move(response));
}

}  // namespace

HttpResponse HttpClient::Get(const HttpRequest&) {
  HttpResponse response;
  response.error = "a blocking request is not possible in the browser";
  return response;
}

std::function<void()> HttpClient::GetAsync(const HttpRequest& request, std::function<void(HttpResponse)> done) {
  if (!IsWebAddress(request.url)) {
    HttpResponse refused;
    refused.error = "only http and https addresses are fetched";
    done(std::move(refused));
    return [] {};
  }
  auto* pending = new WebFetch{request.maxBodyBytes, std::move(done)};
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(1.0, request.timeoutSeconds * 1000.0));
  static const char* const kHeaders[] = {"Accept", "application/json", nullptr};
  attr.requestHeaders = kHeaders;
  attr.userData = pending;
  attr.onsuccess = OnSuccess;
  attr.onerror = OnError;
  attr.onprogress = OnProgress;
  emscripten_fetch(&attr, request.url.c_str());
  // Closing a fetch under way would free what its late callbacks still use, so a canceled
  // one runs out (bounded by the timeout and the cap) and its reply is dropped.
  return [pending] { pending->done = nullptr; };
}

}  // namespace velto
