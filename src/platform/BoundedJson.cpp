#include "platform/BoundedJson.h"

namespace velto {

using nlohmann::json;

BoundedJson ParseBoundedJson(std::string_view text, const JsonLimits& limits) {
  BoundedJson out;
  if (text.size() > limits.maxBytes) {
    out.problem = "is " + std::to_string(text.size()) + " bytes, more than the " +
                  std::to_string(limits.maxBytes) + " this reader takes";
    return out;
  }
  bool tooDeep = false;
  // The callback sees the depth of each value as it opens; dropping the deep part keeps
  // the parse flat in memory, and the flag turns the whole text into a refusal.
  const json::parser_callback_t guard = [&](int depth, json::parse_event_t event, json&) {
    const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
    if (opens && depth >= limits.maxDepth) tooDeep = true;
    return !tooDeep;
  };
  json doc = json::parse(text.begin(), text.end(), guard, false);
  if (tooDeep) {
    out.problem = "nests deeper than " + std::to_string(limits.maxDepth) + " levels";
  } else if (doc.is_discarded()) {
    out.problem = "is not valid JSON";
  } else {
    out.doc = std::move(doc);
  }
  return out;
}

}  // namespace velto
