/*
 * Gathers the vertices of all canvases into one buffer each frame and draws them in runs of one
 * program. Prepare comes first: it fills vertices_ and runs_, which VeilEnd, CoverStart,
 * UnchangedPrefix and VeilDigest then examine and Draw reads. BindTextures must have set up the
 * two texture units before Draw. Positions in the API are indices into the joined vertices, so a
 * caller can split a frame at a veil or cover and draw the parts separately. The GL objects belong
 * to the renderer, so a context must be current when it is made and destroyed.
 */
#include "platform/ui/UIRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/Checksum.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/SpriteAtlas.h"

namespace velto::ui {

// glVertexAttribPointer records the buffer bound at the time of the call, so the buffer must be
// bound first. The colours are four bytes each, normalized so that shaders read 0 to 255 as 0 to
// 1.
void DescribeTextVertices() {
  constexpr auto stride = static_cast<GLsizei>(sizeof(TextVertex));
  auto attribute = [](GLuint location, GLint size, GLenum type, bool normalized, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, type, normalized ? GL_TRUE : GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
  };
  attribute(0, 3, GL_FLOAT, false, offsetof(TextVertex, position));
  attribute(1, 2, GL_FLOAT, false, offsetof(TextVertex, uv));
  attribute(2, 4, GL_UNSIGNED_BYTE, true, offsetof(TextVertex, color));
  attribute(3, 4, GL_UNSIGNED_BYTE, true, offsetof(TextVertex, outline));
  attribute(4, 2, GL_FLOAT, false, offsetof(TextVertex, params));
}

UIRenderer::UIRenderer() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  DescribeTextVertices();
  glBindVertexArray(0);
  glGenTextures(1, &spriteTexture_);
}

UIRenderer::~UIRenderer() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &buffer_);
  glDeleteTextures(1, &spriteTexture_);
}

void UIRenderer::UploadSprites() {
  const std::uint64_t version = SpriteAtlas::SharedVersion();
  // uploadedVersion_ starts with all bits set, so the first call uploads even when no atlas is
  // registered and the texture gets its white texel.
  if (version == uploadedVersion_) return;
  uploadedVersion_ = version;
  const SpriteAtlas* atlas = SpriteAtlas::Shared();
  static const std::uint8_t kWhite[4] = {255, 255, 255, 255};
  glBindTexture(GL_TEXTURE_2D, spriteTexture_);
  const std::vector<std::uint8_t>* pixels = atlas ? &atlas->rgba() : nullptr;
  if (pixels && !pixels->empty())
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas->width(), atlas->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels->data());
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kWhite);
  // The driver has its own copy now.
  if (atlas) atlas->ReleasePixels();
  // The sheet is drawn near its own size: linear filtering without mipmaps keeps the boot
  // cheap and the edges of neighbouring sprites from bleeding in.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Leaves the sprite program in use, so Draw has to choose a program again for its first run.
void UiPrograms::SetMatrix(const Mat4& matrix) const {
  for (const GlProgram* program : {&font, &sprite}) {
    program->Use();
    program->Set("uMatrix", matrix);
  }
}

void UIRenderer::BindTextures(const UiPrograms& programs, GLuint fontTexture) {
  programs.font.Use();
  programs.font.Set("uAtlas", 0);
  programs.sprite.Use();
  programs.sprite.Set("uSprites", 1);
  // UploadSprites binds its texture on the active unit, so unit 1 must be active before the call
  // or the font's binding on unit 0 would be replaced.
  glActiveTexture(GL_TEXTURE1);
  UploadSprites();
  glBindTexture(GL_TEXTURE_2D, spriteTexture_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, fontTexture);
}

void UIRenderer::Prepare(UISystem& ui, RenderStats& stats) {
  ui.BuildDrawLists();
  // Keeps the previous frame for UnchangedPrefix without copying it, and reuses the older vector's
  // memory. A second Prepare in one frame would make that frame its own predecessor.
  std::swap(vertices_, lastFrame_);
  vertices_.clear();
  runs_.clear();
  std::size_t batch = 0;
  for (const Canvas* canvas : ui.drawOrder()) {
    const DrawList& list = canvas->drawList();
    const std::size_t base = vertices_.size();
    vertices_.insert(vertices_.end(), list.vertices().begin(), list.vertices().end());
    for (const DrawCommand& c : list.commands()) {
      // Skipped commands take no batch number.
      if (c.vertexCount == 0) continue;
      // Commands count from the start of their own list: with 600 vertices already gathered, a
      // command's vertex 12 is 612 here.
      const std::size_t first = base + c.firstVertex;
      // A command with 6 font vertices followed by 12 sprite vertices gives two runs that share
      // one batch number and clip.
      ForEachProgramRun(vertices_, first, first + c.vertexCount, [&](std::size_t from, std::size_t count, bool sprites) {
        runs_.push_back({c.clip, from, count, batch, sprites});
      });
      ++batch;
    }
    stats.uiQuads += list.quadCount();
  }
  // The buffer keeps its old contents then, but runs_ is empty and Draw issues no calls.
  if (vertices_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(TextVertex)), vertices_.data(),
               GL_STREAM_DRAW);
}

namespace {
// Half opaque or more: the scene under it is dimmed past telling a still one from a live one.
constexpr std::uint8_t kVeilAlpha = 128;

// Takes the six vertices of a quad. Each must lie within half a pixel of a corner of the view and
// have at least the given alpha.
bool CoversView(const TextVertex* quad, const ViewRect& view, std::uint8_t leastAlpha = kVeilAlpha) {
  const float w = static_cast<float>(view.width), h = static_cast<float>(view.height);
  for (int i = 0; i < 6; ++i) {
    const Vec3& p = quad[i].position;
    const bool onX = std::abs(p.x) < 0.5f || std::abs(p.x - w) < 0.5f;
    const bool onY = std::abs(p.y) < 0.5f || std::abs(p.y - h) < 0.5f;
    if (!onX || !onY || quad[i].color[3] < leastAlpha) return false;
  }
  // Corners alone could all sit on one edge, so the quad must also reach both the top left and the
  // bottom right. For a 1920 x 1080 view the smallest x + y must be below 1 and the largest above
  // 2999.
  const auto [lo, hi] = std::minmax_element(quad, quad + 6, [](const TextVertex& a, const TextVertex& b) {
    return a.position.x + a.position.y < b.position.x + b.position.y;
  });
  return lo->position.x + lo->position.y < 1.0f && hi->position.x + hi->position.y > w + h - 1.0f;
}
}  // namespace

// Runs are in drawing order, so the last match wins. The result lies past the veil, which makes
// the veil part of what comes before it: one at vertices 60 to 65 gives 66. Clipped runs are
// passed over, as a clip may cut the quad short.
std::size_t UIRenderer::VeilEnd(const ViewRect& view) const {
  std::size_t end = 0;
  for (const Run& run : runs_) {
    if (run.clip.enabled) continue;
    for (std::size_t v = run.first; v + 6 <= run.first + run.count; v += 6)
      if (CoversView(&vertices_[v], view)) end = v + 6;
  }
  return end;
}

std::optional<std::size_t> UIRenderer::CoverStart(const ViewRect& view) const {
  const SpriteAtlas* atlas = SpriteAtlas::Shared();
  if (!atlas) return std::nullopt;
  std::optional<std::size_t> start;
  for (const Run& run : runs_) {
    // Only the sprite atlas is asked about opaque texels here, so quads drawn from the font atlas
    // never count as covers.
    if (run.clip.enabled || !run.sprites) continue;
    for (std::size_t v = run.first; v + 6 <= run.first + run.count; v += 6) {
      const TextVertex* quad = &vertices_[v];
      if (!CoversView(quad, view, 255)) continue;
      // Every uv sampled inside the quad lies in the box round its corners' uvs.
      Vec2 lo = quad[0].uv, hi = quad[0].uv;
      for (int i = 1; i < 6; ++i) {
        lo = glm::min(lo, quad[i].uv);
        hi = glm::max(hi, quad[i].uv);
      }
      // The start and not the end, since the cover itself must still be drawn.
      if (atlas->OpaqueWithin(lo, hi)) start = v;
    }
  }
  return start;
}

std::size_t UIRenderer::UnchangedPrefix() const {
  const std::size_t shared = std::min(vertices_.size(), lastFrame_.size());
  std::size_t same = 0;
  while (same < shared && std::memcmp(&vertices_[same], &lastFrame_[same], sizeof(TextVertex)) == 0) ++same;
  // 200 equal vertices give 198, so a split never falls inside a triangle.
  return same - same % 3;  // whole triangles
}

std::uint64_t UIRenderer::VeilDigest(std::size_t end) const {
  const std::string_view bytes(reinterpret_cast<const char*>(vertices_.data()), end * sizeof(TextVertex));
  const std::uint64_t version = SpriteAtlas::SharedVersion();
  // The hash of the vertices goes into the hash of the version, so a new atlas changes the digest
  // even when no vertex does.
  return Fnv1a64(std::string_view(reinterpret_cast<const char*>(&version), sizeof version), Fnv1a64(bytes));
}

void UIRenderer::ApplyClip(const ClipRect& clip, const GLint viewport[4], bool scissorWas,
                           const GLint scissorBox[4]) const {
  if (clip.enabled) {
    // View pixels, y down, to the rows GL counts from the bottom of the viewport.
    glEnable(GL_SCISSOR_TEST);
    const GLint x = viewport[0] + static_cast<GLint>(clip.min.x);
    // In a viewport 1080 high starting at 0, a clip from y 100 to 300 begins at row 1080 - 300 =
    // 780 and is 200 high.
    const GLint y = viewport[1] + viewport[3] - static_cast<GLint>(clip.max.y);
    glScissor(x, y, static_cast<GLsizei>(clip.max.x - clip.min.x), static_cast<GLsizei>(clip.max.y - clip.min.y));
  } else if (scissorWas) {
    // The test is still enabled here, so only the caller's box has to come back.
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

void UIRenderer::Draw(const UiPrograms& programs, const ViewRect& view, RenderStats& stats, std::size_t from,
                      std::size_t to) {
  if (from >= to) return;
  glBindVertexArray(vao_);
  // Bottom and top are swapped to put the origin at the top left with y running down.
  programs.SetMatrix(glm::ortho(0.0f, static_cast<float>(view.width), static_cast<float>(view.height), 0.0f));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the target's coverage adds up: 0.5 drawn over 0.5 gives 0.5
  // + 0.5 * 0.5 = 0.75, and an opaque target stays at 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const GLboolean scissorWas = glIsEnabled(GL_SCISSOR_TEST);
  GLint scissorBox[4] = {0, 0, 0, 0};
  // Read before the loop, because ApplyClip overwrites the box and unclipped batches need the
  // caller's one.
  glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
  const Run* previous = nullptr;
  for (const Run& run : runs_) {
    // Cuts the run to the range asked for: a run of 60 to 90 drawn from 72 to 84 gives 12
    // vertices.
    const std::size_t first = std::max(run.first, from), last = std::min(run.first + run.count, to);
    if (first >= last) continue;
    // Runs of one batch share their clip, so it is applied once. Skipped runs do not become
    // previous, so the first one drawn sets both clip and program.
    const bool newBatch = !previous || previous->batch != run.batch;
    if (newBatch) ApplyClip(run.clip, viewport, scissorWas, scissorBox);
    if (!previous || previous->sprites != run.sprites) programs.For(run.sprites).Use();
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(last - first));
    ++stats.drawCalls;
    ++stats.uiRuns;
    // uiRuns counts GL calls, this one batches; a batch split over two Draw calls counts in both.
    if (newBatch) ++stats.uiDrawCalls;
    previous = &run;
  }
  // The scissor state returns to what the caller had. Depth writes go on and blending off whatever
  // they were before, while depth testing and face culling stay off.
  scissorWas ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
  glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace velto::ui
