/*
 * Runs one blocking GET through a libcurl easy handle made and released within the call. A
 * Transfer on Get's stack is shared by the header, body and progress callbacks, which curl calls
 * while the request runs; they count bytes, collect the body and stop the transfer at a limit or
 * on cancel. Afterwards Get turns curl's result and the Transfer's flags into either a status with
 * a body or an error text.
 */
#include "platform/services/HttpClient.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <curl/curl.h>
#include <fmt/format.h>

namespace velto {

namespace {

constexpr long kMaxRedirects = 3;
constexpr double kMaxConnectSeconds = 5.0;
// A configuration server sends a few hundred bytes of headers; more is a fault or a flood.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

void InitCurlOnce() {
  // curl_global_init is not thread-safe itself; the first caller does it for all.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  const HttpRequest* request;
  std::string body;
  bool tooLarge = false;
  std::size_t headerBytes = 0;  // of every answer, redirects included
  bool bodyStarted = false;
};

// Called once per header line; the sum runs over the whole request, so a chain of redirects shares
// one allowance.
size_t OnHeader(char*, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  transfer.headerBytes += size * count;
  return transfer.headerBytes > kMaxHeaderBytes ? 0 : size * count;  // 0 ends the transfer
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  transfer.bodyStarted = true;
  // A body of exactly maxBodyBytes still passes: with 65536 allowed, byte 65537 ends the transfer.
  // This covers answers that announce no length, which CURLOPT_MAXFILESIZE_LARGE cannot refuse up
  // front.
  if (transfer.body.size() + bytes > transfer.request->maxBodyBytes) {
    transfer.tooLarge = true;
    return 0;  // curl ends the transfer with a write error
  }
  transfer.body.append(data, bytes);
  return bytes;
}

// Any result but 0 makes curl end with CURLE_ABORTED_BY_CALLBACK, which Get reports as canceled. A
// request without a cancel flag runs on.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& transfer = *static_cast<Transfer*>(user);
  return transfer.request->cancel && transfer.request->cancel->load() ? 1 : 0;
}

// At least 1, because curl reads 0 as no limit of ours: 0.0004 s would round to 0 and becomes 1
// ms.
long Milliseconds(double seconds) { return std::max(1L, std::lround(seconds * 1000.0)); }

std::string SizeText(std::size_t bytes) {
  return bytes % 1024 == 0 ? fmt::format("{} KiB", bytes / 1024) : fmt::format("{} bytes", bytes);
}

// Our own limits are tested first, since curl reports a callback that stopped the transfer only as
// a general write error.
std::string Failure(CURLcode code, const Transfer& transfer, const char* detail, const HttpRequest& request) {
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
    return "the answer is larger than " + SizeText(request.maxBodyBytes);
  if (transfer.headerBytes > kMaxHeaderBytes) return "the answer's headers are larger than " + SizeText(kMaxHeaderBytes);
  // curl refuses one header line over its own limit as if memory had run out.
  if (code == CURLE_OUT_OF_MEMORY && !transfer.bodyStarted)
    return "a header of the answer is larger than " + SizeText(CURL_MAX_HTTP_HEADER);
  if (code == CURLE_OPERATION_TIMEDOUT) return fmt::format("no answer within {:g} s", request.timeoutSeconds);
  return *detail ? std::string(detail) : std::string(curl_easy_strerror(code));
}

}  // namespace

HttpResponse HttpClient::Get(const HttpRequest& request) {
  HttpResponse response;
  if (!IsWebAddress(request.url)) {
    response.error = "only http and https addresses are fetched";
    return response;
  }
  InitCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.error = "the HTTP client could not start";
    return response;
  }
  Transfer transfer{&request};
  char detail[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  // Keeps curl from using signals for its timeouts, which is needed when requests run on worker
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Milliseconds(request.timeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(std::min(request.timeoutSeconds, kMaxConnectSeconds)));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  // Progress calls are off by default; without this line OnProgress would not run and the cancel
  // flag would have no effect.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Velto");
  // curl keeps only the pointer, so the list is freed after the transfer.
  curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  const CURLcode code = curl_easy_perform(curl);
  // OK means a complete answer, whatever its status: a 404 comes back with its body and an empty
  // error, and the caller judges it.
  if (code == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    curl_off_t retryAfter = 0;
    // curl gives 0 when there is no Retry-After header, so the optional stays empty then.
    if (curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0)
      response.retryAfterSeconds = static_cast<long>(retryAfter);
    response.body = std::move(transfer.body);
  } else {
    response.canceled = code == CURLE_ABORTED_BY_CALLBACK;
    response.error = response.canceled ? "canceled" : Failure(code, transfer, detail, request);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return response;
}

}  // namespace velto
