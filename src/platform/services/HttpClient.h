#pragma once
// HttpClient: one GET of an http or https address, for the outside services (libcurl
// underneath; nothing of it shows here). Rules:
//  - Only http and https are fetched, redirects too (at most three); TLS peers are
//    verified. Any other scheme is refused before a connection is made.
//  - The whole request, connection included, ends after timeoutSeconds; a body larger
//    than maxBodyBytes, headers over 64 KiB in all or one header line over 100 KiB are
//    cut off and reported, so a server can neither hang nor flood the caller.
//  - A set cancel flag ends the request within a fraction of a second (the game closing).
//  - Get blocks: call it from a worker thread only. The browser has neither threads nor a
//    blocking fetch: there GetAsync asks the page's fetch, under the same rules but for
//    redirects (the browser's own) and Retry-After (in seconds only, and only where the
//    server exposes it to the page); the answer comes to `done` from the page's loop.
#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace velto {

struct HttpRequest {
  std::string url;
  double timeoutSeconds = 10.0;
  std::size_t maxBodyBytes = 64 * 1024;
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
  long status = 0;         // the HTTP status; 0 when no response arrived
  std::string body;
  std::string error;       // why no complete response arrived; empty when one did
  bool canceled = false;
  std::optional<long> retryAfterSeconds;  // from a Retry-After header
};

class HttpClient {
 public:
  static HttpResponse Get(const HttpRequest& request);
#ifdef __EMSCRIPTEN__
  // Returns what cancels the request; after it, `done` is not called.
  static std::function<void()> GetAsync(const HttpRequest& request, std::function<void(HttpResponse)> done);
#endif
  // True for an address that starts with http:// or https:// (any case).
  static bool IsWebAddress(const std::string& text);
  // The address as it may be logged, whatever its scheme: scheme, host, port and path;
  // credentials, query and fragment (where keys and tokens travel) are left out. A text
  // without "://" is a file path and stays as it is.
  static std::string LoggableAddress(const std::string& address);
};

}  // namespace velto
