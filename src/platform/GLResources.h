#pragma once
// GL building blocks of the GL renderer (internal to the engine layer).
// Rules: every object here needs the renderer's GL context current and is freed while it
// still is. A mesh is uploaded on first draw and kept while any holder of its Mesh is
// alive; changing a mesh's vertices after its first draw needs a new Mesh.
#include "platform/GLApi.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/MipChain.h"

namespace velto {

class Mesh;

class GlProgram {
 public:
  // Null (and a log line) when a shader does not compile or link.
  static std::unique_ptr<GlProgram> Build(const std::string& name, const char* vertex, const char* fragment);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  void Use() const { glUseProgram(id_); }
  void Set(const char* uniform, const Mat4& m) const;
  void Set(const char* uniform, const Vec3& v) const;
  void Set(const char* uniform, const Vec2& v) const;
  void Set(const char* uniform, float f) const;
  void Set(const char* uniform, int i) const;

 private:
  explicit GlProgram(GLuint id) : id_(id) {}
  GLint Location(const char* uniform) const;
  GLuint id_;
  mutable std::unordered_map<std::string, GLint> locations_;
};

// A program compiled the first time a frame draws with it, so a boot pays for none it
// does not show (the loading screen covers every mesh). A refused one is logged by its
// build, once, and what it would draw is left out.
class LazyProgram {
 public:
  LazyProgram(std::string name, std::string vertex, std::string fragment);
  // Null when the driver refused it.
  const GlProgram* get() const;

 private:
  std::string name_, vertex_, fragment_;
  mutable std::unique_ptr<GlProgram> program_;
  mutable bool built_ = false;
};

// What each mesh instance carries: placement and material, read by the mesh shaders.
struct MeshInstance {
  Mat4 model{1.0f};
  Vec4 color{1.0f};
  Vec4 shade{0.0f};
  Vec4 outlineColor{0.0f};
  Vec4 params{0.0f};  // x rim, y outline width
};

struct GpuMesh {
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
  GLsizei indexCount = 0;
  Vec3 boundsCentre{0.0f};  // a sphere round the mesh, for culling
  float boundsRadius = 0.0f;
  std::weak_ptr<Mesh> source;
};

// Uploaded meshes by Mesh::id(), each with a vertex array that also reads the shared
// per-frame instance buffer.
class MeshCache {
 public:
  MeshCache();
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  const GpuMesh& Get(const std::shared_ptr<Mesh>& mesh);
  // Frees meshes whose Mesh no longer exists.
  void DropExpired();
  std::size_t size() const { return meshes_.size(); }

  void UploadInstances(const std::vector<MeshInstance>& instances);
  // Draws `count` instances starting at `first` of the uploaded instances.
  void DrawInstances(const GpuMesh& mesh, std::size_t first, std::size_t count) const;

 private:
  static void Free(GpuMesh& m);
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  GLuint instanceBuffer_ = 0;
};

// Uploads an image (RGBA, or one channel into an R8 texture) into the bound 2D texture
// with its whole mip chain, each level the 2 x 2 average of the one above, made on the
// processor: on a software rasterizer glGenerateMipmap compiles a blit shader first, the
// dearest step of the boot.
enum class TexelFormat { Rgba, Red };
void UploadWithMipmaps(int width, int height, const std::vector<std::uint8_t>& pixels,
                       TexelFormat format = TexelFormat::Rgba);
// Uploads a chain made before (platform/MipChain.h), largest level first, each level's
// rows below its stored ones cleared to 0.
void UploadMipChain(std::span<const MipRows> levels, TexelFormat format);

// An offscreen image of the game view, for screenshots.
class OffscreenView {
 public:
  ~OffscreenView();
  // (Re)creates the buffers when the size changes; false (and a log line) on failure.
  bool Resize(int width, int height);
  // Binds it for drawing and sets the viewport.
  void Bind() const;
  // Its image, top row first, RGBA.
  std::vector<std::uint8_t> ReadPixels() const;
  int width() const { return width_; }
  int height() const { return height_; }
  GLuint framebuffer() const { return fbo_; }

 private:
  void Free();
  int width_ = 0, height_ = 0;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
};

// Where the 3D scene is drawn when it cannot go straight to the output: at a lower render
// resolution, or when effects read back what the scene left (an extra image holds each
// pixel's view normal and depth). Frames skip it at full resolution with no such effect:
// on llvmpipe every full-view copy costs about 2 ms.
class SceneTarget {
 public:
  ~SceneTarget();
  // (Re)creates the images when the size or the need for the extra image changes; false
  // (and a log line) on failure.
  bool Resize(int width, int height, bool withNormalsDepth);
  // Binds it for the opaque pass (both images) and sets the viewport.
  void BindForOpaque() const;
  // Binds it for see-through things: they read the normals-and-depth image, never write it.
  void BindForTransparent() const;
  GLuint colour() const { return colour_; }
  GLuint normalsDepth() const { return normalsDepth_; }
  bool hasNormalsDepth() const { return normalsDepth_ != 0; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Free();
  int width_ = 0, height_ = 0;
  GLuint opaqueFbo_ = 0, transparentFbo_ = 0, colour_ = 0, normalsDepth_ = 0, depth_ = 0;
};

}  // namespace velto
