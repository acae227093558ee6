#pragma once
// FirebaseInit: the remote-configuration component. It holds the remote flags the game
// reads; they keep their initial values until a fetch applies new ones.
#include <string>

#include "platform/Component.h"

namespace velto {

class FirebaseInit final : public Component {
 public:
  bool reviveEnable = false;
  bool rating_popup = false;
  std::string abGroup;
  bool doneInit = false;

  // What the remote service hands out before any fetch: its registered defaults.
  void ApplyRegisteredDefaults() {
    reviveEnable = true;
    rating_popup = true;
  }
};

}  // namespace velto
