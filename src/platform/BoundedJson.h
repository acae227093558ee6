#pragma once
// The one way the game reads JSON that came from outside its own code (stored files,
// recordings, downloads). Two limits guard every reader:
//  - size: a text over `maxBytes` is refused before parsing, so a huge file cannot stall
//    a start or a save; ReadCappedFile never loads more of a file than that;
//  - nesting: objects and arrays deeper than `maxDepth` are refused, because walking such a
//    value (dump, compare, copy) recurses once per level and overflows the stack.
// A number that a double cannot hold (1e400, a 400-digit integer) reads as the largest
// double of its sign instead of failing the whole text, so it costs only its own member:
// every reader then finds it out of range like any other number too large for it.
// Parsing itself never throws and never recurses; a breach is reported like any other
// damaged text, as a reason the caller logs, and the document is then empty.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velto {

struct JsonLimits {
  std::size_t maxBytes = 4u << 20;  // 4 MiB: far above anything the game writes
  int maxDepth = 64;                // levels of objects and arrays, the root counting as one
};

struct BoundedJson {
  nlohmann::json doc;   // discarded (null) whenever `problem` is set
  std::string problem;  // empty when the text is valid JSON inside the limits
  bool ok() const { return problem.empty(); }
};

BoundedJson ParseBoundedJson(std::string_view text, const JsonLimits& limits = {});

// The string that a top-level member `key` of a JSON object holds, read under the same
// limits as ParseBoundedJson but without building the document: a check of a big file's
// kind costs its lexing only. Nothing when the text is not an object within the limits,
// or its member is missing or not a string.
std::optional<std::string> TopLevelString(std::string_view text, std::string_view key, const JsonLimits& limits = {});

// A value as JSON text for a log line, cut after `shown` characters: a damaged member may
// hold megabytes, and its warning should stay one short line.
std::string ShortJsonText(const nlohmann::json& value, std::size_t shown = 40);

// A regular file's text, read for a bounded reader. `found` is false when nothing is
// there (not an error for most readers); `problem` says, without the path, why a file
// is not a regular file, cannot be read or holds more than `maxBytes` (then `text` is
// cut short): "is larger than 65536 bytes".
struct CappedFile {
  bool found = false;
  std::string text;
  std::string problem;
};

CappedFile ReadCappedFile(const std::string& path, std::size_t maxBytes);

}  // namespace velto
