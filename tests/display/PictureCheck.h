#pragma once
// Reading what a rendered picture shows: a PNG a test wrote, or the window as presented,
// sampled in rectangles of view pixels (x right, y down) for colours and for glyphs.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace velto {
class GameObject;
}

namespace velto::test {

struct Rgb {
  int r = 0, g = 0, b = 0;
};
std::ostream& operator<<(std::ostream& out, Rgb c);

// [x0, x1) x [y0, y1) in pixels; a rectangle reaching past the picture is cut to it.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  PixelRect Inset(int by) const { return {x0 + by, y0 + by, x1 - by, y1 - by}; }
  // A band of the given share of the height, from `from` (a share, top 0) down.
  PixelRect Band(double from, double to) const;
};
std::ostream& operator<<(std::ostream& out, const PixelRect& r);

using PixelTest = std::function<bool(Rgb)>;

// Within `tolerance` of the colour on every channel.
PixelTest Near(unsigned hex, int tolerance);
// The look of the game's pieces, loose enough for shading and anti-aliasing.
bool CoinGold(Rgb c);
bool ButtonGreen(Rgb c);
bool ButtonBlue(Rgb c);
bool ButtonOrange(Rgb c);
bool RibbonRed(Rgb c);
bool Grey(Rgb c);
bool Watery(Rgb c);

class Picture {
 public:
  // The PNG at path; empty when it cannot be read.
  static Picture Load(const std::string& path);
  // What the window shows now: the front buffer of the current GL context, the whole window.
  static Picture ReadWindow(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return rgb_.empty(); }
  // Where it came from, for messages.
  const std::string& source() const { return source_; }
  PixelRect Whole() const { return {0, 0, width_, height_}; }
  Rgb At(int x, int y) const;

  int Count(const PixelRect& r, const PixelTest& test) const;
  // The share of the rectangle's pixels that pass; 0 for a rectangle outside the picture.
  double Share(const PixelRect& r, const PixelTest& test) const;
  Rgb Mean(const PixelRect& r) const;
  // The rectangle's most common colour (to 4 bits a channel): the panel behind a label.
  Rgb Backdrop(const PixelRect& r) const;
  // The share of pixels that stand out from the backdrop by more than `distance` on some
  // channel: the glyphs of a label, the ink of an icon.
  double StandOut(const PixelRect& r, int distance = 80) const;
  // Pixels that differ from another picture of the same size by more than `tolerance`.
  int Differing(const Picture& other, const PixelRect& r, int tolerance) const;

 private:
  PixelRect Clip(const PixelRect& r) const;
  template <typename F>
  void ForEach(const PixelRect& r, F&& visit) const;

  int width_ = 0, height_ = 0;
  std::string source_;
  std::vector<std::uint8_t> rgb_;
};

// At least `share` of the rectangle passes the test (the message gives the share found).
testing::AssertionResult Shows(const Picture& picture, const PixelRect& r, const PixelTest& test, double share);
// At most `share` of it passes: what must not be there.
testing::AssertionResult ShowsNoMoreThan(const Picture& picture, const PixelRect& r, const PixelTest& test,
                                         double share);
// Glyphs on a plain backdrop: at least `share` of the rectangle's middle rows (where a line
// of text sits, clear of the rim of the panel it is drawn on) stands out from it.
testing::AssertionResult HasInk(const Picture& picture, const PixelRect& r, double share = 0.04);

// The laid-out rectangle of a UI object in view pixels (its bounding box when rotated);
// empty when it has no rectangle or no root canvas.
PixelRect ViewRectOf(GameObject& object);
// The first active object of that name below `root`, or null; "Play/Text"
// is the "Text" under the "Play".
GameObject* FindShown(GameObject& root, const std::string& name);

}  // namespace velto::test
