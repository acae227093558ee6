#pragma once
// Builders: one call makes a UI object with its RectTransform and widget, from a
// definition struct whose every field has a default, e.g.
//   ui::AddButton(parent, {.place = {.anchors = ui::anchor::kBottom, .position = {0, 240},
//                                    .size = {600, 180}, .name = "Play"},
//                          .sprite = 3, .onClick = [] { ... }});
// Rules: designated fields must keep the order of the struct: the placement first
// (Placement.h; a plain rectangle takes a placement alone). The new object is the last
// child of the parent. Builders place and wire; they choose no art: sprites are indices
// of the registered atlas (-1 a plain rectangle), and the game's styled pieces are built
// on top of these. Images and labels made here ignore
// input unless asked (decoration must not eat presses); buttons, toggles, sliders and
// panels stop it (InputFilter.h).
#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace velto::ui {

struct CanvasDef {
  int sortingOrder = 0;
  bool overrideSorting = false;  // sub-canvases only
  float matchWidthOrHeight = 0.5f;
  std::string name = "Canvas";
};

struct ImageDef {
  static inline const Placed kPlace{.name = "Image"};
  Placement place;
  int sprite = -1;
  Color color;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool preserveAspect = false;
  InputFilter inputFilter = InputFilter::Ignore;
};

struct LabelDef {
  static inline const Placed kPlace{.size = {600.0f, 100.0f}, .name = "Label"};
  Placement place;
  std::string text;
  float fontSize = 64.0f;
  Color color;
  TextAlign align = TextAlign::Center;
  VerticalAlign verticalAlign = VerticalAlign::Middle;
  Color outlineColor = Color::FromHex(0x1E2440);
  float outlineWidth = 0.0f;
  bool wrap = false;
};

struct ButtonDef {
  static inline const Placed kPlace{.size = {400.0f, 160.0f}, .name = "Button"};
  Placement place;
  int sprite = -1;
  Color color;
  ImageType type = ImageType::Sliced;
  std::string text;  // a "Text" label child when not empty
  float fontSize = 64.0f;
  Color textColor;
  Color outlineColor = Color::FromHex(0x1E2440);
  float outlineWidth = 0.0f;
  int icon = -1;               // an "Icon" image child when not -1
  Vec2 iconSize{0.0f};         // 0: fits the button's height
  std::function<void()> onClick;
};

struct PanelDef {
  static inline const Placed kPlace{.size = {800.0f, 600.0f}, .name = "Panel"};
  Placement place;
  int sprite = -1;
  Color color;
  InputFilter inputFilter = InputFilter::Stop;  // presses on the panel go no further
};

struct ToggleDef {
  static inline const Placed kPlace{.size = {200.0f, 120.0f}, .name = "Toggle"};
  Placement place;
  int background = -1;  // the toggle's own image
  Color backgroundColor;
  int checkmark = -1;   // the "Checkmark" child, shown while on
  Color checkmarkColor;
  Vec2 checkmarkSize{0.0f};  // 0: the toggle's size
  bool isOn = false;
  ToggleGroup* group = nullptr;
  std::function<void(bool)> onValueChanged;
};

struct SliderDef {
  static inline const Placed kPlace{.size = {700.0f, 60.0f}, .name = "Slider"};
  Placement place;
  int track = -1;  // the slider's own image
  Color trackColor;
  int fill = -1;   // the "Fill" child
  Color fillColor;
  int handle = -1;  // the "Handle" child; -1 and no handleSize: no handle
  Color handleColor;
  Vec2 handleSize{0.0f};
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;
  bool wholeNumbers = false;
  bool interactable = true;
  std::function<void(float)> onValueChanged;
};

// Gives an existing object (a template's root) a RectTransform placed as asked.
RectTransform& InitRect(GameObject& object, const Placement& place);
// A root canvas as a new root object of the scene (full view, stretched).
Canvas& AddRootCanvas(Scene& scene, const CanvasDef& def = {});
// Makes an object a canvas: a root one at the top, a sub-canvas below another.
Canvas& InitCanvas(GameObject& object, const CanvasDef& def = {});
// A sub-canvas child, stretched over its parent.
Canvas& AddCanvas(GameObject& parent, const CanvasDef& def = {});

RectTransform& AddRect(GameObject& parent, const Placement& place = {});
Image& AddImage(GameObject& parent, const ImageDef& def = {});
Label& AddLabel(GameObject& parent, const LabelDef& def = {});
Button& AddButton(GameObject& parent, const ButtonDef& def = {});
Image& AddPanel(GameObject& parent, const PanelDef& def = {});
Toggle& AddToggle(GameObject& parent, const ToggleDef& def = {});
Slider& AddSlider(GameObject& parent, const SliderDef& def = {});
CanvasGroup& AddCanvasGroup(GameObject& object, float alpha = 1.0f);

// The RectTransform of an object built here (null when it has none).
RectTransform* RectOf(GameObject& object);

}  // namespace velto::ui
