/*
 * Judges rendered frames by colour and finds where a UI object lies in them. A Picture holds
 * top-down RGB bytes, taken from an image file or the window, and its measurements run over a
 * pixel rectangle cut to the picture's bounds. Pixel tests supply the colour rule, and the
 * assertion helpers turn a measured share into a test result whose failure text names the
 * rectangle and source. ViewRectOf and FindShown give the rectangles to measure, in view pixels.
 */
#include "display/PictureCheck.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace velto::test {

std::ostream& operator<<(std::ostream& out, Rgb c) {
  return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The closing round bracket is meant: x1 and y1 lie just outside the rectangle.
std::ostream& operator<<(std::ostream& out, const PixelRect& r) {
  return out << "[" << r.x0 << ", " << r.y0 << " - " << r.x1 << ", " << r.y1 << ")";
}

// Fractions run from the top edge down and the width is kept: with y0 = 100 and y1 = 200,
// Band(0.2, 0.8) covers rows 120 to 179.
PixelRect PixelRect::Band(double from, double to) const {
  const int h = y1 - y0;
  return {x0, y0 + static_cast<int>(from * h), x1, y0 + static_cast<int>(to * h)};
}

PixelTest Near(unsigned hex, int tolerance) {
  const Rgb want{static_cast<int>((hex >> 16) & 0xFF), static_cast<int>((hex >> 8) & 0xFF),
                 static_cast<int>(hex & 0xFF)};
  // Captures by value, since the test outlives this call. Near(0x101018, 6) accepts red and green
  // 10 to 22 and blue 18 to 30.
  return [=](Rgb c) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
  };
}

// The colour ranges overlap, so a pixel can pass several tests: rgb(240, 160, 60) is both CoinGold
// and ButtonOrange.
bool CoinGold(Rgb c) { return c.r > 200 && c.g > 130 && c.g < 225 && c.b < 110; }
bool ButtonGreen(Rgb c) { return c.g > 120 && c.g > c.r + 40 && c.g > c.b + 40; }
bool ButtonBlue(Rgb c) { return c.b > 150 && c.b > c.r + 60 && c.b > c.g + 20; }
bool ButtonOrange(Rgb c) { return c.r > 200 && c.g > 90 && c.g < 190 && c.b < 90; }
bool RibbonRed(Rgb c) { return c.r > 180 && c.g < 110 && c.b < 120; }
// Sets no limit on green, so it accepts cyan such as rgb(60, 200, 210), which ButtonBlue refuses.
bool Watery(Rgb c) { return c.b > c.r + 60 && c.b > 150; }
// Nearly equal channels, with the limits on red keeping out near-black and near-white.
bool Grey(Rgb c) {
  return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 30 && c.r > 60 && c.r < 220;
}

Picture Picture::Load(const std::string& path) {
  Picture picture;
  picture.source_ = path;
  int channels = 0;
  // The last argument makes stb deliver three bytes a pixel whatever the file holds; channels only
  // receives the file's own count.
  unsigned char* data = stbi_load(path.c_str(), &picture.width_, &picture.height_, &channels, 3);
  if (data) picture.rgb_.assign(data, data + static_cast<std::size_t>(picture.width_) * picture.height_ * 3);
  stbi_image_free(data);
  return picture;
}

Picture Picture::ReadWindow(int width, int height) {
  Picture picture;
  picture.source_ = "the window";
  std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * height * 3);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Rows are packed without padding. With GL's default alignment of 4, a width of 1278 would give
  // rows of 3836 bytes instead of 3834, and the row arithmetic below would no longer fit.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  if (glGetError() != GL_NO_ERROR) return picture;
  picture.width_ = width;
  picture.height_ = height;
  picture.rgb_.resize(bottomUp.size());
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  // GL returns the bottom row first, while At counts y from the top, so at height 720 row 0 is
  // copied from row 719.
  for (int y = 0; y < height; ++y)
    std::copy_n(&bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row, &picture.rgb_[y * row]);
  return picture;
}

// Does no bounds check: x and y must lie inside the picture. ForEach meets this by clipping first.
Rgb Picture::At(int x, int y) const {
  const std::uint8_t* p = &rgb_[(static_cast<std::size_t>(y) * width_ + x) * 3];
  return {p[0], p[1], p[2]};
}

// A rectangle wholly outside comes back inverted, not empty: x from -10 to -5 becomes 0 to -5.
// Loops then run zero times, but code that computes an area must clamp the sides.
PixelRect Picture::Clip(const PixelRect& r) const {
  return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width_), std::min(r.y1, height_)};
}

template <typename F>
void Picture::ForEach(const PixelRect& r, F&& visit) const {
  const PixelRect c = Clip(r);
  for (int y = c.y0; y < c.y1; ++y)
    for (int x = c.x0; x < c.x1; ++x) visit(At(x, y), x, y);
}

int Picture::Count(const PixelRect& r, const PixelTest& test) const {
  int n = 0;
  ForEach(r, [&](Rgb c, int, int) { n += test(c) ? 1 : 0; });
  return n;
}

double Picture::Share(const PixelRect& r, const PixelTest& test) const {
  const PixelRect c = Clip(r);
  // Each side is clamped before multiplying, or two negative sides would give a positive area.
  // Only the clipped part counts, so what hangs over the edge does not dilute the share.
  const long area = static_cast<long>(std::max(c.x1 - c.x0, 0)) * std::max(c.y1 - c.y0, 0);
  return area > 0 ? static_cast<double>(Count(r, test)) / static_cast<double>(area) : 0.0;
}

Rgb Picture::Mean(const PixelRect& r) const {
  long sum[3] = {0, 0, 0}, n = 0;
  ForEach(r, [&](Rgb c, int, int) {
    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
    ++n;
  });
  if (n == 0) return {};
  return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

// The mean colour of the fullest bin, so text or icons on a plain card don't tint the result as
// they would in Mean. Each channel keeps its top four bits, which makes 16 * 16 * 16 = 4096 bins:
// rgb(200, 130, 40) falls in 0xC82. On a tie the lowest bin wins.
Rgb Picture::Backdrop(const PixelRect& r) const {
  const auto bin = [](Rgb c) { return (c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4); };
  std::vector<int> counts(4096, 0);
  ForEach(r, [&](Rgb c, int, int) { ++counts[bin(c)]; });
  const int common = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  long sum[3] = {0, 0, 0}, n = 0;
  ForEach(r, [&](Rgb c, int, int) {
    if (bin(c) != common) return;
    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
    ++n;
  });
  if (n == 0) return {};
  return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

double Picture::StandOut(const PixelRect& r, int distance) const {
  const Rgb back = Backdrop(r);
  return Share(r, [&](Rgb c) {
    return std::max({std::abs(c.r - back.r), std::abs(c.g - back.g), std::abs(c.b - back.b)}) > distance;
  });
}

// Clips to this picture only, so other must cover the same area. A pixel counts once when its
// worst channel differs by more than the tolerance.
int Picture::Differing(const Picture& other, const PixelRect& r, int tolerance) const {
  int n = 0;
  ForEach(r, [&](Rgb c, int x, int y) {
    const Rgb o = other.At(x, y);
    n += std::max({std::abs(c.r - o.r), std::abs(c.g - o.g), std::abs(c.b - o.b)}) > tolerance ? 1 : 0;
  });
  return n;
}

testing::AssertionResult Shows(const Picture& picture, const PixelRect& r, const PixelTest& test, double share) {
  const double found = picture.Share(r, test);
  if (found >= share) return testing::AssertionSuccess();
  return testing::AssertionFailure() << found << " of " << r << " has that colour, not " << share
                                     << " (mean " << picture.Mean(r) << ") in " << picture.source();
}

// An area without pixels has share 0 and so passes here, while Shows fails it for any positive
// share.
testing::AssertionResult ShowsNoMoreThan(const Picture& picture, const PixelRect& r, const PixelTest& test,
                                         double share) {
  const double found = picture.Share(r, test);
  if (found <= share) return testing::AssertionSuccess();
  return testing::AssertionFailure() << found << " of " << r << " has that colour, more than " << share
                                     << " (mean " << picture.Mean(r) << ") in " << picture.source();
}

testing::AssertionResult HasInk(const Picture& picture, const PixelRect& whole, double share) {
  // Leaves out the top and bottom fifths, so a frame's edges there don't count as ink.
  const PixelRect r = whole.Band(0.2, 0.8);
  const double found = picture.StandOut(r);
  if (found >= share) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "only " << found << " of " << r << " stands out from its backdrop "
                                     << picture.Backdrop(r) << ", not " << share << " in " << picture.source();
}

namespace {
const ui::Canvas* RootCanvasOf(GameObject& object) {
  // Starts at the object itself and passes over nested canvases, because CanvasToView is asked of
  // the root one.
  for (Transform* t = &object.transform(); t; t = t->parent())
    if (const auto* canvas = t->gameObject().GetComponent<ui::Canvas>(); canvas && canvas->isRootCanvas())
      return canvas;
  return nullptr;
}
}  // namespace

PixelRect ViewRectOf(GameObject& object) {
  const auto* rect = object.GetComponent<ui::RectTransform>();
  const ui::Canvas* root = RootCanvasOf(object);
  if (!rect || !root) return {};
  const ui::Rect local = rect->rect();
  // All four corners are mapped, since after a rotation or a flipped axis min and max need not
  // stay the extremes. The result is the upright box round them.
  const std::array<Vec2, 4> corners = {local.min, local.max, Vec2(local.min.x, local.max.y),
                                       Vec2(local.max.x, local.min.y)};
  Vec2 lo(1e9f), hi(-1e9f);
  for (const Vec2 corner : corners) {
    const Vec2 view = root->CanvasToView(rect->LocalToCanvas(corner));
    lo = glm::min(lo, view);
    hi = glm::max(hi, view);
  }
  return {static_cast<int>(lo.x + 0.5f), static_cast<int>(lo.y + 0.5f), static_cast<int>(hi.x + 0.5f),
          static_cast<int>(hi.y + 0.5f)};
}

// A name may be a path: "Card/Title" takes the object found for Card, then looks for Title at any
// depth below it. If that fails, no other Card is tried. The root itself never matches.
GameObject* FindShown(GameObject& root, const std::string& name) {
  const std::size_t slash = name.find('/');
  const std::string first = name.substr(0, slash);
  GameObject* found = nullptr;
  root.Walk(false, [&](GameObject& object) {
    if (&object != &root && object.name == first) found = &object;
    return found == nullptr;
  });
  if (!found || slash == std::string::npos) return found;
  return FindShown(*found, name.substr(slash + 1));
}

}  // namespace velto::test
