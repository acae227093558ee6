#pragma once
// Chronos: runs an action after a delay on a hidden utility object, for callers that
// have no component of their own or whose component may be switched off in the meantime.
// Its waits cannot be cancelled and survive the caller's screen being hidden.
#include <functional>

#include "platform/Component.h"

namespace velto {

class Chronos final : public Component {
 public:
  static void WaitOnSecond(std::function<void()> act, float delay);
  static void WaitOnRealtimeSecond(std::function<void()> act, float delay);

  static Chronos* instance();
  static bool chronosInit() { return State().chronosInit; }

  void Awake() override;

 private:
  struct Statics {
    std::uint64_t generation = 0;
    Ref<Chronos> instance;
    bool chronosInit = false;
  };
  static Statics& State();
  static void SetUp();
  static TimedRoutine WaitThen(std::function<void()> act, float delay, bool realtime);
};

}  // namespace velto
