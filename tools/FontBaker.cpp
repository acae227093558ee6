// Bakes the game's font atlas at build time into the data folder (platform/FontAtlasFile.h),
// so a start reads the distance fields instead of computing them.
// Run as: velto_font_baker <output> <fallback face> <fallback letters> <face>...
// The display face is the first readable of the faces, as the game looks for it.
#include <fstream>
#include <iostream>

#include "platform/Font.h"
#include "platform/FontAtlasFile.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: velto_font_baker <output> <fallback face> <fallback letters> <face>...\n";
    return 2;
  }
  const velto::FontSources sources{{argv + 4, argv + argc}, argv[2], argv[3]};
  const velto::FontAtlas atlas = velto::FontAtlas::Bake(sources);
  if (!atlas.hasFont()) {
    std::cerr << "velto_font_baker: none of the faces given could be read\n";
    return 1;
  }
  const auto bytes = velto::WriteFontAtlasFile({atlas.sources(), atlas.metrics(), atlas.Field()});
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::cerr << "velto_font_baker: could not write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
