#pragma once
// DailyButton: sits on each login day's button with the coins the day shows. The payout
// itself comes from the daily screen's table; this number is only the button's own.
#include "platform/Component.h"

namespace velto {

class DailyButton final : public Component {
 public:
  int reward = 0;
};

}  // namespace velto
