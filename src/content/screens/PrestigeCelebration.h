#pragma once
// PrestigeCelebration: the moment a rank is taken, over the menu the offer returns to: the
// new rank's badge pops in, confetti falls, and two lines say in numbers what the rank
// gives over a player who never took one (the coins of every finish hole, the ball's
// speed), read from the rank rules.
// Rules:
//  - Looks only: its graphics take no press, so the menu under it works as ever, and its
//    confetti draws from a generator of its own, never the game's random stream.
//  - It shows for kSeconds of real time, then hides, or at once when the menu goes; a
//    new rank starts it again.
#include "platform/Component.h"
#include "platform/Dispatcher.h"
#include "platform/Ref.h"

namespace velto {
class GameObject;
class Transform;
namespace ui {
class CanvasGroup;
class Label;
}  // namespace ui
}  // namespace velto

namespace velto::content {

class UIParticleSystems;

class PrestigeCelebration final : public Component {
 public:
  static constexpr float kSeconds = 2.8f;
  static constexpr float kPopSeconds = 0.45f;
  static constexpr float kFadeSeconds = 0.5f;

  Ref<GameObject> shown;  // everything it draws; hidden between celebrations
  Ref<ui::CanvasGroup> fade;
  Ref<Transform> badge;
  Ref<ui::Label> rank;
  Ref<ui::Label> coins;
  Ref<ui::Label> speed;
  Ref<UIParticleSystems> confetti;

  void Start() override;
  void Update() override;
  void OnDisable() override;

  void Celebrate(int newRank);
  bool showing() const;

 private:
  Connection taken_;
  float age_ = 0.0f;
};

// Builds the celebration over the whole of `parent`, hidden until a rank is taken.
PrestigeCelebration& AddPrestigeCelebration(GameObject& parent);

}  // namespace velto::content
