#include "platform/web/WebPage.h"

#ifdef VELTO_WEB_PAGE
#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "platform/PageQuery.h"

namespace velto::web {

namespace {

EM_JS(char*, velto_page_query, (), {
  const query = (typeof location === "undefined") ? "" : location.search;
  const size = lengthBytesUTF8(query) + 1;
  const text = _malloc(size);
  stringToUTF8(query, text, size);
  return text;
});

// One sync at a time; a save during a sync asks for one more after it (page-pre.js).
EM_JS(void, velto_keep_written_files, (), { Module.veltoKeepFiles(); });

}  // namespace

std::vector<std::string> PageFlags() {
  const std::unique_ptr<char, decltype(&std::free)> query(velto_page_query(), &std::free);
  return FlagsFromQuery(query.get());
}

void KeepWrittenFiles() { velto_keep_written_files(); }

}  // namespace velto::web
#endif
