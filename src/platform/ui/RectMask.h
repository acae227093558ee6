#pragma once
// RectMask: clips everything drawn below it to its rectangle (scrolling lists, reveal
// wipes), and the pointer misses what lies outside it.
// Rules: the clip is the rectangle's bounding box on screen; nested masks intersect.
#include "platform/Component.h"

namespace velto::ui {

class RectMask final : public Component {};

}  // namespace velto::ui
