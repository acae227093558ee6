#include "content/LetterMaterials.h"

#include <algorithm>
#include <string>

#include "gameplay/Alphabet.h"

namespace velto::content {

namespace {

// Around the colour wheel from coral red through gold, green, teal and blue to pink,
// then three deep colours for the last letters.
constexpr unsigned kLetterColors[kLetterCount] = {
    0xFF5A5F, 0xFF7A45, 0xFF8C1A, 0xFFB81C, 0xEDB90C, 0xB5C20E, 0x7ACB22, 0x3DBE4A, 0x1FB37A,
    0x14B3A6, 0x12A9C9, 0x1E9BE8, 0x2F80ED, 0x3A63E8, 0x4F4CE0, 0x6B43D9, 0x8A3FD6, 0xA63DD1,
    0xC23CC7, 0xDB3BB5, 0xEE3F9A, 0xFF4D82, 0xFF6F91, 0xE0245E, 0x8E24AA, 0x2F3FB0,
};

Color LetterColor(int letter) { return Color::FromHex(kLetterColors[letter]); }

Color Scaled(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

}  // namespace

std::vector<std::shared_ptr<Material>> LetterMaterials() {
  static const std::vector<std::shared_ptr<Material>> materials = [] {
    std::vector<std::shared_ptr<Material>> list;
    for (int i = 0; i < kLetterCount; ++i) {
      auto m = Material::Toon("Letter " + AlphabetName(i), LetterColor(i));
      m->rim = 0.4f;  // a glossy edge: the balls are the stars of the stage
      m->outline = 0.02f;
      m->outlineColor = Scaled(LetterColor(i), 0.35f);
      list.push_back(std::move(m));
    }
    return list;
  }();
  return materials;
}

std::shared_ptr<Material> LetterShadeMaterial(int letter) {
  static const std::vector<std::shared_ptr<Material>> materials = [] {
    std::vector<std::shared_ptr<Material>> list;
    for (int i = 0; i < kLetterCount; ++i)
      list.push_back(Material::Toon("Hole " + AlphabetName(i), Scaled(LetterColor(i), 0.55f)));
    return list;
  }();
  return materials[static_cast<std::size_t>(std::clamp(letter, 0, kLetterCount - 1))];
}

}  // namespace velto::content
