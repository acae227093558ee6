/*
 * Repeats `frame` until it answers false, then runs `finish` once, from a browser callback or in a
 * blocking loop.
 */
#include "platform/FrameLoop.h"

#ifdef VELTO_WEB_PAGE
#include <emscripten.h>
#endif

namespace velto {

#ifdef VELTO_WEB_PAGE
namespace {

struct BrowserLoop {
  std::function<bool()> frame;
  std::function<int()> finish;
};

void BrowserFrame(void* data) {
  auto* loop = static_cast<BrowserLoop*>(data);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  loop->finish();
}

}  // namespace

int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish) {
  // Static, because the browser calls back with its address after this stack is left.
  static BrowserLoop loop;
  loop = {std::move(frame), std::move(finish)};
  // 0 paces by the browser's animation frames; 1 leaves by a throw, skipping the caller's
  // remaining code.
  emscripten_set_main_loop_arg(BrowserFrame, &loop, 0, 1);
  return 0;  // not reached: the browser owns the loop from here
}
#else
int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish) {
  while (frame()) {
  }
  return finish();
}
#endif

}  // namespace velto
