/*
 * Implements a Renderer that draws nothing: screenshots are refused with a logged warning, and
 * view() keeps returning the size letterboxed at creation.
 */
#include "platform/Log.h"
#include "platform/Renderer.h"

namespace velto {

namespace {

// Headless runs: the scene runs as usual and nothing is drawn.
class NullRenderer final : public Renderer {
 public:
  NullRenderer(int width, int height) : view_{0, 0, width, height} {}
  void Render(Scene&) override {}
  bool SaveScreenshot(const std::string& path) override {
    log::Warning("Screenshot " + path + " not written: no renderer: headless run (there is no window to draw in)");
    return false;
  }
  ViewRect view() const override { return view_; }

 private:
  ViewRect view_;
};

}  // namespace

std::unique_ptr<Renderer> CreateNullRenderer(int viewWidth, int viewHeight) {
  // Only the width and height are passed on, so the view starts at 0, 0.
  const ViewRect view = LetterboxView(viewWidth, viewHeight);
  return std::make_unique<NullRenderer>(view.width, view.height);
}

}  // namespace velto
