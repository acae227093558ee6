#pragma once
// The one way the game reads JSON that came from outside its own code (stored files,
// recordings, downloads). Two limits guard every reader:
//  - size: a text over `maxBytes` is refused before parsing, so a huge file cannot stall
//    a start or a save;
//  - nesting: objects and arrays deeper than `maxDepth` are refused, because walking such a
//    value (dump, compare, copy) recurses once per level and overflows the stack.
// Parsing itself never throws and never recurses; a breach is reported like any other
// damaged text, as a reason the caller logs, and the document is then empty.
#include <cstddef>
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

}  // namespace velto
