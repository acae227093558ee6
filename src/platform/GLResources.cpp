/*
 * Wraps the OpenGL objects a renderer draws with: textures with mip chains, shader programs, mesh
 * buffers and two kinds of offscreen framebuffer. Programs are built from source on first use, and
 * their uniform locations are cached by name. A mesh is uploaded once into its own vertex array,
 * while the per-instance data of all meshes goes through one shared buffer that has to be filled
 * with UploadInstances before DrawInstances reads from it. The framebuffer classes rebuild their
 * attachments only when the requested shape changes. Everything here, destructors included, needs
 * the GL context to be current.
 */
#include "platform/GLResources.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/ShaderDialect.h"

namespace velto {

namespace {

// Programs and shaders have separate query calls, so the flag must match the kind of object. The
// buffer holds at least one byte, even when the driver reports an empty log.
std::string ShaderLog(GLuint object, bool program) {
  GLint length = 0;
  program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
  program ? glGetProgramInfoLog(object, length, nullptr, text.data())
          : glGetShaderInfoLog(object, length, nullptr, text.data());
  return text;
}

// Returns 0 on failure, after logging the driver's message and deleting the shader. On success the
// caller owns the shader.
GLuint Compile(GLenum stage, const char* source, const std::string& name) {
  const GLuint shader = glCreateShader(stage);
  const std::string text =
      ShaderForDriver(source, stage == GL_FRAGMENT_SHADER ? ShaderStage::Fragment : ShaderStage::Vertex);
  const char* driverSource = text.c_str();
  // A null length array tells GL that the source ends at its NUL. GL copies the text during this
  // call, so the local string may go afterwards.
  glShaderSource(shader, 1, &driverSource, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  log::Error("Shader '" + name + "' does not compile: " + ShaderLog(shader, false));
  glDeleteShader(shader);
  return 0;
}

// Records the buffer currently bound to GL_ARRAY_BUFFER in the currently bound vertex array, so
// both must be bound first. The offset is in bytes from the start of that buffer; GL takes it
// through a pointer parameter, hence the cast.
void PointAttribute(GLuint location, GLint size, std::size_t stride, std::size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<const void*>(offset));
}

// Instance attributes 3..10: the model matrix columns, then the four material vectors.
void PointInstanceAttributes(std::size_t firstInstance) {
  // The draw call used here takes no first instance, so the attributes are shifted instead: with
  // firstInstance 2 every offset grows by 2 * sizeof(MeshInstance), and instance 0 of the draw
  // reads element 2 of the buffer.
  const std::size_t base = firstInstance * sizeof(MeshInstance);
  // A mat4 attribute takes four consecutive locations, one for each column, so the model matrix
  // fills 3 to 6.
  for (GLuint column = 0; column < 4; ++column)
    PointAttribute(3 + column, 4, sizeof(MeshInstance), base + offsetof(MeshInstance, model) + column * sizeof(Vec4));
  PointAttribute(7, 4, sizeof(MeshInstance), base + offsetof(MeshInstance, color));
  PointAttribute(8, 4, sizeof(MeshInstance), base + offsetof(MeshInstance, shade));
  PointAttribute(9, 4, sizeof(MeshInstance), base + offsetof(MeshInstance, outlineColor));
  PointAttribute(10, 4, sizeof(MeshInstance), base + offsetof(MeshInstance, params));
}

// The sphere is centred on the middle of the bounding box, and its radius reaches the farthest
// vertex. Vertices at (0,0,0) and (2,0,0) give centre (1,0,0) and radius 1. An empty mesh leaves
// the bounds as they were.
void SetBounds(GpuMesh& gpu, const Mesh& mesh) {
  if (mesh.vertices.empty()) return;
  Vec3 lo(mesh.vertices[0].position), hi(lo);
  for (const Vertex& v : mesh.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  gpu.boundsCentre = 0.5f * (lo + hi);
  // A second pass is needed because the centre is known only once the whole box is.
  for (const Vertex& v : mesh.vertices)
    gpu.boundsRadius = std::max(gpu.boundsRadius, glm::length(v.position - gpu.boundsCentre));
}


// Storage for the whole chain allocated at once (OpenGL 4.2, ES 3.0): levels given one by
// one make Mesa keep the first level's image beside the complete texture it later builds,
// the size of the first level again for as long as the texture lives.
bool HasTextureStorage() {
#ifdef __EMSCRIPTEN__
  return true;
#else
  // The driver is asked once and the answer kept, so a context must already be current at the
  // first call.
  static const bool has = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
  return has;
#endif
}
}  // namespace

// Takes the full-size image alone and computes the smaller levels on the CPU. Red means one byte
// per texel, any other format four.
void UploadWithMipmaps(int width, int height, const std::vector<std::uint8_t>& pixels, TexelFormat format) {
  const int channels = format == TexelFormat::Red ? 1 : 4;
  const auto lower = LowerMipLevels(width, height, channels, pixels);
  UploadMipChain(ChainRows(width, height, channels, pixels, lower), format);
}

// Fills the texture bound to GL_TEXTURE_2D, which the caller must have bound. A level may bring
// fewer rows than its height; the rest is filled with zeros. With immutable storage the texture
// must be a fresh one, since its storage can be allocated only once.
void UploadMipChain(std::span<const MipRows> levels, TexelFormat format) {
  if (levels.empty()) return;
  const bool red = format == TexelFormat::Red;
  const GLint internal = red ? GL_R8 : GL_RGBA8;
  const GLenum layout = red ? GL_RED : GL_RGBA;
  const bool immutable = HasTextureStorage();
  // GL works out the smaller sizes itself by halving and rounding down, so the levels passed in
  // must follow the same rule: a width of 5 is followed by 2, then 1.
  if (immutable)
    glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(levels.size()), internal, levels[0].width, levels[0].height);
  // One zero block, sized for the largest gap, serves all levels. A level 256 rows high that
  // brings 100 rows of 1024 bytes needs 156 * 1024 = 159744 bytes.
  std::size_t mostEmpty = 0;
  for (const MipRows& level : levels)
    mostEmpty = std::max(mostEmpty, level.rowBytes() * static_cast<std::size_t>(level.height - level.rowCount()));
  // calloc: a big block comes from fresh pages, which are zero without being written.
  const std::unique_ptr<void, decltype(&std::free)> zeros(mostEmpty ? std::calloc(mostEmpty, 1) : nullptr, &std::free);
  // One-byte rows of the small levels are not 4-byte aligned.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (std::size_t mip = 0; mip < levels.size(); ++mip) {
    const MipRows& level = levels[mip];
    const auto index = static_cast<GLint>(mip);
    const int rows = level.rowCount();
    // Without immutable storage, a complete level can be allocated and filled by the same call. A
    // partial one is allocated with null data, because GL would otherwise read past the end of the
    // rows given.
    const bool wholeWithImage = !immutable && rows == level.height;
    if (!immutable)
      glTexImage2D(GL_TEXTURE_2D, index, internal, level.width, level.height, 0, layout, GL_UNSIGNED_BYTE,
                   wholeWithImage ? level.rows.data() : nullptr);
    if (wholeWithImage) continue;
    if (rows > 0) glTexSubImage2D(GL_TEXTURE_2D, index, 0, 0, level.width, rows, layout, GL_UNSIGNED_BYTE, level.rows.data());
    if (rows < level.height)
      glTexSubImage2D(GL_TEXTURE_2D, index, 0, rows, level.width, level.height - rows, layout, GL_UNSIGNED_BYTE,
                      zeros.get());
  }
  // Unpack alignment is global context state; 4 is GL's default, which other uploads may count on.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// ---- programs ----------------------------------------------------------------------------

std::unique_ptr<GlProgram> GlProgram::Build(const std::string& name, const char* vertex, const char* fragment) {
  // Both stages are compiled before either is checked, so errors in both reach the log in one run.
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
  if (!vs || !fs) {
    // The stage that did compile must be freed here; deleting the name 0 does nothing.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return nullptr;
  }
  const GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  glLinkProgram(id);
  // Attached shaders are only marked for deletion and go away with the program, so from here on
  // the program id is all there is to free.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    log::Error("Shader program '" + name + "' does not link: " + ShaderLog(id, true));
    glDeleteProgram(id);
    return nullptr;
  }
  return std::unique_ptr<GlProgram>(new GlProgram(id));
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

LazyProgram::LazyProgram(std::string name, std::string vertex, std::string fragment)
    : name_(std::move(name)), vertex_(std::move(vertex)), fragment_(std::move(fragment)) {}

const GlProgram* LazyProgram::get() const {
  // built_ is set even when the build fails, so a broken shader is logged once and later calls
  // return null without compiling again. Callers must handle that null.
  if (!built_) program_ = GlProgram::Build(name_, vertex_.c_str(), fragment_.c_str());
  built_ = true;
  return program_.get();
}

// A uniform that the linker dropped or that does not exist is cached as -1, which the glUniform
// calls silently ignore.
GLint GlProgram::Location(const char* uniform) const {
  auto it = locations_.find(uniform);
  if (it == locations_.end()) it = locations_.emplace(uniform, glGetUniformLocation(id_, uniform)).first;
  return it->second;
}

// The glUniform calls write to the program in use, while the location comes from this one, so this
// program must be made current before any Set.
void GlProgram::Set(const char* uniform, const Mat4& m) const {
  glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::Set(const char* uniform, const Vec3& v) const { glUniform3f(Location(uniform), v.x, v.y, v.z); }
void GlProgram::Set(const char* uniform, const Vec2& v) const { glUniform2f(Location(uniform), v.x, v.y); }
void GlProgram::Set(const char* uniform, float f) const { glUniform1f(Location(uniform), f); }
void GlProgram::Set(const char* uniform, int i) const { glUniform1i(Location(uniform), i); }

// ---- meshes ------------------------------------------------------------------------------

MeshCache::MeshCache() { glGenBuffers(1, &instanceBuffer_); }

MeshCache::~MeshCache() {
  for (auto& [id, mesh] : meshes_) Free(mesh);
  glDeleteBuffers(1, &instanceBuffer_);
}

void MeshCache::Free(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vertexBuffer);
  glDeleteBuffers(1, &m.indexBuffer);
}

// Entries are keyed by mesh id and uploaded only the first time, so later changes to a mesh under
// the same id do not reach the GPU. The returned reference is good until DropExpired erases the
// entry.
const GpuMesh& MeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
  auto [it, added] = meshes_.try_emplace(mesh->id());
  GpuMesh& m = it->second;
  if (!added) return m;
  // The cache only observes the mesh through this member, which is how DropExpired later learns
  // that its owners are gone.
  m.source = mesh;
  m.indexCount = static_cast<GLsizei>(mesh->indices.size());
  SetBounds(m, *mesh);
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vertexBuffer);
  glGenBuffers(1, &m.indexBuffer);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)), mesh->vertices.data(),
               GL_STATIC_DRAW);
  PointAttribute(0, 3, sizeof(Vertex), offsetof(Vertex, position));
  PointAttribute(1, 3, sizeof(Vertex), offsetof(Vertex, normal));
  PointAttribute(2, 2, sizeof(Vertex), offsetof(Vertex, uv));
  // The index buffer binding is part of the vertex array's state, so it must be made while m.vao
  // is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  // The vertex array remembers the buffer's name, not its contents, so the attributes may be set
  // before any instances are uploaded and stay valid when UploadInstances replaces the storage.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  PointInstanceAttributes(0);
  // A divisor of 1 advances these attributes once per instance instead of once per vertex.
  for (GLuint location = 3; location <= 10; ++location) glVertexAttribDivisor(location, 1);
  glBindVertexArray(0);
  return m;
}

// Must run while the context is current, and not while a reference from Get to a dropped mesh is
// still in use.
void MeshCache::DropExpired() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (!it->second.source.expired()) {
      ++it;
      continue;
    }
    Free(it->second);
    it = meshes_.erase(it);
  }
}

void MeshCache::UploadInstances(const std::vector<MeshInstance>& instances) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // Orphan last frame's storage so the driver never waits for it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)), instances.data(),
               GL_STREAM_DRAW);
}

// The range from first to first + count must lie within the last upload. The instance attributes
// are pointed anew for each draw, so one upload can serve many meshes, each with its own range.
void MeshCache::DrawInstances(const GpuMesh& mesh, std::size_t first, std::size_t count) const {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  PointInstanceAttributes(first);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
}

// ---- the offscreen view ------------------------------------------------------------------

OffscreenView::~OffscreenView() { Free(); }

void OffscreenView::Free() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteRenderbuffers(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
  // Zeroed names make a second Free harmless and make Resize rebuild, even for an unchanged size.
  fbo_ = color_ = depth_ = 0;
}

bool OffscreenView::Resize(int width, int height) {
  // Testing fbo_ as well makes a size that failed before be tried again rather than reported as
  // ready.
  if (width == width_ && height == height_ && fbo_) return true;
  Free();
  width_ = width;
  height_ = height;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (complete) return true;
  Free();
  log::Error("The game view (" + std::to_string(width) + "x" + std::to_string(height) +
             ") cannot be drawn offscreen: the driver refuses the framebuffer");
  return false;
}

void OffscreenView::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

// GL returns the bottom row first, so the rows are reversed: with height 3, output row 0 comes
// from row 2 of the read. The result is tightly packed RGBA, four bytes per pixel.
std::vector<std::uint8_t> OffscreenView::ReadPixels() const {
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  std::vector<std::uint8_t> topDown(bottomUp.size());
  for (int y = 0; y < height_; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row) * (height_ - 1 - y), row,
                topDown.begin() + static_cast<std::ptrdiff_t>(row) * y);
  return topDown;
}

// ---- the scene target --------------------------------------------------------------------

namespace {
GLuint MakeTexture(int width, int height, GLint filter) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

bool IsComplete(GLuint fbo) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
}  // namespace

SceneTarget::~SceneTarget() { Free(); }

void SceneTarget::Free() {
  glDeleteFramebuffers(1, &opaqueFbo_);
  glDeleteFramebuffers(1, &transparentFbo_);
  glDeleteTextures(1, &colour_);
  glDeleteTextures(1, &normalsDepth_);
  glDeleteRenderbuffers(1, &depth_);
  opaqueFbo_ = transparentFbo_ = colour_ = normalsDepth_ = depth_ = 0;
  width_ = height_ = 0;
}

bool SceneTarget::Resize(int width, int height, bool withNormalsDepth) {
  // Adding or removing the normals and depth texture also forces a rebuild, since it changes the
  // attachments of the opaque framebuffer.
  if (width == width_ && height == height_ && withNormalsDepth == hasNormalsDepth() && opaqueFbo_) return true;
  Free();
  width_ = width;
  height_ = height;
  // Linear filtering stretches the scene smoothly over a larger view.
  colour_ = MakeTexture(width, height, GL_LINEAR);
  // Nearest filtering returns stored texels unmixed; blending across an edge would give a normal
  // or depth that belongs to neither surface.
  if (withNormalsDepth) normalsDepth_ = MakeTexture(width, height, GL_NEAREST);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &opaqueFbo_);
  glGenFramebuffers(1, &transparentFbo_);
  // Both framebuffers share the same colour and depth, so transparent drawing lands on the opaque
  // picture and can be tested against its depth.
  for (GLuint fbo : {opaqueFbo_, transparentFbo_}) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, opaqueFbo_);
  // Only the opaque framebuffer gets the second texture, so transparent surfaces leave it
  // untouched. The draw buffer list belongs to the bound framebuffer; without it, output 1 would
  // be discarded, as the default is attachment 0 alone.
  if (withNormalsDepth) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, normalsDepth_, 0);
    const GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, both);
  }
  const bool complete = IsComplete(opaqueFbo_) && IsComplete(transparentFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (complete) return true;
  // Free also resets the size, which is why the message below uses the parameters and not the
  // members.
  Free();
  log::Error("The 3D scene (" + std::to_string(width) + "x" + std::to_string(height) +
             ") cannot be drawn offscreen: the driver refuses the framebuffer");
  return false;
}

void SceneTarget::BindForOpaque() const {
  glBindFramebuffer(GL_FRAMEBUFFER, opaqueFbo_);
  glViewport(0, 0, width_, height_);
}

void SceneTarget::BindForTransparent() const {
  glBindFramebuffer(GL_FRAMEBUFFER, transparentFbo_);
  glViewport(0, 0, width_, height_);
}

}  // namespace velto
