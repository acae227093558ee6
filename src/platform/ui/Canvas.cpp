/*
 * Finds canvases up the transform chain, maps between centred canvas units and view pixels, and
 * stays registered with the UI system while enabled.
 */
#include "platform/ui/Canvas.h"

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/ui/UISystem.h"

namespace velto::ui {

Canvas* Canvas::parentCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (auto* canvas = t->gameObject().GetComponent<Canvas>()) return canvas;
  return nullptr;
}

const Canvas& Canvas::rootCanvas() const {
  const Canvas* root = this;
  while (const Canvas* above = root->parentCanvas()) root = above;
  return *root;
}

Vec2 Canvas::CanvasToView(Vec2 p) const {
  // With scale 0.5 and a 540 x 960 view, (100, 200) lands at (320, 380).
  return {0.5f * viewSize_.x + p.x * scaleFactor_, 0.5f * viewSize_.y - p.y * scaleFactor_};
}

Vec2 Canvas::ViewToCanvas(Vec2 p) const {
  return {(p.x - 0.5f * viewSize_.x) / scaleFactor_, (0.5f * viewSize_.y - p.y) / scaleFactor_};
}

void Canvas::OnEnable() {
  if (Application::Exists()) Application::Current().ui().Register(*this);
}

void Canvas::OnDisable() {
  if (Application::Exists()) Application::Current().ui().Unregister(*this);
  // Entries hold bare Graphic pointers from the last layout, so a disabled canvas keeps none.
  entries_.clear();
  drawList_.Clear();
}

}  // namespace velto::ui
