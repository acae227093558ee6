#include "content/LetterMaterials.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gameplay/Alphabet.h"

namespace velto::content {

namespace {

Color FromHsv(float hueDegrees, float saturation, float value) {
  const float h = std::fmod(hueDegrees, 360.0f) / 60.0f;
  const float c = value * saturation;
  const float x = c * (1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f));
  const float m = value - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
  }
  return {r + m, g + m, b + m, 1.0f};
}

// Hues from red through yellow, green and blue to pink; odd letters a shade deeper.
Color LetterColor(int letter) {
  const float hue = static_cast<float>(letter) * (335.0f / (kLetterCount - 1));
  const bool odd = letter % 2 == 1;
  // Yellows and greens look pale at full value; pull them down so white letters read.
  const float lightHue = hue > 40.0f && hue < 170.0f ? 0.86f : 0.95f;
  return FromHsv(hue, odd ? 0.85f : 0.74f, odd ? lightHue - 0.14f : lightHue);
}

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
