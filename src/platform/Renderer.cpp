/*
 * Picks the 3D scene's drawing size: the one set, else the current view's.
 */
#include "platform/Renderer.h"

#include <algorithm>

namespace velto {

PixelSize Renderer::renderResolution() const {
  if (resolution_.width > 0) return resolution_;
  const ViewRect v = view();
  return {v.width, v.height};
}

// At least 1, because a width of 0 means follow the view.
void Renderer::SetRenderResolution(int width, int height) { resolution_ = {std::max(width, 1), std::max(height, 1)}; }

}  // namespace velto
