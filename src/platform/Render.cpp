#include "platform/Renderer.h"
namespace velto {
namespace {
class NullRenderer final : public Renderer {
 public:
  void Render(Scene&) override {}
  bool SaveScreenshot(const std::string&) override { return false; }
  ViewRect view() const override { return {}; }
};
}  // namespace
std::unique_ptr<Renderer> CreateNullRenderer(int, int) { return std::make_unique<NullRenderer>(); }
std::unique_ptr<Renderer> CreateGLRenderer(Window&) { return nullptr; }
}  // namespace velto
