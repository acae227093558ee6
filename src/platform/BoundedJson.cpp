#include "platform/BoundedJson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace velto {

using nlohmann::json;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNumberChar(char c) { return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? and nothing else.
bool IsJsonNumber(std::string_view t) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    return i > start;
  };
  if (i < t.size() && t[i] == '-') ++i;
  if (i < t.size() && t[i] == '0') ++i;
  else if (!digits()) return false;
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == t.size();
}

// Without an exponent a number needs over 308 digits to pass the largest double.
bool Overflows(std::string_view token) {
  if (token.find_first_of("eE") == std::string_view::npos && token.size() <= 308) return false;
  return IsJsonNumber(token) && std::isinf(std::strtod(std::string(token).c_str(), nullptr));
}

// The index just past the string that opens at `quote` (the end of the text when it never closes).
std::size_t StringEnd(std::string_view text, std::size_t quote) {
  for (std::size_t i = quote + 1; i < text.size(); ++i) {
    if (text[i] == '\\') ++i;
    else if (text[i] == '"') return i + 1;
  }
  return text.size();
}

// The text with every number a double cannot hold replaced by the largest double of its
// sign; nothing when there is none, the common case, so no copy is made.
std::optional<std::string> WithHugeNumbersSaturated(std::string_view text) {
  constexpr std::string_view kLargestDouble = "1.7976931348623157e308";
  std::optional<std::string> out;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '"') {
      i = StringEnd(text, i);
      continue;
    }
    if (!IsDigit(text[i]) && text[i] != '-') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && IsNumberChar(text[end])) ++end;
    if (const std::string_view token = text.substr(i, end - i); Overflows(token)) {
      if (!out) out.emplace();
      out->append(text.substr(copied, i - copied)).append(token[0] == '-' ? "-" : "").append(kLargestDouble);
      copied = end;
    }
    i = end;
  }
  if (out) out->append(text.substr(copied));
  return out;
}

// "parse error at line 1, column 9: syntax error ..." without the library's tag, and
// short: the error quotes the token it stopped on, which may be a huge string.
std::string ErrorPlace(const json::exception& e) {
  constexpr std::size_t kShown = 120;
  std::string_view what = e.what();
  if (const std::size_t tagEnd = what.find("] "); tagEnd != std::string_view::npos) what.remove_prefix(tagEnd + 2);
  return what.size() > kShown ? std::string(what.substr(0, kShown)) + "..." : std::string(what);
}

// Follows a parse for TopLevelString: the depth against the limit, and the string value
// that follows the wanted key at the root.
class TopLevelStringReader : public nlohmann::json_sax<json> {
 public:
  TopLevelStringReader(std::string_view key, int maxDepth) : key_(key), maxDepth_(maxDepth) {}
  std::optional<std::string> found;

  bool null() override { return Take(std::nullopt); }
  bool boolean(bool) override { return Take(std::nullopt); }
  bool number_integer(number_integer_t) override { return Take(std::nullopt); }
  bool number_unsigned(number_unsigned_t) override { return Take(std::nullopt); }
  bool number_float(number_float_t, const string_t&) override { return Take(std::nullopt); }
  bool binary(binary_t&) override { return Take(std::nullopt); }
  bool string(string_t& value) override { return Take(value); }
  bool start_object(std::size_t) override { return Open(true); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    wanted_ = depth_ == 1 && rootIsObject_ && name == key_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // A later member of the same name wins, as it does in a parsed document.
  bool Take(std::optional<std::string> value) {
    if (wanted_) found = std::move(value);
    wanted_ = false;
    return true;
  }
  bool Open(bool object) {
    if (depth_ == 0) rootIsObject_ = object;
    Take(std::nullopt);
    return ++depth_ <= maxDepth_;
  }
  bool Close() {
    --depth_;
    return true;
  }

  std::string_view key_;
  int maxDepth_;
  int depth_ = 0;
  bool rootIsObject_ = false;
  bool wanted_ = false;
};

}  // namespace

std::optional<std::string> TopLevelString(std::string_view text, std::string_view key, const JsonLimits& limits) {
  if (text.size() > limits.maxBytes) return std::nullopt;
  const std::optional<std::string> saturated = WithHugeNumbersSaturated(text);
  const std::string_view parsed = saturated ? std::string_view(*saturated) : text;
  TopLevelStringReader reader(key, limits.maxDepth);
  if (!json::sax_parse(parsed.begin(), parsed.end(), &reader)) return std::nullopt;
  return std::move(reader.found);
}

BoundedJson ParseBoundedJson(std::string_view text, const JsonLimits& limits) {
  BoundedJson out;
  if (text.size() > limits.maxBytes) {
    out.problem = "is " + std::to_string(text.size()) + " bytes, more than the " +
                  std::to_string(limits.maxBytes) + " this reader takes";
    return out;
  }
  const std::optional<std::string> saturated = WithHugeNumbersSaturated(text);
  const std::string_view parsed = saturated ? std::string_view(*saturated) : text;
  bool tooDeep = false;
  // The callback sees the depth of each value as it opens; dropping the deep part keeps
  // the parse flat in memory, and the flag turns the whole text into a refusal.
  const json::parser_callback_t guard = [&](int depth, json::parse_event_t event, json&) {
    const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
    if (opens && depth >= limits.maxDepth) tooDeep = true;
    return !tooDeep;
  };
  json doc;
  try {
    doc = json::parse(parsed.begin(), parsed.end(), guard);
  } catch (const json::exception& e) {
    out.problem = "is not valid JSON (" + ErrorPlace(e) + ")";
  }
  // Too deep is the reason even when the text also breaks off further in.
  if (tooDeep) out.problem = "nests deeper than " + std::to_string(limits.maxDepth) + " levels";
  else if (out.ok()) out.doc = std::move(doc);
  return out;
}

std::string ShortJsonText(const nlohmann::json& value, std::size_t shown) {
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  if (text.size() > shown) text = text.substr(0, shown) + "...";
  return text;
}

CappedFile ReadCappedFile(const std::string& path, std::size_t maxBytes) {
  namespace fs = std::filesystem;
  CappedFile out;
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (ec || !fs::exists(status)) return out;
  out.found = true;
  // A pipe or a device could block the reader or never end.
  if (!fs::is_regular_file(status)) {
    out.problem = "is not a regular file";
    return out;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out.problem = "cannot be read";
    return out;
  }
  // One byte past the limit tells a file over it; a file's own size, when known, keeps the
  // buffer no bigger than its text.
  const std::uintmax_t size = fs::file_size(path, ec);
  out.text.resize(ec ? maxBytes + 1 : static_cast<std::size_t>(std::min<std::uintmax_t>(size + 1, maxBytes + 1)));
  in.read(out.text.data(), static_cast<std::streamsize>(out.text.size()));
  out.text.resize(static_cast<std::size_t>(in.gcount()));
  if (out.text.size() > maxBytes) out.problem = "is larger than " + std::to_string(maxBytes) + " bytes";
  return out;
}

}  // namespace velto
