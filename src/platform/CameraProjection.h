#pragma once
// CameraProjection: where a point of the world shows in the game view, as the renderer
// draws it (the same view and projection), for framing the camera and for tests that
// ask what a frame shows. View pixels: x right, y down, (0, 0) the view's top-left.
#include "platform/Math.h"
#include "platform/Render.h"

namespace velto {

struct ViewPoint {
  Vec2 pixels{0.0f};
  float depth = 0.0f;  // along the camera's forward axis; not in view when below nearClip
  // How many view pixels one world unit across spans at this depth.
  float pixelsPerUnit = 0.0f;
};

ViewPoint ProjectToView(const Camera& camera, Vec3 world, Vec2 viewSize);

}  // namespace velto
