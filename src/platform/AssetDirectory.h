#pragma once
// Where the game's data files live, found from the executable, never compiled in, so a
// build tree or an installed copy can be moved as a whole.
// Rules, first match wins:
//  1. $VELTO_ASSET_DIR when set and not empty (tests and content work point it elsewhere);
//  2. the first folder holding the marker file kAssetMarker among, relative to the
//     executable's folder: "assets" (the game in the build tree), "../assets" (tests,
//     tools and benchmarks one folder down in the build tree), "../share/velto" (installed
//     under a prefix as bin/velto and share/velto);
//  3. "assets" under the working folder, after one warning naming the places looked at.
#include <string>
#include <vector>

namespace velto {

inline constexpr const char* kAssetMarker = "velto-assets.txt";

std::string AssetDirectory();
// Rules 2 and 3 alone: the data that came with the executable, whatever the environment says.
std::string AssetDirectoryBesideExecutable();
// The places of rule 2 for an executable in `executableDir`, in order.
std::vector<std::string> AssetDirectoryCandidates(const std::string& executableDir);
// The first candidate holding the marker; empty when none does.
std::string FindAssetDirectory(const std::vector<std::string>& candidates);

}  // namespace velto
