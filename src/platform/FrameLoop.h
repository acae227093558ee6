#pragma once
// FrameLoop: who drives the frames. On the desktop and under node a plain loop calls
// `frame` until it answers false, then returns what `finish` gives. A page must hand each
// frame back to the browser: there the browser's animation-frame loop drives `frame`
// (emscripten_set_main_loop), this call never returns, and `finish` runs once the frames
// end. Leaving the call gives the callers' stack back to the program (Emscripten restores
// the stack pointer on the way out), so what the frames use must live on the heap.
#include <functional>

namespace velto {

int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish);

}  // namespace velto
