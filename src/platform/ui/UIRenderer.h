#pragma once
// UIRenderer: the GL side of the UI, used by the GL renderer only.
// Rules: every text and UI draw samples two textures: the font atlas on unit 0 and the
// registered sprite atlas on unit 1 (a white texel until the content registers one; a
// newly registered atlas is uploaded on the next frame). Each canvas's draw list is drawn
// in order, one call per command (a command changes only with the clip), over the
// finished 3D frame, into the current viewport.
#include "platform/GLApi.h"

#include <cstdint>

#include "platform/GLResources.h"
#include "platform/Renderer.h"
#include "platform/ui/UISystem.h"

namespace velto::ui {

// Declares the TextVertex attributes on the bound vertex array and buffer.
void DescribeTextVertices();

class UIRenderer {
 public:
  UIRenderer();
  ~UIRenderer();
  UIRenderer(const UIRenderer&) = delete;
  UIRenderer& operator=(const UIRenderer&) = delete;

  // Uses the text program with the font atlas on unit 0 and the sprite atlas on unit 1.
  void BindTextures(const GlProgram& textProgram, GLuint fontTexture);
  // Draws every canvas's list; the text program and its textures must be bound.
  void Draw(UISystem& ui, const GlProgram& textProgram, const ViewRect& view, RenderStats& stats);

 private:
  void UploadSprites();

  GLuint vao_ = 0, buffer_ = 0, spriteTexture_ = 0;
  std::uint64_t uploadedVersion_ = ~std::uint64_t{0};
  std::vector<TextVertex> vertices_;
};

}  // namespace velto::ui
