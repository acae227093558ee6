/*
 * Turns definition structs into scene objects with their RectTransforms and widgets wired
 * together. A builder fills the gaps of the placement from the piece's defaults, creates the
 * object through NewChild and adds further children for icons, text, marks, fills and handles.
 * Toggles and sliders get their starting state first and their listener last, so the listener does
 * not hear of the starting value. The Init functions and AddCanvasGroup work on an existing object
 * and reuse the components it has.
 */
#include "platform/ui/UIBuilders.h"

namespace velto::ui {

namespace {

// Reuses a RectTransform the object already has, so a template's root can be placed again; its old
// placement is overwritten. The name in the placement is not applied here, only in NewChild.
RectTransform& Place(GameObject& object, const Placed& place) {
  RectTransform* rect = object.GetComponent<RectTransform>();
  if (!rect) rect = object.AddComponent<RectTransform>();
  rect->SetAnchors(place.anchors);
  rect->SetPivot(place.pivot);
  rect->SetAnchoredPosition(place.position);
  rect->SetSizeDelta(place.size);
  return *rect;
}

GameObject& NewChild(GameObject& parent, const Placed& place) {
  GameObject& object = parent.scene().CreateObject(place.name, &parent.transform());
  Place(object, place);
  return object;
}

// The definition's placement with what it leaves out taken from the piece's defaults.
template <typename Def>
Placed PlaceOf(const Def& def) {
  return def.place.Or(Def::kPlace);
}

// A plain rectangle's defaults: the placement's own.
const Placed kRectPlace;

void Stretch(RectTransform& rect) {
  rect.SetAnchors(anchor::kStretch);
  rect.SetPivot(Vec2(0.5f));
  rect.SetAnchoredPosition(Vec2(0.0f));
  rect.SetSizeDelta(Vec2(0.0f));
}

Image& ImageOn(GameObject& object, int sprite, Color color, ImageType type, InputFilter filter) {
  auto* image = object.AddComponent<Image>();
  image->sprite = sprite;
  image->color = color;
  image->type = type;
  image->inputFilter = filter;
  return *image;
}

// A slider that is not interactable (a loading bar) must not eat presses.
InputFilter FilterFor(bool interactable) { return interactable ? InputFilter::Stop : InputFilter::Ignore; }

}  // namespace

RectTransform* RectOf(GameObject& object) { return object.GetComponent<RectTransform>(); }

RectTransform& InitRect(GameObject& object, const Placement& place) { return Place(object, place.Or(kRectPlace)); }

// The rectangle is stretched only when it is added here: an object already placed keeps its
// placement. A Canvas already there is kept too, but its settings are overwritten from the
// definition. The definition's name is used only by the callers that create the object.
Canvas& InitCanvas(GameObject& object, const CanvasDef& def) {
  RectTransform* rect = object.GetComponent<RectTransform>();
  if (!rect) {
    rect = object.AddComponent<RectTransform>();
    Stretch(*rect);
  }
  auto* canvas = object.GetComponent<Canvas>();
  if (!canvas) canvas = object.AddComponent<Canvas>();
  canvas->sortingOrder = def.sortingOrder;
  canvas->overrideSorting = def.overrideSorting;
  canvas->matchWidthOrHeight = def.matchWidthOrHeight;
  return *canvas;
}

Canvas& AddRootCanvas(Scene& scene, const CanvasDef& def) {
  GameObject& object = scene.CreateObject(def.name);
  return InitCanvas(object, def);
}

Canvas& AddCanvas(GameObject& parent, const CanvasDef& def) {
  GameObject& object = parent.scene().CreateObject(def.name, &parent.transform());
  return InitCanvas(object, def);
}

RectTransform& AddRect(GameObject& parent, const Placement& place) {
  // The dereference relies on NewChild, whose Place call has made sure of a RectTransform.
  return *NewChild(parent, place.Or(kRectPlace)).GetComponent<RectTransform>();
}

Image& AddImage(GameObject& parent, const ImageDef& def) {
  Image& image = ImageOn(NewChild(parent, PlaceOf(def)), def.sprite, def.color, def.type, def.inputFilter);
  image.fillMethod = def.fillMethod;
  image.fillOrigin = def.fillOrigin;
  image.SetFillAmount(def.fillAmount);
  image.preserveAspect = def.preserveAspect;
  return image;
}

Label& AddLabel(GameObject& parent, const LabelDef& def) {
  auto* label = NewChild(parent, PlaceOf(def)).AddComponent<Label>();
  label->text = def.text;
  label->fontSize = def.fontSize;
  label->color = def.color;
  label->align = def.align;
  label->verticalAlign = def.verticalAlign;
  label->outlineColor = def.outlineColor;
  label->outlineWidth = def.outlineWidth;
  label->wrap = def.wrap;
  return *label;
}

Button& AddButton(GameObject& parent, const ButtonDef& def) {
  const Placed place = PlaceOf(def);
  GameObject& object = NewChild(parent, place);
  Image& image = ImageOn(object, def.sprite, def.color, def.type, InputFilter::Stop);
  auto* button = object.AddComponent<Button>();
  button->targetGraphic = &image;
  if (def.onClick) button->onClick.AddListener(def.onClick);
  // Icon and text are measured from the size in the placement, not from a laid-out rectangle, so a
  // button with stretched anchors should be given an iconSize of its own.
  const float height = place.size.y;
  float textLeft = 0.0f;
  if (def.icon >= 0) {
    // Only x decides whether a size was given. For the default height of 160 the icon is 160 *
    // 0.62 = 99.2 square.
    const Vec2 iconSize = def.iconSize.x > 0.0f ? def.iconSize : Vec2(height * 0.62f);
    // Alone the icon is centred; with text it leads on the left.
    const Vec2 at = def.text.empty() ? Vec2(0.0f) : Vec2(-0.5f * place.size.x + 0.5f * height, 0.0f);
    // For a 400 x 160 button with text, x is -200 + 80 = -120: the middle of a square as wide as
    // the button is high, at its left end.
    AddImage(object, {.place = {.position = at, .size = iconSize, .name = "Icon"}, .sprite = def.icon,
                      .preserveAspect = true});
    // Room kept for the icon: 0.6 * 160 = 96.
    if (!def.text.empty()) textLeft = 0.6f * height;
  }
  if (!def.text.empty()) {
    // On stretched anchors a negative size shrinks the label within the button. For 400 x 160 with
    // an icon the width changes by -19.2 - 96 = -115.2, and moving the centre right by 48 takes
    // the whole 96 from the left side, leaving 9.6 of margin at either end.
    AddLabel(object, {.place = {.anchors = anchor::kStretch,
                                .position = {0.5f * textLeft, 0.0f},
                                .size = {-0.12f * height - textLeft, -0.12f * height},
                                .name = "Text"},
                      .text = def.text,
                      .fontSize = def.fontSize,
                      .color = def.textColor,
                      .outlineColor = def.outlineColor,
                      .outlineWidth = def.outlineWidth});
  }
  return *button;
}

Image& AddPanel(GameObject& parent, const PanelDef& def) {
  return ImageOn(NewChild(parent, PlaceOf(def)), def.sprite, def.color, ImageType::Sliced, def.inputFilter);
}

Toggle& AddToggle(GameObject& parent, const ToggleDef& def) {
  const Placed place = PlaceOf(def);
  GameObject& object = NewChild(parent, place);
  Image& background = ImageOn(object, def.background, def.backgroundColor, ImageType::Sliced, InputFilter::Stop);
  auto* toggle = object.AddComponent<Toggle>();
  toggle->targetGraphic = &background;
  // As with the icon, x alone decides; at 0 the mark covers the toggle's whole size.
  const Vec2 markSize = def.checkmarkSize.x > 0.0f ? def.checkmarkSize : place.size;
  Image& mark = AddImage(object, {.place = {.size = markSize, .name = "Checkmark"}, .sprite = def.checkmark,
                                  .color = def.checkmarkColor, .type = ImageType::Sliced});
  toggle->graphic = &mark;
  // Set before the toggle joins its group, so that SetGroup sees a toggle that is on and turns the
  // others off.
  toggle->SetIsOnWithoutNotify(def.isOn);
  // Needed for a toggle that starts off: Set returns early when the value is already false and
  // would leave the mark showing.
  mark.SetEnabled(def.isOn);
  if (def.group) toggle->SetGroup(def.group);
  // Added last, so building the toggle does not call it. Other members that SetGroup turns off do
  // run their own actions.
  if (def.onValueChanged) toggle->onValueChanged.AddListener(def.onValueChanged);
  return *toggle;
}

Slider& AddSlider(GameObject& parent, const SliderDef& def) {
  const Placed place = PlaceOf(def);
  GameObject& object = NewChild(parent, place);
  Image& track = ImageOn(object, def.track, def.trackColor, ImageType::Sliced, FilterFor(def.interactable));
  auto* slider = object.AddComponent<Slider>();
  // The track is the target graphic only when no handle is built; otherwise the handle takes over
  // below.
  slider->targetGraphic = def.handle >= 0 ? nullptr : &track;
  RectTransform& area = AddRect(object, {.anchors = anchor::kStretch, .size = Vec2(0.0f), .name = "Fill Area"});
  Image& fill = AddImage(area.gameObject(), {.place = {.anchors = anchor::kStretch, .size = Vec2(0.0f), .name = "Fill"},
                                             .sprite = def.fill, .color = def.fillColor, .type = ImageType::Sliced});
  slider->fillRect = fill.rectTransform();
  // A size alone is enough for a handle: with sprite -1 it is a plain rectangle.
  if (def.handle >= 0 || def.handleSize.x > 0.0f) {
    const Vec2 handleSize = def.handleSize.x > 0.0f ? def.handleSize : Vec2(place.size.y * 1.6f);
    // The height is given as the excess over the slider's own. For the default 700 x 60 slider
    // without a handleSize, 60 * 1.6 = 96, so the size is {96, 36}.
    Image& handle = AddImage(area.gameObject(), {.place = {.size = {handleSize.x, handleSize.y - place.size.y},
                                                           .name = "Handle"},
                                                 .sprite = def.handle, .color = def.handleColor,
                                                 .preserveAspect = true, .inputFilter = FilterFor(def.interactable)});
    slider->handleRect = handle.rectTransform();
    slider->targetGraphic = &handle;
  }
  slider->wholeNumbers = def.wholeNumbers;
  // The range goes in before the value, so the value meets its own limits and not the slider's
  // starting ones.
  slider->SetRange(def.minValue, def.maxValue);
  slider->SetValueWithoutNotify(def.value);
  slider->SetInteractable(def.interactable);
  if (def.onValueChanged) slider->onValueChanged.AddListener(def.onValueChanged);
  return *slider;
}

// Calling it again on the same object changes the alpha of the group it has and adds no second
// one.
CanvasGroup& AddCanvasGroup(GameObject& object, float alpha) {
  auto* group = object.GetComponent<CanvasGroup>();
  if (!group) group = object.AddComponent<CanvasGroup>();
  group->alpha = alpha;
  return *group;
}

}  // namespace velto::ui
