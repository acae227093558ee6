// The OpenGL renderer: toon-shaded meshes (instanced per mesh and shader, culled to the
// view), a sky, water, and world and screen text in one batch each.
// A frame: the 3D scene goes into the window's letterbox rect, with flat bars round it, or
// (when asked) over the whole window, the letterbox rect seeing exactly what it would alone
// and the sides (or the rows above and below) more of the same sky and ground. It goes
// straight into the window when it is drawn at full resolution with no effect that reads it
// back; otherwise into a scene target of the render resolution, which is then stretched
// over the window (with edge outlines when the camera keeps normals). Screen text and the
// UI follow at the view's own pixels.
// Under a modal's veil (UIRenderer.h) the frame up to the veil is drawn once into the
// backdrop image and copied while the UI under it stays the same: the dimmed scene holds
// still, and only the UI over the veil is drawn each frame. UI over the veil that has held
// still for a while joins the picture, so a resting card is not blended again each frame.
#include "platform/GLApi.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <tuple>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/Application.h"
#include "platform/GLResources.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"
#include "platform/Shaders.h"
#include "platform/TextBatch.h"
#include "platform/Window.h"
#include "platform/ui/UIRenderer.h"

namespace velto {

namespace {

// A warm key light from above, a little from the left and from the camera's side.
const Vec3 kLightDir = glm::normalize(Vec3(-0.35f, 0.85f, -0.45f));
const Vec3 kLightColor(1.0f, 0.96f, 0.88f);
constexpr float kThinnestOutlinePixels = 0.75f;
// Where the haze begins and where it is full, in lengths of the far plane.
const Vec2 kHazeRange(0.3f, 0.9f);
// Segments of the ring that outlines balls: round within half a pixel up to a ball of
// 330 pixels across.
constexpr int kOutlineRingSegments = 48;

struct Drawables {
  Camera* camera = nullptr;
  std::vector<MeshRenderer*> meshes;
  std::vector<TextLabel*> labels;
  std::vector<ScreenText*> texts;
};

Drawables Collect(Scene& scene) {
  Drawables d;
  for (int i = 0; i < scene.rootCount(); ++i) {
    scene.GetRoot(i).Walk(false, [&d](GameObject& object) {
      for (const auto& component : object.components()) {
        Component* c = component.get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* m = dynamic_cast<MeshRenderer*>(c)) {
          if (m->mesh && m->sharedMaterial) d.meshes.push_back(m);
        } else if (auto* label = dynamic_cast<TextLabel*>(c)) {
          d.labels.push_back(label);
        } else if (auto* text = dynamic_cast<ScreenText*>(c)) {
          d.texts.push_back(text);
        } else if (auto* camera = dynamic_cast<Camera*>(c); camera && !d.camera) {
          d.camera = camera;
        }
      }
      return true;
    });
  }
  return d;
}

// The six planes of a view volume, pointing inwards (from the rows of view-projection).
struct Frustum {
  Vec4 planes[6];

  explicit Frustum(const Mat4& viewProj) {
    const Mat4 m = glm::transpose(viewProj);
    for (int i = 0; i < 3; ++i) {
      planes[2 * i] = m[3] + m[i];
      planes[2 * i + 1] = m[3] - m[i];
    }
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }

  bool Touches(const Vec3& centre, float radius) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
  }
};

struct CameraView {
  Mat4 view{1.0f};
  Mat4 viewProj{1.0f};
  Vec3 position{0.0f}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  float nearClip = 0.3f, farClip = 500.0f;
  float pixelsPerUnit = 1.0f;  // on screen, for one world unit at distance one
  float horizonY = -1.0f;      // where level ground meets the sky, in device coordinates
};

// The device-coordinate height of the horizon: above the screen when looking down.
float HorizonY(const CameraView& v) {
  const Vec3 level(v.forward.x, 0.0f, v.forward.z);
  if (glm::length(level) < 1e-4f) return v.forward.y > 0 ? -1.0f : 1.0f;
  const Vec4 clip = v.viewProj * Vec4(v.position + glm::normalize(level), 1.0f);
  return clip.y / clip.w;
}

// `aspect` is the game view's; `widen` the share of the drawn area the game view takes on
// each axis (1 when they are one), so a wider area sees more round the same picture;
// `pixelHeight` the height the game view's share is drawn at, which sets when small
// things switch to their coarse forms.
CameraView ViewOf(const Camera& camera, float aspect, Vec2 widen, int pixelHeight) {
  const Transform& t = camera.transform();
  const Quat rotation = t.rotation();
  CameraView v;
  v.position = t.position() + rotation * camera.drawOffset;
  v.right = rotation * Vec3(1, 0, 0);
  v.up = rotation * Vec3(0, 1, 0);
  v.forward = rotation * Vec3(0, 0, 1);
  v.nearClip = camera.nearClip;
  v.farClip = camera.farClip;
  const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), v.position) * glm::mat4_cast(rotation);
  // Our camera looks along +Z, GL's eye along -Z: mirroring Z keeps +X on the right.
  v.view = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
  const Mat4 projection = glm::scale(Mat4(1.0f), Vec3(widen, 1.0f)) *
                          glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearClip, camera.farClip);
  v.viewProj = projection * v.view;
  v.pixelsPerUnit = static_cast<float>(pixelHeight) / (2.0f * std::tan(glm::radians(camera.fieldOfView) * 0.5f));
  v.horizonY = HorizonY(v);
  return v;
}

struct DrawItem {
  const GpuMesh* mesh;
  std::uint64_t meshId;
  ShaderKind kind;
  bool outlined;
  bool ringOutline;  // a ball, evenly scaled: outlined by a ring, not a hull
  bool hazeFree;     // toon, wholly nearer than the haze: drawn by the form without it
  float depth;
  MeshInstance instance;
};

// Consecutive items with the same mesh and program draw as one instanced call.
struct Batch {
  const GpuMesh* mesh;
  ShaderKind kind;
  bool hazeFree;
  std::size_t first, count;
};

bool IsTransparent(const Material& m) { return m.shader == ShaderKind::Water || m.color.a < 1.0f; }

// `meshOf` gives the mesh an item draws with in this pass, or null to leave it out.
// `ownForms`: the items draw with their own programs, so the haze-free ones batch apart.
template <typename MeshOf>
std::vector<Batch> Batches(const std::vector<DrawItem>& items, std::size_t offset, MeshOf meshOf,
                           bool ownForms = false) {
  std::vector<Batch> out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const GpuMesh* mesh = meshOf(items[i]);
    if (!mesh) continue;
    const bool hazeFree = ownForms && items[i].hazeFree;
    if (!out.empty() && out.back().mesh == mesh && out.back().kind == items[i].kind &&
        out.back().hazeFree == hazeFree && out.back().first + out.back().count == offset + i)
      ++out.back().count;
    else
      out.push_back({mesh, items[i].kind, hazeFree, offset + i, 1});
  }
  return out;
}

const GpuMesh* OwnMesh(const DrawItem& item) { return item.mesh; }

// A flat ring on the unit circle, inner edge at z 0 and outer at z 1 (see kOutlineRingVertex).
std::shared_ptr<Mesh> OutlineRing() {
  auto ring = std::make_shared<Mesh>();
  for (int i = 0; i <= kOutlineRingSegments; ++i) {
    const float angle = glm::two_pi<float>() * static_cast<float>(i) / kOutlineRingSegments;
    for (float edge : {0.0f, 1.0f})
      ring->vertices.push_back({Vec3(std::cos(angle), std::sin(angle), edge), Vec3(0.0f), Vec2(0.0f)});
  }
  for (std::uint32_t i = 0; i < kOutlineRingSegments; ++i) {
    const std::uint32_t inner = 2 * i, outer = inner + 1, nextInner = inner + 2, nextOuter = inner + 3;
    ring->indices.insert(ring->indices.end(), {inner, outer, nextOuter, inner, nextOuter, nextInner});
  }
  return ring;
}

// A 16 x 16 checker, linearly filtered: the plainest textured fill there is.
GLuint MakeReferenceTexture() {
  constexpr int kSide = 16;
  std::vector<std::uint8_t> rgba(kSide * kSide * 4, 255);
  for (int i = 0; i < kSide * kSide; ++i)
    if ((i / kSide + i % kSide) % 2) rgba[static_cast<std::size_t>(i) * 4] = 64;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return texture;
}

// A rectangle of a framebuffer, GL rows from the bottom.
struct GlRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where a frame ends up: the window (the game view's letterbox rect, the scene round it
// over the whole window) or a screenshot image (both the image).
struct FrameOutput {
  GLuint framebuffer = 0;
  GlRect view;   // screen text and the UI
  GlRect scene;  // the 3D scene; holds the view, centred

  static FrameOutput Alone(GLuint framebuffer, GlRect view) { return {framebuffer, view, view}; }
  // The same frame drawn into an image the size of the scene rect.
  FrameOutput InImage(GLuint image) const {
    return {image, {view.x - scene.x, view.y - scene.y, view.width, view.height}, {0, 0, scene.width, scene.height}};
  }

  // The game view's share of the scene rect, on each axis.
  Vec2 ViewShare() const {
    return {static_cast<float>(view.width) / static_cast<float>(scene.width),
            static_cast<float>(view.height) / static_cast<float>(scene.height)};
  }
  void Bind() const { Bind(view); }
  void BindScene() const { Bind(scene); }

 private:
  void Bind(const GlRect& r) const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(r.x, r.y, r.width, r.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.width, r.height);
  }
};

// The ink of the screen-space outlines, the same as the default outline of materials.
const Vec3 kInk(0x1A / 255.0f, 0x1A / 255.0f, 0x2E / 255.0f);
constexpr GLint kNormalsDepthUnit = 1;

class GLRenderer final : public Renderer {
 public:
  explicit GLRenderer(Window& window) : window_(window), text_(FontAtlas::Shared()) {}
  ~GLRenderer() override;

  bool Init();
  void Render(Scene& scene) override;
  bool SaveScreenshot(const std::string& path) override;
  ViewRect view() const override { return LetterboxView(window_.width(), window_.height()); }
  RenderStats lastFrameStats() const override { return stats_; }
  bool softwareRasterizer() const override { return software_; }
  void RenderReferenceQuad() override;

 private:
  void UploadAtlas();
  FrameOutput BeginWindowFrame() const;
  void DrawFrame(Scene& scene, const FrameOutput& output);
  void DrawUnderUi(Scene& scene, const FrameOutput& output);
  void DrawWhole(Scene& scene, const FrameOutput& output, std::size_t uiEnd);
  std::size_t KeepBackdrop(Scene& scene, const FrameOutput& output, std::size_t veil, std::size_t uiEnd);
  bool BackdropHolds(const Scene& scene, const FrameOutput& output, std::size_t veil, std::size_t uiEnd) const;
  void CopyBackdrop(const FrameOutput& output) const;
  const SceneTarget* PrepareSceneTarget(const Drawables& d, const FrameOutput& output);
  void DrawScene(const Drawables& d, const Camera& settings, const SceneTarget* target, float time, float aspect,
                 Vec2 widen, int pixelHeight);
  void SetFrameUniforms(const GlProgram& program, const CameraView& camera, const Camera& settings, float time,
                        const SceneTarget* target) const;
  std::optional<DrawItem> Place(const MeshRenderer& r, const Frustum& frustum, const CameraView& camera);
  void GatherItems(const Drawables& d, const CameraView& camera);
  void DrawMeshes(const Drawables& d, const CameraView& camera, const Camera& settings, float time,
                  const SceneTarget* target);
  void DrawBatches(const std::vector<Batch>& batches, const LazyProgram* only, bool blended);
  void DrawOutlines();
  const GlProgram* ProgramFor(ShaderKind kind, bool hazeFree = false) const;
  void DrawSky(const Camera& colours, const CameraView* camera, float time);
  void Composite(const SceneTarget& target, bool outlines, float farClip);
  void AddWorldLabels(const std::vector<TextLabel*>& labels, const CameraView& camera);
  void PrepareText(const Drawables& d, const CameraView* camera);
  void BeginText() const;
  void DrawWorldText(const Mat4& viewProj);
  void DrawOverlay(std::size_t uiEnd);
  void DrawTextRange(std::size_t first, std::size_t count, const Mat4& matrix, bool depthTest);
  void DrawUI(std::size_t from, std::size_t to);
  ui::UiPrograms uiPrograms() const { return {*fontProgram_, *spriteProgram_}; }

  Window& window_;
  ViewRect view_{0, 0, 0, 0};
  OffscreenView screenshot_;
  OffscreenView backdrop_;
  struct {
    bool kept = false;
    std::size_t end = 0;  // of the UI's vertices in the picture
    std::uint64_t digest = 0;
    int settledFrames = 0;  // in a row with more of the UI unchanged than the picture holds
    const Scene* scene = nullptr;
    RenderStats stats;  // of the frame it was drawn in
  } backdropState_;
  SceneTarget sceneTarget_;
  Scene* lastScene_ = nullptr;
  std::unique_ptr<MeshCache> meshes_;
  std::unique_ptr<LazyProgram> toon_, toonHazeFree_, unlit_, keepingToon_, keepingUnlit_, water_, outline_, outlineRing_,
      composite_, compositeOutlined_, reference_;
  std::unique_ptr<GlProgram> sky_, fontProgram_, spriteProgram_;
  std::shared_ptr<Mesh> outlineRingMesh_;
  bool software_ = false;
  bool keepingNormals_ = false;  // this frame's opaque meshes write the normals-and-depth image
  GLuint emptyVao_ = 0, textVao_ = 0, textBuffer_ = 0, atlasTexture_ = 0, referenceTexture_ = 0;
  TextBatch text_;
  std::size_t worldTextVertices_ = 0;
  std::unique_ptr<ui::UIRenderer> ui_;
  std::optional<std::size_t> cover_;  // this frame's UI quad that hides all before it
  std::vector<DrawItem> opaque_, transparent_;
  std::vector<MeshInstance> instances_;
  RenderStats stats_;
  bool warnedNoCamera_ = false;
};

GLRenderer::~GLRenderer() {
  meshes_.reset();
  ui_.reset();
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &textVao_);
  glDeleteBuffers(1, &textBuffer_);
  glDeleteTextures(1, &atlasTexture_);
  glDeleteTextures(1, &referenceTexture_);
}

bool GLRenderer::Init() {
  const std::string plain = shaders::kVersion, keeping = plain + shaders::kKeepNormalsDepth;
  // The sky and the UI's two programs draw from the first frame on; the rest wait for their first draw.
  auto lazy = [](const char* name, const std::string& head, const char* vertex, const char* fragment) {
    return std::make_unique<LazyProgram>(name, head + vertex, head + fragment);
  };
  toon_ = lazy("toon", plain, shaders::kToonVertex, shaders::kToonFragment);
  toonHazeFree_ = lazy("toon without haze", plain + shaders::kHazeFree, shaders::kToonVertex, shaders::kToonFragment);
  unlit_ = lazy("unlit", plain, shaders::kToonVertex, shaders::kUnlitFragment);
  keepingToon_ = lazy("toon keeping normals", keeping, shaders::kToonVertex, shaders::kToonFragment);
  keepingUnlit_ = lazy("unlit keeping normals", keeping, shaders::kToonVertex, shaders::kUnlitFragment);
  water_ = lazy("water", "", shaders::kWaterVertex, shaders::kWaterFragment);
  outline_ = lazy("outline", "", shaders::kOutlineVertex, shaders::kOutlineFragment);
  outlineRing_ = lazy("outline ring", "", shaders::kOutlineRingVertex, shaders::kOutlineFragment);
  composite_ = lazy("composite", plain, shaders::kCompositeVertex, shaders::kCompositeFragment);
  compositeOutlined_ = lazy("composite with outlines", plain + shaders::kOutlines, shaders::kCompositeVertex,
                            shaders::kCompositeFragment);
  reference_ = lazy("reference", plain, shaders::kCompositeVertex, shaders::kReferenceFragment);
  sky_ = GlProgram::Build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
  fontProgram_ = GlProgram::Build("text", shaders::kTextVertex, shaders::kTextFragment);
  spriteProgram_ = GlProgram::Build("sprites", shaders::kTextVertex, shaders::kSpriteFragment);
  if (!sky_ || !fontProgram_ || !spriteProgram_) return false;
  const std::string device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  for (const char* emulated : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
    software_ = software_ || device.find(emulated) != std::string::npos;
  meshes_ = std::make_unique<MeshCache>();
  outlineRingMesh_ = OutlineRing();
  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &textVao_);
  glGenBuffers(1, &textBuffer_);
  glBindVertexArray(textVao_);
  glBindBuffer(GL_ARRAY_BUFFER, textBuffer_);
  ui::DescribeTextVertices();
  glBindVertexArray(0);
  UploadAtlas();
  ui_ = std::make_unique<ui::UIRenderer>();
  return true;
}

void GLRenderer::UploadAtlas() {
  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  // One channel, and the image is not kept: the atlas holds metrics, the GPU the field.
  // Its chain comes made, straight from the baked file where there is one.
  UploadMipChain(text_.atlas().Image().levels(), TexelFormat::Red);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GLRenderer::Render(Scene& scene) {
  view_ = view();
  if (view_.width <= 0 || view_.height <= 0) return;
  lastScene_ = &scene;
  DrawFrame(scene, BeginWindowFrame());
  glDisable(GL_SCISSOR_TEST);
  meshes_->DropExpired();
  stats_.cachedMeshes = static_cast<int>(meshes_->size());
}

// A small picture magnified over the view by a program that does nothing else.
void GLRenderer::RenderReferenceQuad() {
  view_ = view();
  if (view_.width <= 0 || view_.height <= 0) return;
  if (!referenceTexture_) referenceTexture_ = MakeReferenceTexture();
  const FrameOutput output = BeginWindowFrame();
  if (output.ViewShare() != Vec2(1.0f)) {
    output.BindScene();  // the window round the view shows nothing of its own here
    glClearColor(0x10 / 255.0f, 0x10 / 255.0f, 0x18 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  output.Bind();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  if (const GlProgram* reference = reference_->get()) {
    reference->Use();
    reference->Set("uImage", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, referenceTexture_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glDisable(GL_SCISSOR_TEST);
}

// The game view's rect in the window, with the scene over the whole window round it, or
// alone between cleared bars.
FrameOutput GLRenderer::BeginWindowFrame() const {
  const int windowWidth = window_.width(), windowHeight = window_.height();
  const int bottom = windowHeight - view_.y - view_.height;  // GL counts rows from the bottom
  const GlRect view{view_.x, bottom, view_.width, view_.height};
  if (sceneFillsWindow()) return {0, view, {0, 0, windowWidth, windowHeight}};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glEnable(GL_SCISSOR_TEST);
  // The bars: left and right of the view, or above and below it.
  glClearColor(0x10 / 255.0f, 0x10 / 255.0f, 0x18 / 255.0f, 1.0f);
  if (view_.x > 0) {
    glScissor(0, 0, view_.x, windowHeight);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(view_.x + view_.width, 0, windowWidth - view_.x - view_.width, windowHeight);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (view_.y > 0) {
    glScissor(0, 0, windowWidth, bottom);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, bottom + view_.height, windowWidth, windowHeight - bottom - view_.height);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  return FrameOutput::Alone(0, view);
}

void GLRenderer::DrawFrame(Scene& scene, const FrameOutput& output) {
  stats_ = {};
  const bool withUi = Application::Exists();
  if (withUi) ui_->Prepare(Application::Current().ui(), stats_);
  const std::size_t uiEnd = withUi ? ui_->vertexCount() : 0;
  const std::size_t veil = withUi ? ui_->VeilEnd(view_) : 0;
  cover_ = withUi && output.ViewShare() == Vec2(1.0f) ? ui_->CoverStart(view_) : std::nullopt;
  if (const std::size_t kept = veil > 0 ? KeepBackdrop(scene, output, veil, uiEnd) : 0) {
    CopyBackdrop(output);
    stats_.scene = backdropState_.stats.scene;
    stats_.offscreen = backdropState_.stats.offscreen;
    DrawUI(kept, uiEnd);
    return;
  }
  backdropState_.kept = false;
  DrawWhole(scene, output, uiEnd);
}

// The scene, the screen text and the UI before `uiEnd`; under a cover only the UI from it
// on, since the cover alone decides every pixel of the view.
void GLRenderer::DrawWhole(Scene& scene, const FrameOutput& output, std::size_t uiEnd) {
  if (!cover_) {
    DrawUnderUi(scene, output);
    DrawOverlay(uiEnd);
    return;
  }
  output.Bind();
  DrawUI(*cover_, uiEnd);
}

// The 3D scene (through the scene target when it needs one) and the screen text.
void GLRenderer::DrawUnderUi(Scene& scene, const FrameOutput& output) {
  const Drawables d = Collect(scene);
  const Camera defaults;
  if (!d.camera && !warnedNoCamera_) log::Warning("No active Camera in the scene: only the sky and screen text are drawn");
  warnedNoCamera_ = warnedNoCamera_ || !d.camera;
  const SceneTarget* target = PrepareSceneTarget(d, output);
  if (target)
    target->BindForOpaque();
  else
    output.BindScene();
  const float aspect = static_cast<float>(output.view.width) / static_cast<float>(output.view.height);
  const Vec2 share = output.ViewShare();
  const int drawnHeight = target ? target->height() : output.scene.height;
  const int pixelHeight = static_cast<int>(std::lround(static_cast<float>(drawnHeight) * share.y));
  stats_.scene = target ? PixelSize{target->width(), target->height()} : PixelSize{output.scene.width, output.scene.height};
  stats_.offscreen = target != nullptr;
  DrawScene(d, d.camera ? *d.camera : defaults, target, static_cast<float>(scene.time().time()), aspect, share,
            pixelHeight);
  if (target) {
    output.BindScene();
    Composite(*target, d.camera->normalsTexture, d.camera->farClip);
  }
  output.Bind();
}

bool GLRenderer::BackdropHolds(const Scene& scene, const FrameOutput& output, std::size_t veil,
                               std::size_t uiEnd) const {
  const auto& kept = backdropState_;
  return kept.kept && kept.scene == &scene && kept.end >= veil && kept.end <= uiEnd &&
         backdrop_.width() == output.scene.width && backdrop_.height() == output.scene.height &&
         ui_->VeilDigest(kept.end) == kept.digest;
}

// How much of the UI the backdrop holds for this frame (at least up to `veil`): kept from
// an earlier frame, or drawn now with the scene as it is. 0: no image, draw the frame whole.
std::size_t GLRenderer::KeepBackdrop(Scene& scene, const FrameOutput& output, std::size_t veil, std::size_t uiEnd) {
  // Held still this long, the UI over the veil is taken to be resting.
  constexpr int kSettleFrames = 10;
  auto& kept = backdropState_;
  const std::size_t unchanged = std::max(veil, ui_->UnchangedPrefix());
  kept.settledFrames = unchanged > kept.end ? kept.settledFrames + 1 : 0;
  if (BackdropHolds(scene, output, veil, uiEnd) && kept.settledFrames < kSettleFrames) return kept.end;
  kept.kept = false;
  if (!backdrop_.Resize(output.scene.width, output.scene.height)) return 0;
  DrawWhole(scene, output.InImage(backdrop_.framebuffer()), unchanged);
  glDisable(GL_SCISSOR_TEST);
  kept = {true, unchanged, ui_->VeilDigest(unchanged), 0, &scene, stats_};
  return unchanged;
}

void GLRenderer::CopyBackdrop(const FrameOutput& output) const {
  const GlRect& to = output.scene;
  output.BindScene();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, backdrop_.framebuffer());
  glBlitFramebuffer(0, 0, to.width, to.height, to.x, to.y, to.x + to.width, to.y + to.height, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, output.framebuffer);
  output.Bind();
}

// The scene target when this frame needs one (null: draw straight into the output). The
// render resolution is the game view's share; the target grows with the scene round it.
const SceneTarget* GLRenderer::PrepareSceneTarget(const Drawables& d, const FrameOutput& output) {
  if (!d.camera) return nullptr;
  const PixelSize asked = renderResolution();
  const Vec2 share = output.ViewShare();
  const auto scaled = [](int size, float viewShare, int most) {
    return std::min(static_cast<int>(std::lround(static_cast<float>(size) / viewShare)), most);
  };
  const int width = scaled(std::min(asked.width, output.view.width), share.x, output.scene.width);
  const int height = scaled(std::min(asked.height, output.view.height), share.y, output.scene.height);
  const bool readsBack = d.camera->depthTexture || d.camera->normalsTexture;
  if (!readsBack && width == output.scene.width && height == output.scene.height) return nullptr;
  glDisable(GL_SCISSOR_TEST);
  // A refused target leaves the frame at full resolution with no effects, not black.
  return sceneTarget_.Resize(width, height, readsBack) ? &sceneTarget_ : nullptr;
}

// Draws into the bound target: cleared to the horizon colour (the fog colour), the sky
// comes after opaque geometry. World labels belong to the scene; screen text does not.
void GLRenderer::DrawScene(const Drawables& d, const Camera& settings, const SceneTarget* target, float time,
                           float aspect, Vec2 widen, int pixelHeight) {
  const Color below = settings.horizon;
  glDepthMask(GL_TRUE);
  glClearColor(below.r, below.g, below.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (target && target->hasNormalsDepth()) {
    const GLfloat facingAtFarPlane[] = {0.5f, 0.5f, 1.0f, 1.0f};
    glClearBufferfv(GL_COLOR, 1, facingAtFarPlane);
  }
  if (!d.camera) {
    PrepareText(d, nullptr);
    DrawSky(settings, nullptr, time);
    return;
  }
  const CameraView camera = ViewOf(*d.camera, aspect, widen, pixelHeight);
  PrepareText(d, &camera);
  DrawMeshes(d, camera, settings, time, target);
  DrawWorldText(camera.viewProj);
}

MeshInstance InstanceOf(const Material& m, const Mat4& model) {
  MeshInstance instance;
  instance.model = model;
  instance.color = m.color.ToVec4();
  instance.shade = m.shadeColor.ToVec4();
  instance.outlineColor = m.outlineColor.ToVec4();
  instance.params = Vec4(m.rim, m.outline, m.waveHeight, 0.0f);
  return instance;
}

// True when every vertex of the mesh lies nearer the camera than where the haze begins.
bool WhollyBeforeHaze(const GpuMesh& gpu, const Mat4& model, float scale, const CameraView& camera) {
  const Vec3 centre(model * Vec4(gpu.boundsCentre, 1.0f));
  return glm::length(centre - camera.position) + gpu.boundsRadius * scale < kHazeRange.x * camera.farClip;
}

std::optional<DrawItem> GLRenderer::Place(const MeshRenderer& r, const Frustum& frustum, const CameraView& camera) {
  const Material& m = *r.sharedMaterial;
  const Mat4 model = r.transform().LocalToWorldMatrix();
  const GpuMesh* gpu = &meshes_->Get(r.mesh);
  const glm::mat3 linear(model);
  const float scale = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
  const Vec3 centre(model * Vec4(gpu->boundsCentre, 1.0f));
  const float radius = gpu->boundsRadius * scale;
  if (!frustum.Touches(centre, radius + m.outline)) return std::nullopt;
  // Far away, a cheaper mesh and no outline thinner than a pixel look the same.
  const float depth = glm::dot(centre - camera.position, camera.forward);
  const float pixels = camera.pixelsPerUnit / std::max(depth, camera.nearClip);
  const std::shared_ptr<Mesh>* mesh = &r.mesh;
  while ((*mesh)->coarse && 2.0f * radius * pixels < (*mesh)->coarseBelowPixels) mesh = &(*mesh)->coarse;
  if (mesh != &r.mesh) gpu = &meshes_->Get(*mesh);
  const bool outlined =
      m.shader == ShaderKind::Toon && !IsTransparent(m) && m.outline * pixels >= kThinnestOutlinePixels;
  const float smallest = std::min({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
  const bool evenlyScaled = smallest > 0.99f * scale;
  const bool hazeFree = m.shader == ShaderKind::Toon && WhollyBeforeHaze(*gpu, model, scale, camera);
  return DrawItem{gpu,      (*mesh)->id(), m.shader, outlined, (*mesh)->ball && evenlyScaled,
                  hazeFree, depth,         InstanceOf(m, model)};
}

void GLRenderer::GatherItems(const Drawables& d, const CameraView& camera) {
  opaque_.clear();
  transparent_.clear();
  const Frustum frustum(camera.viewProj);
  for (const MeshRenderer* r : d.meshes)
    if (auto item = Place(*r, frustum, camera))
      (IsTransparent(*r->sharedMaterial) ? transparent_ : opaque_).push_back(*item);
  // Opaque: grouped for instancing, near first inside a group so depth tests reject early.
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
    return std::tie(a.kind, a.meshId, a.outlined, a.depth) < std::tie(b.kind, b.meshId, b.outlined, b.depth);
  });
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  instances_.clear();
  for (const auto* list : {&opaque_, &transparent_})
    for (const DrawItem& item : *list) instances_.push_back(item.instance);
  stats_.meshInstances = static_cast<int>(instances_.size());
}

const GlProgram* GLRenderer::ProgramFor(ShaderKind kind, bool hazeFree) const {
  switch (kind) {
    case ShaderKind::Water:
      return water_->get();
    case ShaderKind::Unlit:
      return (keepingNormals_ ? keepingUnlit_ : unlit_)->get();
    case ShaderKind::Toon:
      break;
  }
  if (keepingNormals_) return keepingToon_->get();
  return (hazeFree ? toonHazeFree_ : toon_)->get();
}

void GLRenderer::SetFrameUniforms(const GlProgram& p, const CameraView& camera, const Camera& settings, float time,
                                  const SceneTarget* target) const {
  p.Use();
  p.Set("uView", camera.view);
  p.Set("uViewProj", camera.viewProj);
  p.Set("uFar", camera.farClip);
  const bool depthFoam = settings.depthTexture && target && target->hasNormalsDepth();
  p.Set("uDepthFoam", depthFoam ? 1.0f : 0.0f);
  p.Set("uNormalsDepth", kNormalsDepthUnit);
  if (target) p.Set("uInvSceneSize", Vec2(1.0f / static_cast<float>(target->width()), 1.0f / static_cast<float>(target->height())));
  p.Set("uCameraPos", camera.position);
  p.Set("uLightDir", kLightDir);
  p.Set("uLightColor", kLightColor);
  p.Set("uHorizon", Vec3(settings.horizon.ToVec4()));
  p.Set("uFog", kHazeRange * camera.farClip);
  p.Set("uTime", time);
}

// `only` draws every batch with one program (the outline pass); otherwise each batch
// uses its material's. A batch whose program was refused is left out.
void GLRenderer::DrawBatches(const std::vector<Batch>& batches, const LazyProgram* only, bool blended) {
  const GlProgram* current = nullptr;
  for (const Batch& b : batches) {
    const GlProgram* program = only ? only->get() : ProgramFor(b.kind, b.hazeFree);
    if (!program) continue;
    if (program != current) program->Use();
    current = program;
    // Water writes depth so labels under its surface stay hidden; other see-through things do not.
    glDepthMask(!blended || b.kind == ShaderKind::Water ? GL_TRUE : GL_FALSE);
    meshes_->DrawInstances(*b.mesh, b.first, b.count);
    ++stats_.drawCalls;
    stats_.triangles += b.mesh->indexCount / 3 * static_cast<int>(b.count);
  }
}

// Balls are outlined by a ring round their silhouette, everything else by an inverted
// hull: only the hull's inner side shows, as a rim round the object.
void GLRenderer::DrawOutlines() {
  const GpuMesh* ring = &meshes_->Get(outlineRingMesh_);
  glCullFace(GL_FRONT);
  DrawBatches(Batches(opaque_, 0, [](const DrawItem& item) { return item.outlined && !item.ringOutline ? item.mesh : nullptr; }),
              outline_.get(), false);
  glDisable(GL_CULL_FACE);
  DrawBatches(Batches(opaque_, 0, [ring](const DrawItem& item) { return item.outlined && item.ringOutline ? ring : nullptr; }),
              outlineRing_.get(), false);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
}

// With a target that keeps normals and depth, only the opaque meshes write them: outline
// hulls, the sky and see-through things draw to the colour image alone, and water reads
// what the opaque meshes left.
void GLRenderer::DrawMeshes(const Drawables& d, const CameraView& camera, const Camera& settings, float time,
                            const SceneTarget* target) {
  GatherItems(d, camera);
  keepingNormals_ = target && target->hasNormalsDepth();
  // Without a mesh in view the mesh programs are neither needed nor built.
  if (!opaque_.empty() || !transparent_.empty())
    for (const GlProgram* p : {ProgramFor(ShaderKind::Toon), ProgramFor(ShaderKind::Toon, true),
                               ProgramFor(ShaderKind::Unlit), water_->get(), outline_->get(), outlineRing_->get()})
      if (p) SetFrameUniforms(*p, camera, settings, time, target);
  meshes_->UploadInstances(instances_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // the mirrored view turns every triangle's winding round
  glCullFace(GL_BACK);
  DrawBatches(Batches(opaque_, 0, OwnMesh, true), nullptr, false);
  if (target) target->BindForTransparent();
  DrawOutlines();
  DrawSky(settings, &camera, time);
  if (target && target->hasNormalsDepth()) {
    glActiveTexture(GL_TEXTURE0 + kNormalsDepthUnit);
    glBindTexture(GL_TEXTURE_2D, target->normalsDepth());
    glActiveTexture(GL_TEXTURE0);
  }
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  DrawBatches(Batches(transparent_, opaque_.size(), OwnMesh, true), nullptr, true);
  glDepthMask(GL_TRUE);
}

// Without a camera there is no view to put clouds and hills in: only the gradient shows.
void GLRenderer::DrawSky(const Camera& colours, const CameraView* camera, float time) {
  const float horizonY = camera ? camera->horizonY : -1.0f;
  const bool detail = camera && colours.skyDetail;
  if (horizonY >= 1.0f) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  sky_->Use();
  sky_->Set("uTop", Vec3(colours.background.ToVec4()));
  sky_->Set("uBottom", Vec3(colours.horizon.ToVec4()));
  sky_->Set("uHorizonY", horizonY);
  sky_->Set("uBottomY", std::max(horizonY, -1.0f));
  sky_->Set("uDetail", detail ? 1.0f : 0.0f);
  sky_->Set("uTime", time);
  if (camera) {
    sky_->Set("uInvViewProj", glm::inverse(camera->viewProj));
    sky_->Set("uCameraPos", camera->position);
  }
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void GLRenderer::AddWorldLabels(const std::vector<TextLabel*>& labels, const CameraView& camera) {
  struct Placed {
    TextLabel* label;
    Vec3 anchor;
    float depth;
  };
  std::vector<Placed> placed;
  for (TextLabel* label : labels) {
    const Vec3 anchor = label->transform().position();
    placed.push_back({label, anchor, glm::dot(anchor - camera.position, camera.forward)});
  }
  // Far labels first, so nearer ones blend over them.
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
  for (const Placed& p : placed) {
    const Transform& t = p.label->transform();
    const Quat rotation = t.rotation();
    const Vec3 right = p.label->faceCamera ? camera.right : rotation * Vec3(1, 0, 0);
    const Vec3 up = p.label->faceCamera ? camera.up : rotation * Vec3(0, 1, 0);
    text_.AddWorldLabel(*p.label, p.anchor, right, up, p.label->height * t.lossyScale().y);
  }
}

// The scene stretched over the output. Depth is not needed any more: what follows (screen
// text, UI) draws over everything.
void GLRenderer::Composite(const SceneTarget& target, bool outlines, float farClip) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  const GlProgram* program = (outlines && target.hasNormalsDepth() ? compositeOutlined_ : composite_)->get();
  if (!program) {
    glEnable(GL_CULL_FACE);
    return;
  }
  program->Use();
  program->Set("uScene", 0);
  program->Set("uNormalsDepth", kNormalsDepthUnit);
  program->Set("uFar", farClip);
  program->Set("uTexel", Vec2(1.0f / static_cast<float>(target.width()), 1.0f / static_cast<float>(target.height())));
  program->Set("uInk", kInk);
  glActiveTexture(GL_TEXTURE0 + kNormalsDepthUnit);
  glBindTexture(GL_TEXTURE_2D, target.normalsDepth());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, target.colour());
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glEnable(GL_CULL_FACE);
}

// World labels and screen text go into one vertex buffer, drawn at two moments.
void GLRenderer::PrepareText(const Drawables& d, const CameraView* camera) {
  text_.Clear();
  if (camera) AddWorldLabels(d.labels, *camera);
  worldTextVertices_ = text_.vertices().size();
  for (const ScreenText* t : d.texts) text_.AddScreenText(*t);
  const auto& vertices = text_.vertices();
  stats_.textQuads = static_cast<int>(vertices.size() / 6);
  if (vertices.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, textBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(TextVertex)), vertices.data(),
               GL_STREAM_DRAW);
}

void GLRenderer::BeginText() const {
  ui_->BindTextures(uiPrograms(), atlasTexture_);
  glBindVertexArray(textVao_);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
}

void GLRenderer::DrawWorldText(const Mat4& viewProj) {
  if (worldTextVertices_ == 0) return;
  BeginText();
  DrawTextRange(0, worldTextVertices_, viewProj, true);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Everything drawn at the view's own pixels over the finished scene: screen text, then
// the UI canvases' prepared vertices up to `uiEnd`.
void GLRenderer::DrawOverlay(std::size_t uiEnd) {
  const std::size_t total = text_.vertices().size();
  if (total > worldTextVertices_) {
    BeginText();
    const Mat4 pixels = glm::ortho(0.0f, static_cast<float>(view_.width), static_cast<float>(view_.height), 0.0f);
    DrawTextRange(worldTextVertices_, total - worldTextVertices_, pixels, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  DrawUI(0, uiEnd);
}

void GLRenderer::DrawTextRange(std::size_t first, std::size_t count, const Mat4& matrix, bool depthTest) {
  depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  const ui::UiPrograms programs = uiPrograms();
  programs.SetMatrix(matrix);
  ui::ForEachProgramRun(text_.vertices(), first, first + count, [&](std::size_t from, std::size_t n, bool sprites) {
    programs.For(sprites).Use();
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(from), static_cast<GLsizei>(n));
    ++stats_.drawCalls;
  });
}

// The UI's prepared vertices in [from, to), over everything else, at the view's own pixels.
void GLRenderer::DrawUI(std::size_t from, std::size_t to) {
  if (from >= to) return;
  const ui::UiPrograms programs = uiPrograms();
  ui_->BindTextures(programs, atlasTexture_);
  ui_->Draw(programs, view_, stats_, from, to);
}

// Frames go to the window, so a screenshot draws the frame once more offscreen.
bool GLRenderer::SaveScreenshot(const std::string& path) {
  if (!lastScene_ || lastScene_ != Scene::Current()) {
    log::Error("Screenshot " + path + " not written: no frame of the current scene has been rendered");
    return false;
  }
  if (!screenshot_.Resize(view_.width, view_.height)) return false;
  const RenderStats frameStats = stats_;
  DrawFrame(*lastScene_, FrameOutput::Alone(screenshot_.framebuffer(), {0, 0, view_.width, view_.height}));
  glDisable(GL_SCISSOR_TEST);
  stats_ = frameStats;
  std::vector<std::uint8_t> pixels = screenshot_.ReadPixels();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the view is opaque
  const std::filesystem::path file(path);
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec || !stbi_write_png(path.c_str(), view_.width, view_.height, 4, pixels.data(), view_.width * 4)) {
    log::Error("Screenshot " + path + " could not be written" + (ec ? ": " + ec.message() : std::string()));
    return false;
  }
  log::Info("Screenshot written to " + path);
  return true;
}

}  // namespace

std::unique_ptr<Renderer> CreateGLRenderer(Window& window) {
  auto renderer = std::make_unique<GLRenderer>(window);
  if (!renderer->Init()) {
    log::Error("The GL renderer could not start: its shaders were refused (see above)");
    return nullptr;
  }
  return renderer;
}

}  // namespace velto
