// Packs the UI sprite atlas: the pictures rasterised from assets/ui/*.svg and icons of the
// Material icon font, into one sheet and its sprite table (see ui/SpriteAtlas.h).
// Usage: velto_atlas_packer MANIFEST PNG_DIR ICON_FONT OUT_PNG OUT_JSON
// The manifest lists every sprite: {"index", "name", and either "svg" (its picture is
// PNG_DIR/<svg name>.png) or "icon" (a font codepoint in hex) with "size"; optional
// "multiply" "#RRGGBB" colours grey art for one tone, "border" [l, b, r, t] marks the
// nine-slice corners}. The same manifest always gives the same sheet.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace {

constexpr int kExtrude = 1;  // edge pixels copied outwards so filtering never reads a neighbour
constexpr int kGap = 2;      // empty pixels between sprites, beyond the extruded edge
constexpr int kMaxHeight = 4096;

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint8_t* at(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

struct Entry {
  int index = 0;
  std::string name;
  nlohmann::json border = nlohmann::json::array({0, 0, 0, 0});
  Picture picture;
  int x = 0, y = 0;
};

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Picture LoadPng(const std::string& path) {
  Picture p;
  int channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
  if (!data) Fail("cannot read picture " + path);
  p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
  stbi_image_free(data);
  return p;
}

// A white icon on a soft navy drop shadow, centred in a square of `size` pixels.
Picture RenderIcon(const stbtt_fontinfo& font, int codepoint, int size) {
  if (stbtt_FindGlyphIndex(&font, codepoint) == 0) Fail("the icon font has no glyph " + std::to_string(codepoint));
  const float scale = stbtt_ScaleForPixelHeight(&font, static_cast<float>(size) * 0.86f);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&font, codepoint, scale, scale, &x0, &y0, &x1, &y1);
  const int w = x1 - x0, h = y1 - y0;
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(w) * h);
  stbtt_MakeCodepointBitmap(&font, coverage.data(), w, h, w, scale, scale, codepoint);
  Picture p{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
  const int left = (size - w) / 2, top = (size - h) / 2 - size / 32;
  const int shadowDrop = std::max(2, size / 24);
  auto blend = [&](int x, int y, float alpha, const float rgb[3]) {
    if (x < 0 || y < 0 || x >= size || y >= size || alpha <= 0.0f) return;
    std::uint8_t* d = p.at(x, y);
    const float da = d[3] / 255.0f, oa = alpha + da * (1.0f - alpha);
    for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(std::lround((rgb[c] * alpha + d[c] / 255.0f * da * (1.0f - alpha)) / oa * 255.0f));
    d[3] = static_cast<std::uint8_t>(std::lround(oa * 255.0f));
  };
  const float navy[3] = {0x27 / 255.0f, 0x30 / 255.0f, 0x4F / 255.0f}, white[3] = {1.0f, 1.0f, 1.0f};
  for (const bool shadow : {true, false})
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float a = coverage[static_cast<std::size_t>(y) * w + x] / 255.0f;
        if (shadow)
          blend(left + x, top + y + shadowDrop, a * 0.45f, navy);
        else
          blend(left + x, top + y, a, white);
      }
  return p;
}

void Multiply(Picture& p, const std::string& hex) {
  if (hex.size() != 7 || hex[0] != '#') Fail("multiply colour " + hex + " is not #RRGGBB");
  const unsigned rgb = static_cast<unsigned>(std::stoul(hex.substr(1), nullptr, 16));
  const unsigned tone[3] = {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF};
  for (std::size_t i = 0; i < p.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c) p.rgba[i + c] = static_cast<std::uint8_t>(p.rgba[i + c] * tone[c] / 255);
}

// Copies a picture into the sheet, its edge pixels repeated kExtrude pixels outwards.
void Blit(Picture& sheet, const Entry& e) {
  const Picture& p = e.picture;
  for (int y = -kExtrude; y < p.height + kExtrude; ++y)
    for (int x = -kExtrude; x < p.width + kExtrude; ++x) {
      const int sx = std::clamp(x, 0, p.width - 1), sy = std::clamp(y, 0, p.height - 1);
      const std::uint8_t* s = &p.rgba[(static_cast<std::size_t>(sy) * p.width + sx) * 4];
      std::copy_n(s, 4, sheet.at(e.x + x, e.y + y));
    }
}

int Run(int argc, char** argv) {
  if (argc != 6) Fail("usage: velto_atlas_packer MANIFEST PNG_DIR ICON_FONT OUT_PNG OUT_JSON");
  const std::string manifestPath = argv[1], pngDir = argv[2], fontPath = argv[3], outPng = argv[4], outJson = argv[5];
  const auto manifestBytes = ReadBytes(manifestPath);
  const nlohmann::json manifest = nlohmann::json::parse(manifestBytes.begin(), manifestBytes.end());
  const int width = manifest.at("width").get<int>();
  const auto fontBytes = ReadBytes(fontPath);
  stbtt_fontinfo font;
  if (!stbtt_InitFont(&font, fontBytes.data(), stbtt_GetFontOffsetForIndex(fontBytes.data(), 0)))
    Fail("cannot read the icon font " + fontPath);

  std::vector<Entry> entries;
  for (const auto& s : manifest.at("sprites")) {
    Entry e;
    e.index = s.at("index").get<int>();
    e.name = s.at("name").get<std::string>();
    if (s.contains("svg"))
      e.picture = LoadPng((std::filesystem::path(pngDir) / std::filesystem::path(s.at("svg").get<std::string>()).stem())
                              .string() + ".png");
    else
      e.picture = RenderIcon(font, static_cast<int>(std::stoul(s.at("icon").get<std::string>(), nullptr, 16)),
                             s.at("size").get<int>());
    if (s.contains("multiply")) Multiply(e.picture, s.at("multiply").get<std::string>());
    if (s.contains("border")) e.border = s.at("border");
    entries.push_back(std::move(e));
  }

  const int margin = kExtrude + kGap;
  std::vector<stbrp_rect> rects(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    rects[i] = {static_cast<int>(i), entries[i].picture.width + 2 * margin, entries[i].picture.height + 2 * margin,
                0, 0, 0};
  std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
  stbrp_context context;
  stbrp_init_target(&context, width, kMaxHeight, nodes.data(), static_cast<int>(nodes.size()));
  if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())))
    Fail("the sprites do not fit a " + std::to_string(width) + " x " + std::to_string(kMaxHeight) + " sheet");
  int used = 0;
  for (const stbrp_rect& r : rects) {
    entries[static_cast<std::size_t>(r.id)].x = r.x + margin;
    entries[static_cast<std::size_t>(r.id)].y = r.y + margin;
    used = std::max(used, r.y + r.h);
  }
  // The sheet ends below its last sprite: rounded up to a power of two it would be a third
  // empty, 6 MB the driver keeps for nothing. Sprites are drawn near their own size without
  // mipmaps, so any height samples them the same.
  Picture sheet{width, used, {}};
  sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 0);
  nlohmann::json table{{"width", sheet.width}, {"height", sheet.height}, {"sprites", nlohmann::json::array()}};
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.index < b.index; });
  for (const Entry& e : entries) {
    Blit(sheet, e);
    table["sprites"].push_back({{"index", e.index}, {"name", e.name}, {"x", e.x}, {"y", e.y},
                                {"w", e.picture.width}, {"h", e.picture.height}, {"border", e.border}});
  }
  std::filesystem::create_directories(std::filesystem::path(outPng).parent_path());
  if (!stbi_write_png(outPng.c_str(), sheet.width, sheet.height, 4, sheet.rgba.data(), sheet.width * 4))
    Fail("cannot write " + outPng);
  std::ofstream(outJson) << table.dump(1) << "\n";
  std::cout << "UI atlas: " << entries.size() << " sprites in " << sheet.width << " x " << sheet.height << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "velto_atlas_packer: " << e.what() << "\n";
    return 1;
  }
}
