/*
 * Cuts the query at each '&' and decodes name and value separately into a flat list of flags, in
 * query order.
 */
#include "platform/PageQuery.h"

#include <algorithm>
#include <charconv>

namespace velto {

namespace {

std::string Decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned byte = 0;
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() &&
               std::from_chars(text.data() + i + 1, text.data() + i + 3, byte, 16).ptr == text.data() + i + 3) {
      // Reached only when both digits parsed: %41 adds 'A', while %4z is copied as it stands.
      out += static_cast<char>(byte);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> FlagsFromQuery(std::string_view query) {
  if (query.starts_with('?')) query.remove_prefix(1);
  std::vector<std::string> flags;
  while (!query.empty()) {
    const std::size_t end = std::min(query.find('&'), query.size());
    const std::string_view piece = query.substr(0, end);
    // The last piece has no '&' to skip, so the cut is capped at what is left.
    query.remove_prefix(std::min(end + 1, query.size()));
    // Split before decoding, so an escaped separator stays in its value: "a=b%26c" gives "--a",
    // "b&c".
    const std::size_t equals = piece.find('=');
    const std::string name = Decode(piece.substr(0, equals));
    if (name.empty()) continue;
    flags.push_back("--" + name);
    // "a=" adds an empty value, "a" adds none.
    if (equals != std::string_view::npos) flags.push_back(Decode(piece.substr(equals + 1)));
  }
  return flags;
}

}  // namespace velto
