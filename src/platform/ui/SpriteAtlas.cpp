/*
 * Turns a PNG sheet and a JSON table into sprites found by number, and holds the one atlas the UI
 * shares. Load reads the sheet first, because ParseTable checks the table against the sheet's real
 * size. The constructor then sorts the sprites, builds the number lookup and finds the opaque
 * sprites while the pixels are present. After that the pixels may be released and read again
 * through rgba, since lookups and opacity questions need only what the constructor kept.
 */
#include "platform/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include <nlohmann/json.hpp>


#include "platform/Log.h"
#include "platform/PngImage.h"

namespace velto::ui {

namespace {

constexpr int kMaxSpriteIndex = 4095;  // keeps a damaged table from asking for huge lookups

std::shared_ptr<const SpriteAtlas>& SharedSlot() {
  static std::shared_ptr<const SpriteAtlas> atlas;
  return atlas;
}

std::uint64_t& SharedCounter() {
  static std::uint64_t version = 0;
  return version;
}

// Writes to out only on success. A number written as 3.0 is refused like 3.5, and the range is
// checked in long long, before the cast to int could cut the value.
bool ReadInt(const nlohmann::json& j, const char* key, int low, int high, int& out) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return false;
  const auto value = it->get<long long>();
  if (value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

std::optional<Sprite> ParseSprite(const nlohmann::json& j, int sheetWidth, int sheetHeight, std::string& error) {
  int index = 0, x = 0, y = 0, w = 0, h = 0;
  // x and y have to be read before w and h, whose limits depend on them: on a sheet 1024 wide, x =
  // 1000 allows a w of 1 to 24, and x = 1024 allows none.
  if (!j.is_object() || !ReadInt(j, "index", 0, kMaxSpriteIndex, index) || !ReadInt(j, "x", 0, sheetWidth, x) ||
      !ReadInt(j, "y", 0, sheetHeight, y) || !ReadInt(j, "w", 1, sheetWidth - x, w) ||
      !ReadInt(j, "h", 1, sheetHeight - y, h)) {
    error = "a sprite entry lacks index, x, y, w or h as whole numbers inside the sheet";
    return std::nullopt;
  }
  Sprite s;
  s.index = index;
  if (const auto name = j.find("name"); name != j.end() && name->is_string()) s.name = name->get<std::string>();
  if (const auto border = j.find("border"); border != j.end()) {
    if (!border->is_array() || border->size() != 4 ||
        !std::all_of(border->begin(), border->end(), [](const nlohmann::json& v) { return v.is_number(); })) {
      error = "sprite " + std::to_string(index) + " has a border that is not four numbers";
      return std::nullopt;
    }
    // Even positions (left, right) are limited by the width and odd ones (bottom, top) by the
    // height.
    for (int i = 0; i < 4; ++i) s.border[i] = std::clamp((*border)[static_cast<std::size_t>(i)].get<float>(), 0.0f,
                                                          static_cast<float>(i % 2 ? h : w));
  }
  s.size = Vec2(static_cast<float>(w), static_cast<float>(h));
  const float sw = static_cast<float>(sheetWidth), sh = static_cast<float>(sheetHeight);
  // So uvMin.y is larger than uvMax.y: y = 10 and h = 20 on a sheet 100 high give 0.3 and 0.1.
  s.uvMin = Vec2(x / sw, (y + h) / sh);  // the bottom of the sprite is its lower row in the sheet
  s.uvMax = Vec2((x + w) / sw, y / sh);
  return s;
}

}  // namespace

SpriteAtlas::SpriteAtlas(int width, int height, std::vector<std::uint8_t> rgba, std::vector<Sprite> sprites)
    : width_(width), height_(height), rgba_(std::move(rgba)), sprites_(std::move(sprites)) {
  std::sort(sprites_.begin(), sprites_.end(), [](const Sprite& a, const Sprite& b) { return a.index < b.index; });
  const int highest = sprites_.empty() ? -1 : sprites_.back().index;
  // Gaps in the numbering stay -1: sprites 0 and 2 give the slots 0, -1, 1.
  slotOfIndex_.assign(static_cast<std::size_t>(highest + 1), -1);
  for (std::size_t i = 0; i < sprites_.size(); ++i)
    if (sprites_[i].index >= 0) slotOfIndex_[static_cast<std::size_t>(sprites_[i].index)] = static_cast<int>(i);
  // Covers the full range of numbers, not just those in use, because Find may be asked for one
  // above the highest sprite.
  warned_.assign(kMaxSpriteIndex + 1, false);
  for (std::size_t i = 0; i < sprites_.size(); ++i)
    if (OpaqueWithRing(sprites_[i])) opaque_.push_back(i);
}

// Its texels and the ring round them, clamped to the sheet as the sampler clamps.
bool SpriteAtlas::OpaqueWithRing(const Sprite& sprite) const {
  // Without a full RGBA buffer opacity cannot be shown, so the answer is no.
  if (rgba_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4) return false;
  // Rounding undoes the division by the sheet size; truncating could land one texel short. The top
  // row comes from uvMax.y, the smaller v.
  const int x0 = static_cast<int>(std::lround(sprite.uvMin.x * static_cast<float>(width_)));
  const int y0 = static_cast<int>(std::lround(sprite.uvMax.y * static_cast<float>(height_)));
  const int left = std::max(x0 - 1, 0), top = std::max(y0 - 1, 0);
  const int right = std::min(x0 + static_cast<int>(sprite.size.x) + 1, width_);
  const int bottom = std::min(y0 + static_cast<int>(sprite.size.y) + 1, height_);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (rgba_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4 + 3] !=
          255)
        return false;
  return true;
}

// The box has to fit inside a single sprite; one that spans two opaque neighbours gives false. The
// v axis of a sprite runs downwards, so both boxes are put in order before comparing.
bool SpriteAtlas::OpaqueWithin(Vec2 a, Vec2 b) const {
  const Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  return std::any_of(opaque_.begin(), opaque_.end(), [&](std::size_t slot) {
    const Sprite& s = sprites_[slot];
    const Vec2 spriteLo = glm::min(s.uvMin, s.uvMax), spriteHi = glm::max(s.uvMin, s.uvMax);
    return glm::all(glm::greaterThanEqual(lo, spriteLo)) && glm::all(glm::lessThanEqual(hi, spriteHi));
  });
}

std::optional<std::vector<Sprite>> SpriteAtlas::ParseTable(const std::string& json, int sheetWidth, int sheetHeight,
                                                           std::string& error) {
  // The last argument turns exceptions off: malformed text comes back as a discarded value.
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  int w = 0, h = 0;
  if (!ReadInt(doc, "width", 1, 1 << 14, w) || !ReadInt(doc, "height", 1, 1 << 14, h) || w != sheetWidth ||
      h != sheetHeight) {
    error = "its width and height do not match the sheet (" + std::to_string(sheetWidth) + " x " +
            std::to_string(sheetHeight) + ")";
    return std::nullopt;
  }
  const auto list = doc.find("sprites");
  if (list == doc.end() || !list->is_array()) {
    error = "it has no \"sprites\" list";
    return std::nullopt;
  }
  std::vector<Sprite> sprites;
  std::vector<bool> seen(kMaxSpriteIndex + 1, false);
  for (const auto& entry : *list) {
    auto sprite = ParseSprite(entry, w, h, error);
    if (!sprite) return std::nullopt;
    // ParseSprite has already limited the index to the size of seen. One bad or repeated entry
    // refuses the whole table.
    if (seen[static_cast<std::size_t>(sprite->index)]) {
      error = "sprite " + std::to_string(sprite->index) + " is listed twice";
      return std::nullopt;
    }
    seen[static_cast<std::size_t>(sprite->index)] = true;
    sprites.push_back(std::move(*sprite));
  }
  return sprites;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& pngPath, const std::string& tablePath) {
  std::string why;
  std::optional<PngImage> image = PngImage::Read(pngPath, why);
  if (!image) {
    log::Warning("UI sprite sheet " + pngPath + " could not be read (" + why + "); UI images draw as plain rectangles");
    return nullptr;
  }
  const int w = image->width, h = image->height;
  std::vector<std::uint8_t> rgba = std::move(image->rgba);
  std::ifstream in(tablePath, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The iterators above read the buffer directly and leave the stream's state alone, so it still
  // tells whether the file opened.
  std::string error = in ? "" : "the file is missing";
  auto sprites = in ? ParseTable(text, w, h, error) : std::nullopt;
  if (!sprites) {
    log::Warning("UI sprite table " + tablePath + " is unusable: " + error + "; UI images draw as plain rectangles");
    return nullptr;
  }
  auto atlas = std::make_shared<SpriteAtlas>(w, h, std::move(rgba), std::move(*sprites));
  // The path marks the atlas as one whose pixels can be read again; without it ReleasePixels does
  // nothing.
  atlas->sheetPath_ = pngPath;
  return atlas;
}

// The reference is to the member itself, so a later ReleasePixels empties what the caller holds.
// After a failed read the buffer stays empty, and the next call tries the file and warns again.
const std::vector<std::uint8_t>& SpriteAtlas::rgba() const {
  if (!rgba_.empty() || sheetPath_.empty()) return rgba_;
  std::string why;
  std::optional<PngImage> image = PngImage::Read(sheetPath_, why);
  // The uv coordinates and the opaque list belong to the old size, so a resized sheet is refused.
  if (image && image->width == width_ && image->height == height_)
    rgba_ = std::move(image->rgba);
  else
    log::Warning("UI sprite sheet " + sheetPath_ + " could not be read again (" +
                 (image ? std::string("its size changed") : why) + "); UI images draw as plain rectangles");
  return rgba_;
}

void SpriteAtlas::ReleasePixels() const {
  // Swapping with a temporary gives the memory back; clear would keep the capacity.
  if (!sheetPath_.empty()) std::vector<std::uint8_t>().swap(rgba_);
}

const SpriteAtlas* SpriteAtlas::Shared() { return SharedSlot().get(); }

std::shared_ptr<const SpriteAtlas> SpriteAtlas::SharedHandle() { return SharedSlot(); }

// The counter moves on each call, even when the same atlas or null is set.
void SpriteAtlas::SetShared(std::shared_ptr<const SpriteAtlas> atlas) {
  SharedSlot() = std::move(atlas);
  ++SharedCounter();
}

std::uint64_t SpriteAtlas::SharedVersion() { return SharedCounter(); }

// The pointer leads into sprites_ and is valid only while the atlas lives. Numbers below zero or
// above kMaxSpriteIndex give null without a warning.
const Sprite* SpriteAtlas::Find(int index) const {
  if (index >= 0 && index < static_cast<int>(slotOfIndex_.size()) && slotOfIndex_[static_cast<std::size_t>(index)] >= 0)
    return &sprites_[static_cast<std::size_t>(slotOfIndex_[static_cast<std::size_t>(index)])];
  if (index >= 0 && index <= kMaxSpriteIndex && !warned_[static_cast<std::size_t>(index)]) {
    warned_[static_cast<std::size_t>(index)] = true;
    log::Warning("The UI atlas has no sprite " + std::to_string(index));
  }
  return nullptr;
}

// Searches in index order, so of several sprites with the same name the lowest index wins.
int SpriteAtlas::IndexOf(const std::string& name) const {
  for (const Sprite& s : sprites_)
    if (s.name == name) return s.index;
  return -1;
}

}  // namespace velto::ui
