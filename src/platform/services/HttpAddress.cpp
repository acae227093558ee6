// The address rules of the HTTP client, shared by its desktop (libcurl) and browser forms.
#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/services/HttpClient.h"

namespace velto {

bool HttpClient::IsWebAddress(const std::string& text) {
  std::string start = text.substr(0, 8);
  std::transform(start.begin(), start.end(), start.begin(), [](unsigned char c) { return std::tolower(c); });
  return start.rfind("http://", 0) == 0 || start.rfind("https://", 0) == 0;
}

std::string HttpClient::LoggableAddress(const std::string& address) {
  const std::size_t scheme = address.find("://");
  if (scheme == std::string::npos) return address;  // a file path carries no credentials
  const std::size_t host = scheme + 3;
  const std::size_t authorityEnd = std::min(address.find_first_of("/?#", host), address.size());
  const std::string_view authority = std::string_view(address).substr(host, authorityEnd - host);
  // Whatever the scheme, "user:password@" sits before the host.
  const std::string_view hostAndPort = authority.substr(authority.rfind('@') + 1);
  const std::size_t pathEnd = std::min(address.find_first_of("?#", authorityEnd), address.size());
  return address.substr(0, host) + std::string(hostAndPort) + address.substr(authorityEnd, pathEnd - authorityEnd);
}

}  // namespace velto
