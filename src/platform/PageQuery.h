#pragma once
// PageQuery: a page address's query ("?level=5&autopilot") read as the game's command-line
// flags ("--level", "5", "--autopilot"), so the page and the desktop share one flag parser
// and its checks. Rules: pieces split at '&'; "name=value" gives "--name" then the value,
// "name" alone gives "--name"; '+' reads as a space and %XX as its byte (a broken escape
// stays as written); empty pieces and pieces with an empty name are skipped. The values
// are not judged here: the flag parser refuses what it cannot use.
#include <string>
#include <string_view>
#include <vector>

namespace velto {

std::vector<std::string> FlagsFromQuery(std::string_view query);

}  // namespace velto
