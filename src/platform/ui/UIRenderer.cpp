#include "platform/ui/UIRenderer.h"

#include <cstddef>

#include "platform/ui/Canvas.h"
#include "platform/ui/SpriteAtlas.h"

namespace velto::ui {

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

void UIRenderer::BindTextures(const GlProgram& textProgram, GLuint fontTexture) {
  textProgram.Use();
  textProgram.Set("uAtlas", 0);
  textProgram.Set("uSprites", 1);
  glActiveTexture(GL_TEXTURE1);
  UploadSprites();
  glBindTexture(GL_TEXTURE_2D, spriteTexture_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, fontTexture);
}

void UIRenderer::Draw(UISystem& ui, const GlProgram& textProgram, const ViewRect& view, RenderStats& stats) {
  ui.BuildDrawLists();
  vertices_.clear();
  for (const Canvas* canvas : ui.drawOrder()) {
    const auto& v = canvas->drawList().vertices();
    vertices_.insert(vertices_.end(), v.begin(), v.end());
  }
  if (vertices_.empty()) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(TextVertex)), vertices_.data(),
               GL_STREAM_DRAW);
  textProgram.Set("uMatrix", glm::ortho(0.0f, static_cast<float>(view.width), static_cast<float>(view.height), 0.0f));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const GLboolean scissorWas = glIsEnabled(GL_SCISSOR_TEST);
  GLint scissorBox[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
  std::size_t base = 0;
  for (const Canvas* canvas : ui.drawOrder()) {
    const DrawList& list = canvas->drawList();
    for (const DrawCommand& c : list.commands()) {
      if (c.vertexCount == 0) continue;
      if (c.clip.enabled) {
        // View pixels, y down, to the rows GL counts from the bottom of the viewport.
        glEnable(GL_SCISSOR_TEST);
        const GLint x = viewport[0] + static_cast<GLint>(c.clip.min.x);
        const GLint y = viewport[1] + viewport[3] - static_cast<GLint>(c.clip.max.y);
        glScissor(x, y, static_cast<GLsizei>(c.clip.max.x - c.clip.min.x),
                  static_cast<GLsizei>(c.clip.max.y - c.clip.min.y));
      } else if (scissorWas) {
        glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(base + c.firstVertex), static_cast<GLsizei>(c.vertexCount));
      ++stats.drawCalls;
      ++stats.uiDrawCalls;
    }
    stats.uiQuads += list.quadCount();
    base += list.vertices().size();
  }
  scissorWas ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
  glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace velto::ui
