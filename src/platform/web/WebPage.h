#pragma once
// What the game needs from the page it runs in: the flags of the page's address, and
// keeping written files in the browser's storage (IndexedDB) as soon as they are saved,
// not on a timer, so a closed tab loses nothing the game called saved. Off the page
// (desktop, node) there is no address and files are already on disk.
#include <string>
#include <vector>

namespace velto::web {

#ifdef VELTO_WEB_PAGE
std::vector<std::string> PageFlags();
void KeepWrittenFiles();
#else
inline std::vector<std::string> PageFlags() { return {}; }
inline void KeepWrittenFiles() {}
#endif

}  // namespace velto::web
