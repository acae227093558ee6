#pragma once
// DailyButton: sits on each login day's button with the coins the day shows. The payout
// itself comes from the daily screen's table; this number is only the button's own.
// The claim plate shows on the day while it can be claimed, so the day to take stands out.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace velto {

class DailyButton final : public Component {
 public:
  int reward = 0;
  Ref<GameObject> claimPlate;
};

}  // namespace velto
