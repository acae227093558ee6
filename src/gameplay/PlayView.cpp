/*
 * Keeps a plain pointer to the view given to Provide, without owning it, so that view must outlive
 * every later use of Current.
 */
#include "gameplay/PlayView.h"

#include <cstdlib>

#include "platform/Log.h"

namespace velto {

namespace {
const PlayView*& Provided() {
  static const PlayView* view = nullptr;
  return view;
}
}  // namespace

const PlayView& PlayView::Current() {
  if (!Provided()) {
    log::Error("Gameplay ran before the rules provided their view of the run");
    std::abort();
  }
  return *Provided();
}

void PlayView::Provide(const PlayView& view) { Provided() = &view; }

}  // namespace velto
