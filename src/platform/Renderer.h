#pragma once
// Renderer backends. The GL renderer draws a scene with OpenGL 3.3 core (shaders kept
// GLES 3.0-compatible) into the 9:16 portrait game view, letterboxed in the window; the
// null renderer draws nothing (headless runs). Screenshots are PNGs of the game view.
// Render resolution: the 3D scene may be drawn at fewer pixels than the game view and
// stretched over it, while screen text and the UI stay at the view's own pixels and sharp.
// Until one is set the render resolution follows the game view.
// A window wider (or taller) than 9:16 shows flat bars beside the game view, unless the
// scene is asked to fill the window: then the sides show more of the same scene, the game
// view seeing exactly what it would alone; screen text, the UI and the input stay in the view.
#include <memory>
#include <string>

namespace velto {

class Scene;
class Window;

struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

// What the last frame cost the driver, for probes and batching tests.
struct RenderStats {
  int drawCalls = 0;
  int meshInstances = 0;  // drawn, after culling
  int triangles = 0;      // of meshes, outlines included
  int textQuads = 0;
  int uiDrawCalls = 0;  // the UI's batches: one per canvas and clip drawn
  int uiRuns = 0;       // the UI's calls among drawCalls: its batches split where the program changes
  int uiQuads = 0;
  int cachedMeshes = 0;  // uploaded and still alive
  PixelSize scene;       // what the 3D scene was drawn at
  bool offscreen = false;  // the scene went through the scene target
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
  // True when the GPU is emulated on the processor (llvmpipe and the like): every pixel
  // costs, so effects that need a second pass over the view are best left off.
  virtual bool softwareRasterizer() const { return false; }
  // One full-screen textured quad over the game view and nothing else: the floor probes
  // measure the cost of a frame against, on whatever machine they run.
  virtual void RenderReferenceQuad() {}

  // The size the 3D scene is drawn at: the game view's until set. Sizes are kept as asked
  // (at least 1 x 1); a frame draws at most the view's own pixels.
  PixelSize renderResolution() const;
  void SetRenderResolution(int width, int height);
  // Back to following the game view.
  void ResetRenderResolution() { resolution_ = {}; }

  bool sceneFillsWindow() const { return sceneFillsWindow_; }
  void SetSceneFillsWindow(bool fills) { sceneFillsWindow_ = fills; }

 private:
  PixelSize resolution_;  // 0 x 0: follow the view
  bool sceneFillsWindow_ = false;
};

std::unique_ptr<Renderer> CreateNullRenderer(int viewWidth = 540, int viewHeight = 960);
std::unique_ptr<Renderer> CreateGLRenderer(Window& window);

}  // namespace velto
