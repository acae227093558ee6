#pragma once
// A small UI sprite atlas registered for one test: sprites 0, 19 (square) and 21 (twice
// as wide as high), plus a sliced 9 with 4-pixel corners, each a flat colour. The atlas
// registered before comes back afterwards.
#include <memory>
#include <vector>

#include "platform/ui/SpriteAtlas.h"

namespace velto::test {

class ScopedSpriteAtlas {
 public:
  static constexpr int kWidth = 64, kHeight = 32;

  ScopedSpriteAtlas() : previous_(ui::SpriteAtlas::SharedHandle()) {
    std::vector<std::uint8_t> rgba(kWidth * kHeight * 4, 255);
    std::vector<ui::Sprite> sprites{Make(0, "mark", 0, 0, 16, 16), Make(19, "coin", 16, 0, 16, 16),
                                    Make(21, "gem", 32, 0, 32, 16), Make(9, "bar", 0, 16, 16, 16, Vec4(4.0f))};
    atlas_ = std::make_shared<ui::SpriteAtlas>(kWidth, kHeight, std::move(rgba), std::move(sprites));
    ui::SpriteAtlas::SetShared(atlas_);
  }
  ~ScopedSpriteAtlas() { ui::SpriteAtlas::SetShared(previous_); }
  const ui::SpriteAtlas& atlas() const { return *atlas_; }

  static ui::Sprite Make(int index, const char* name, int x, int y, int w, int h, Vec4 border = Vec4(0.0f)) {
    ui::Sprite s;
    s.index = index;
    s.name = name;
    s.size = Vec2(static_cast<float>(w), static_cast<float>(h));
    s.uvMin = Vec2(static_cast<float>(x) / kWidth, static_cast<float>(y + h) / kHeight);
    s.uvMax = Vec2(static_cast<float>(x + w) / kWidth, static_cast<float>(y) / kHeight);
    s.border = border;
    return s;
  }

 private:
  std::shared_ptr<const ui::SpriteAtlas> previous_;
  std::shared_ptr<ui::SpriteAtlas> atlas_;
};

}  // namespace velto::test
