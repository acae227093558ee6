#pragma once
// SpriteAtlas: the one sheet of UI art, and the sprite numbers that address it.
// Rules:
//  - The game's content makes the atlas and registers it with SetShared; the engine only
//    draws the sprites it is given. Images and rich-text <sprite=N> both look up index N.
//  - An index with no sprite (or no atlas at all) draws as a plain white rectangle in
//    images and as nothing (keeping its space) in text, with one warning per index.
//  - The file form: a PNG sheet plus a JSON table {"width", "height", "sprites": [{"index",
//    "name", "x", "y", "w", "h", "border": [left, bottom, right, top]}]} in sheet pixels,
//    y from the top of the sheet; the border gives the nine-slice corners (0: none).
//    A table or sheet that cannot be read gives no atlas and a warning naming the file.
//  - A sheet read from a file lets its pixels go once the renderer holds them (16 MB the
//    process need not keep twice); whoever asks for them later has them read again, and
//    a sheet gone from its file by then gives none, with a warning.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace velto::ui {

struct Sprite {
  int index = -1;
  std::string name;
  Vec2 uvMin{0.0f}, uvMax{0.0f};  // uvMin at the sprite's bottom-left
  Vec2 size{0.0f};                // in sheet pixels
  Vec4 border{0.0f};              // nine-slice corners in sheet pixels: left, bottom, right, top
  bool sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

class SpriteAtlas {
 public:
  SpriteAtlas(int width, int height, std::vector<std::uint8_t> rgba, std::vector<Sprite> sprites);

  // Reads a sheet and its table; null after a warning when either is unusable.
  static std::shared_ptr<SpriteAtlas> Load(const std::string& pngPath, const std::string& tablePath);
  // Parses a table for a sheet of known size (a pure function, for tests and Load).
  static std::optional<std::vector<Sprite>> ParseTable(const std::string& json, int sheetWidth, int sheetHeight,
                                                       std::string& error);

  // The atlas every UI draws with; null until the content registers one.
  static const SpriteAtlas* Shared();
  // The same, shared (to put back later).
  static std::shared_ptr<const SpriteAtlas> SharedHandle();
  static void SetShared(std::shared_ptr<const SpriteAtlas> atlas);
  // Changes whenever another atlas is registered (the renderer uploads it again).
  static std::uint64_t SharedVersion();

  // The sprite of this index, or null (warning once per index).
  const Sprite* Find(int index) const;
  // The index of the sprite with this name, or -1.
  int IndexOf(const std::string& name) const;

  int width() const { return width_; }
  int height() const { return height_; }
  // The sheet's pixels, read again from its file when they were let go (empty if it fails).
  const std::vector<std::uint8_t>& rgba() const;
  // Frees the pixels of a sheet that came from a file; one made in memory keeps them.
  void ReleasePixels() const;
  bool holdsPixels() const { return !rgba_.empty(); }
  const std::vector<Sprite>& sprites() const { return sprites_; }
  // True when the uv box [a, b] (any two opposite corners) lies inside a sprite whose every
  // texel, and the ring of texels round it that linear filtering reads, is wholly opaque.
  bool OpaqueWithin(Vec2 a, Vec2 b) const;

 private:
  bool OpaqueWithRing(const Sprite& sprite) const;
  int width_, height_;
  mutable std::vector<std::uint8_t> rgba_;
  std::string sheetPath_;  // empty: made in memory
  std::vector<Sprite> sprites_;       // sorted by index
  std::vector<int> slotOfIndex_;      // index -> position in sprites_, -1 when none
  mutable std::vector<bool> warned_;  // indices already reported missing
  std::vector<std::size_t> opaque_;  // slots in sprites_, found while the pixels are at hand
};

}  // namespace velto::ui
