#pragma once
// ChallengeButton: one daily challenge row of slot `id`: the mission, its progress as a
// number and a bar, the reward, and the completed panel with the claim button.
// Rules:
//  - SetData sets a freshly drawn challenge up (and records its requirement for the
//    counters); UpdateData refreshes it and marks it completed the first time it finds
//    the progress at the requirement (QuestFinish).
//  - Progress beyond the requirement shows as requirement/requirement with a full bar.
//  - A claim pays once: a slot already claimed, or not completed, pays nothing, so a
//    double tap or a second call never grants twice.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "ui/rewards/CoinFly.h"

namespace velto {

namespace ui {
class Button;
class Image;
class Label;
}  // namespace ui

class ChallengeButton final : public Component {
 public:
  int id = 0;  // the slot, 0..2
  std::vector<Ref<ui::Label>> description;  // two labels, both showing the mission
  Ref<ui::Label> progress;
  Ref<ui::Label> reward;
  Ref<ui::Label> playerCoin;  // the balance the coin fly counts up
  Ref<GameObject> claimed;    // the completed panel that holds the claim button
  Ref<ui::Button> claim;
  Ref<ui::Image> fill;
  int tempReward = 0;
  CoinFly coinFly;  // temp, tempTotalCoin, getCoin, coinObj

  void Start() override;

  void SetData(const std::string& desc, int requirement, int rewardCoins);
  void UpdateData(const std::string& desc, int requirement, int rewardCoins);
  void QuestFinish();
  void Claim();
  void GetMoneyAnimation();

 private:
  void ShowTexts(const std::string& desc, int requirement, int rewardCoins);
  void ShowClaimed(bool shown);
};

}  // namespace velto
