/*
 * Lays out the UI canvases, lists their graphics in draw order and routes the pointer to handlers.
 * Layout walks the tree under each active root canvas and leaves behind the rectangles, one entry
 * list per drawing canvas and one flat target list. BuildDrawLists and the hit tests read those
 * lists instead of walking the tree, so they work on the state of the last layout, and a press
 * before the first layout reaches nothing. ProcessInput keeps the handlers that took a press in
 * captures_ until the release, so drags go to them even after the pointer has left their graphics.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <typeinfo>

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace velto::ui {

namespace {

// A disabled clip means no limit, so the other one wins unchanged. For rectangles that do not
// meet, max is raised to min to give an empty clip instead of an inverted one: x ranges 0..10 and
// 20..30 give min 20 and max 20.
ClipRect Intersect(const ClipRect& a, const ClipRect& b) {
  if (!a.enabled) return b;
  if (!b.enabled) return a;
  ClipRect c{true, glm::max(a.min, b.min), glm::max(glm::max(a.min, b.min), glm::min(a.max, b.max))};
  return c;
}

// The bounding box of a rectangle on the view.
ClipRect ViewBox(const RectTransform& rect, const Canvas& root) {
  const Rect& r = rect.rect();
  // Starts inside out, so the first corner replaces both bounds. All four corners are mapped
  // because a turned or flipped rectangle can have its extreme at any of them.
  Vec2 low(1e30f), high(-1e30f);
  for (const Vec2 corner : {r.min, Vec2(r.max.x, r.min.y), r.max, Vec2(r.min.x, r.max.y)}) {
    const Vec2 p = root.CanvasToView(rect.LocalToCanvas(corner));
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  return {true, low, high};
}

// The handler that a press on this object goes to: nearest first, up the parents.
Component* HandlerFor(GameObject& object) {
  // A disabled handler does not block the search: the next component, then the parent, is tried.
  // Among several on one object the first in component order wins.
  for (Transform* t = &object.transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (c->IsActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return c.get();
  return nullptr;
}

}  // namespace

void UISystem::Register(Canvas& canvas) {
  if (std::none_of(canvases_.begin(), canvases_.end(), [&](const Ref<Canvas>& c) { return c == &canvas; }))
    canvases_.emplace_back(&canvas);
}

void UISystem::Unregister(Canvas& canvas) {
  // Also sweeps out references whose canvas is already gone.
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c == &canvas; });
  // drawOrder_ holds plain pointers, so a canvas left in it would dangle until the next layout.
  std::erase(drawOrder_, &canvas);
}

// ---- layout --------------------------------------------------------------------------------

struct UISystem::Walk {
  Canvas& root;
  Canvas* owner;  // the canvas whose list this subtree draws into
  const RectTransform* parent;
  float alpha;
  bool ignoresInput;  // under a canvas group that ignores input
  // In view pixels, so masks under differently scaled root canvases compare directly with the
  // pointer.
  ClipRect clip;
};

void UISystem::Layout(Vec2 viewSize) {
  drawOrder_.clear();
  targets_.clear();
  lastLayoutCount_ = 0;
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  std::vector<Canvas*> roots;
  for (const Ref<Canvas>& c : canvases_)
    if (c->IsActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c.Get());
  for (Canvas* root : roots) LayoutCanvas(*root, viewSize);
  // Stable, so canvases of equal order keep the order of the walk, where a nested canvas comes
  // after the one around it.
  std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  // Must follow the sort: a target's index is its depth, and NextHit counts on higher indices
  // being drawn later.
  for (const Canvas* canvas : drawOrder_)
    for (const Canvas::DrawEntry& e : canvas->entries_)
      if (e.input != InputFilter::Ignore) targets_.push_back({e.graphic, &canvas->rootCanvas(), e.clip, e.input});
}

void UISystem::LayoutCanvas(Canvas& root, Vec2 viewSize) {
  const Vec2 reference = glm::max(root.referenceResolution, Vec2(1.0f));
  const float match = std::clamp(root.matchWidthOrHeight, 0.0f, 1.0f);
  // Both sizes are held to at least 1, which avoids a division by zero and keeps the logarithms
  // below finite. With a reference of 1000x1000, a view of 2000x500 and match 0.5, the ratios 2
  // and 0.5 have logarithms 1 and -1, which blend to 0 and a scale of 1; a plain average would
  // give 1.25.
  const Vec2 ratio = glm::max(viewSize, Vec2(1.0f)) / reference;
  // A blend in log space, so matching half-way treats shrinking and growing alike.
  root.scaleFactor_ = std::exp2(glm::mix(std::log2(ratio.x), std::log2(ratio.y), match));
  root.viewSize_ = viewSize;
  // Canvas space has its origin in the middle: a 2000x1000 view at scale 2 spans -500..500 by
  // -250..250.
  const Vec2 half = 0.5f * viewSize / root.scaleFactor_;
  canvasRect_ = {-half, half};
  Visit(root.gameObject(), {root, &root, nullptr, 1.0f, false, {}});
}

// The UI parts of one object, found in one pass. The engine's own UI classes are told
// apart by their exact type, which costs far less than a cast on every frame.
struct UISystem::Parts {
  RectTransform* rect = nullptr;
  Canvas* canvas = nullptr;
  CanvasGroup* group = nullptr;
  bool masked = false;

  explicit Parts(const GameObject& object) {
    for (const auto& c : object.components()) {
      Component* p = c.get();
      // Only exact types match, so a class derived from one of these is not picked up here.
      const std::type_info& type = typeid(*p);
      if (type == typeid(RectTransform))
        rect = static_cast<RectTransform*>(p);
      else if (type == typeid(Canvas))
        canvas = static_cast<Canvas*>(p);
      else if (type == typeid(CanvasGroup))
        group = static_cast<CanvasGroup*>(p);
      else if (type == typeid(RectMask))
        masked = masked || p->IsActiveAndEnabled();
    }
  }
};

Graphic* UISystem::AsGraphic(Component* c) {
  const std::type_info& type = typeid(*c);
  if (type == typeid(Image) || type == typeid(Label)) return static_cast<Graphic*>(c);
  // Known non-graphics leave early. A type in neither list still gets the correct answer from the
  // slower cast below, so the lists affect only speed.
  if (type == typeid(RectTransform) || type == typeid(Button) || type == typeid(Toggle) || type == typeid(Slider))
    return nullptr;
  return dynamic_cast<Graphic*>(c);  // a graphic of the game's own
}

// The walk is taken by value: what an object changes in it reaches its descendants but not its
// siblings.
void UISystem::Visit(GameObject& object, Walk walk) {
  if (!object.activeSelf()) return;
  const Parts parts(object);
  RectTransform* rect = parts.rect;
  // Comes before the mask and the children, which both use this rectangle.
  if (rect && rect->Layout(walk.parent, canvasRect_, false)) ++lastLayoutCount_;
  if (Canvas* canvas = parts.canvas; canvas && canvas->IsActiveAndEnabled()) {
    // A nested canvas without overrideSorting gets no list of its own; its graphics join the list
    // of the canvas around it.
    if (canvas == &walk.root || canvas->overrideSorting) {
      walk.owner = canvas;
      canvas->entries_.clear();
      drawOrder_.push_back(canvas);
    }
  }
  if (CanvasGroup* group = parts.group; group && group->IsActiveAndEnabled()) {
    // Nested groups multiply, so 0.5 inside 0.5 draws at 0.25, and a child group cannot turn input
    // back on.
    walk.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    walk.ignoresInput = walk.ignoresInput || group->ignoreInput;
  }
  if (rect) {
    // Narrowed before the entries are made, so a mask clips the graphics on its own object as well
    // as those below it.
    if (parts.masked) walk.clip = Intersect(walk.clip, ViewBox(*rect, walk.root));
    for (const auto& c : object.components())
      if (Graphic* g = AsGraphic(c.get()); g && g->IsActiveAndEnabled())
        walk.owner->entries_.push_back({g, walk.alpha, walk.clip, walk.ignoresInput ? InputFilter::Ignore : g->inputFilter});
    walk.parent = rect;
  }
  Transform& t = object.transform();
  // Children come after the object's own graphics and so draw over them, as later siblings draw
  // over earlier ones. This also runs for an object without a rectangle, whose children keep the
  // rectangle above it as parent.
  for (int i = 0; i < t.childCount(); ++i) Visit(t.GetChild(i).gameObject(), walk);
}

void UISystem::BuildDrawLists() {
  for (Canvas* canvas : drawOrder_) {
    DrawList& list = canvas->drawList_;
    list.Clear();
    const Canvas& root = canvas->rootCanvas();
    for (const Canvas::DrawEntry& e : canvas->entries_) {
      const RectTransform* rect = e.graphic->rectTransform();
      if (!rect) continue;
      list.PushClip(e.clip);
      e.graphic->Fill(list, DrawContext{*rect, root, e.alpha});
      list.PopClip();
    }
  }
}

// ---- pointer -------------------------------------------------------------------------------

bool UISystem::Hits(const Target& target, Vec2 viewPoint) const {
  if (!target.graphic || !target.root) return false;
  const ClipRect& clip = target.clip;
  // Points exactly on the edge count as inside.
  if (clip.enabled && (viewPoint.x < clip.min.x || viewPoint.x > clip.max.x || viewPoint.y < clip.min.y ||
                       viewPoint.y > clip.max.y))
    return false;
  const RectTransform* rect = target.graphic->rectTransform();
  return rect && target.graphic->HitsLocal(rect->CanvasToLocal(target.root->ViewToCanvas(viewPoint)));
}

int UISystem::NextHit(Vec2 viewPoint, int above) const {
  // Starts just below `above`, so passing the target count begins at the top and passing the last
  // hit goes on beneath it: after a hit at 3, the scan covers 2 to 0.
  for (int i = above - 1; i >= 0; --i)
    if (Hits(targets_[i], viewPoint)) return i;
  return -1;
}

Graphic* UISystem::Raycast(Vec2 viewPoint) const {
  const int hit = NextHit(viewPoint, static_cast<int>(targets_.size()));
  return hit < 0 ? nullptr : targets_[hit].graphic.Get();
}

UISystem::Reach UISystem::Reached(Vec2 viewPoint) const {
  Reach reach;
  std::vector<Capture>& handlers = reach.handlers;
  for (int i = NextHit(viewPoint, static_cast<int>(targets_.size())); i >= 0 && !reach.stopped;
       i = NextHit(viewPoint, i)) {
    const Target& target = targets_[i];
    // Set before the handler lookup, so a Stop graphic still delivers to its own handler, and one
    // without a handler still ends the press.
    reach.stopped = target.filter == InputFilter::Stop;
    Component* handler = HandlerFor(target.graphic->gameObject());
    // A Pass label on its own button must not press the button twice.
    if (!handler || std::any_of(handlers.begin(), handlers.end(), [&](const Capture& c) { return c.component == handler; }))
      continue;
    handlers.push_back({handler, dynamic_cast<PointerHandler*>(handler), target.root});
  }
  return reach;
}

Vec2 UISystem::ViewCenterOf(const RectTransform& rect) const {
  const Transform* t = &rect.transform();
  for (; t; t = t->parent())
    if (const auto* canvas = t->gameObject().GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
      return canvas->CanvasToView(rect.CanvasCenter());
  // Under no root canvas there is no mapping to the view, so the canvas position is returned
  // unconverted.
  return rect.CanvasCenter();
}

PointerHandler* UISystem::capturedHandler() const {
  for (const Capture& c : captures_)
    if (c.component && c.component->IsActiveAndEnabled()) return c.handler;
  return nullptr;
}

PointerEvent UISystem::EventAt(const Capture& capture, Vec2 viewPoint) const {
  PointerEvent e;
  e.viewPosition = viewPoint;
  if (capture.root) {
    e.canvasPosition = capture.root->ViewToCanvas(viewPoint);
    // Needs lastPointer_ to hold the previous position still, which is why ProcessInput updates it
    // last.
    e.canvasDelta = e.canvasPosition - capture.root->ViewToCanvas(lastPointer_);
  }
  return e;
}

void UISystem::ProcessInput(Input& input) {
  const Vec2 pointer(input.pointerX(), input.pointerY());
  if (input.pointerPressed()) Press(input, pointer);
  // Press has already set lastPointer_, so the frame of a press sends no drag. A press and release
  // within one frame still give both down and up.
  if (input.pointerHeld() && pointer != lastPointer_)
    for (const Capture& c : captures_)
      if (c.component && c.component->IsActiveAndEnabled()) c.handler->OnDrag(EventAt(c, pointer));
  if (input.pointerReleased()) Release(pointer);
  lastPointer_ = pointer;
}

void UISystem::Press(Input& input, Vec2 pointer) {
  Reach reach = Reached(pointer);
  if (reach.stopped) input.ConsumePointer();
  captures_ = std::move(reach.handlers);
  lastPointer_ = pointer;
  // Each checked again: an earlier handler's reaction may hide or destroy a later one.
  for (const Capture& c : captures_)
    if (c.component && c.component->IsActiveAndEnabled()) c.handler->OnPointerDown(EventAt(c, pointer));
}

void UISystem::Release(Vec2 pointer) {
  // Taken out before any handler runs, so capturedHandler already reports none while they react.
  const std::vector<Capture> held = std::move(captures_);
  captures_.clear();
  for (const Capture& c : held) {
    if (!c.component || !c.component->IsActiveAndEnabled()) continue;
    const PointerEvent e = EventAt(c, pointer);
    c.handler->OnPointerUp(e);
    // A click needs the release to reach the same handler again, and that handler still there.
    const std::vector<Capture> over = Reached(pointer).handlers;
    // The component is checked again because OnPointerUp may have destroyed it.
    if (c.component && std::any_of(over.begin(), over.end(), [&](const Capture& o) { return o.component == c.component; }))
      c.handler->OnPointerClick(e);
  }
}

}  // namespace velto::ui
