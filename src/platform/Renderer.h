#pragma once
// Renderer backends. The GL renderer draws a scene with OpenGL 3.3 core (shaders kept
// GLES 3.0-compatible) into the 9:16 portrait game view, letterboxed in the window; the
// null renderer draws nothing (headless runs). Screenshots are PNGs of the game view.
#include <memory>
#include <string>

namespace velto {

class Scene;
class Window;

// What the last frame cost the driver, for probes and batching tests.
struct RenderStats {
  int drawCalls = 0;
  int meshInstances = 0;  // drawn, after culling
  int triangles = 0;      // of meshes, outlines included
  int textQuads = 0;
  int uiDrawCalls = 0;  // of these, the UI's
  int uiQuads = 0;
  int cachedMeshes = 0;  // uploaded and still alive
};

struct ViewRect {
  int x = 0, y = 0, width = 540, height = 960;  // in window pixels, origin top-left
};

// The largest 9:16 rectangle centred in a window of the given size.
ViewRect LetterboxView(int windowWidth, int windowHeight);

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Render(Scene& scene) = 0;
  // Writes the last rendered game view as PNG; false (and a log line) on failure.
  virtual bool SaveScreenshot(const std::string& path) = 0;
  virtual ViewRect view() const = 0;
  virtual RenderStats lastFrameStats() const { return {}; }
};

std::unique_ptr<Renderer> CreateNullRenderer(int viewWidth = 540, int viewHeight = 960);
std::unique_ptr<Renderer> CreateGLRenderer(Window& window);

}  // namespace velto
