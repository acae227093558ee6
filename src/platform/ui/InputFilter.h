#pragma once
// InputFilter: how a UI element takes a press, one switch for every graphic.
// Rules: a press is offered to the graphics under the pointer from the topmost down
// (reverse draw order across all canvases, nothing outside a RectMask).
//  - Stop: the graphic reacts (its handler, PointerHandler.h) and the press goes no
//    further: nothing below it hears it, and gameplay never sees it.
//  - Pass: the graphic reacts and the press goes on to what is below it; a press that
//    meets only Pass graphics still reaches gameplay.
//  - Ignore: the graphic is never hit; the press goes on as if it were not there.
// A CanvasGroup with ignoreInput set makes every graphic of its subtree Ignore, whatever
// their own filter. Images, buttons and panels start as Stop, labels as Ignore.
namespace velto::ui {

enum class InputFilter { Stop, Pass, Ignore };

}  // namespace velto::ui
