/*
 * Plays a short celebration when a PrestigeTaken event arrives. AddPrestigeCelebration builds an
 * active host with a hidden child that holds all the graphics; the component sits on the host, so
 * it can hear the event while nothing shows. Celebrate fills in the texts, restarts the clock and
 * switches the child on, and Update then drives the pop and the fade from that one clock until
 * time is up. Whether the child is active is the only record of a running celebration.
 */
#include "content/screens/PrestigeCelebration.h"

#include <algorithm>
#include <string>

#include "content/UIParticleSystems.h"
#include "content/UiKit.h"
#include "content/screens/RewardPieces.h"
#include "core/PrestigeRank.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "services/Texts.h"
#include "ui/UIPrestige.h"

namespace velto::content {

namespace {
const Color kInk = Color::FromHex(0x27304F);
constexpr float kBadgeY = 220.0f;
constexpr std::uint32_t kConfettiSeed = 0xC0FE77u;

// Overshoots to about 1.1 and settles at 1, like a badge stamped onto the screen.
float PopScale(float t) {
  // With x = t - 1 the curve gives 0 at t = 0, about 1.09 at t = 0.5, its peak of 1.1 near t =
  // 0.58, and exactly 1 at t = 1. The clamp holds it at 1 afterwards, so the caller may go on
  // passing larger values.
  constexpr float kBack = 1.70158f;
  const float x = std::clamp(t, 0.0f, 1.0f) - 1.0f;
  return 1.0f + (kBack + 1.0f) * x * x * x + kBack * x * x;
}

// Returns the label without text, since the numbers depend on the rank taken; Celebrate writes
// them each time.
ui::Label& AddBonusRow(GameObject& plate, float y, int icon, Color tint, const std::string& name) {
  ui::RectTransform& row = ui::AddRect(plate, {.position = {0.0f, y}, .size = {640.0f, 90.0f}, .name = name});
  ui::AddImage(row.gameObject(), {.place = {.anchors = ui::anchor::kLeft, .position = {60.0f, 0.0f},
                                            .size = Vec2(80.0f), .name = "Icon"},
                                  .sprite = icon, .color = tint, .preserveAspect = true});
  return uikit::AddText(row.gameObject(), {.place = {.anchors = ui::anchor::kLeft, .pivot = {0.0f, 0.5f},
                                                     .position = {120.0f, 0.0f}, .size = {500.0f, 90.0f},
                                                     .name = "Text"},
                                           .fontSize = 64.0f, .color = kInk, .outlined = false,
                                           .align = ui::TextAlign::Left});
}
}  // namespace

void PrestigeCelebration::Start() {
  // The handler captures a Ref and tests it, so an event that comes after the component is gone
  // does nothing.
  Ref<PrestigeCelebration> self(this);
  taken_ = scene().dispatcher().Connect<PrestigeTaken>([self](const PrestigeTaken& taken) {
    if (self) self->Celebrate(taken.rank);
  });
}

void PrestigeCelebration::Celebrate(int newRank) {
  if (!shown) return;
  // NextRankText names the rank after the one it is given, so the rank before the new one goes in:
  // for rank 3 it is asked about 2.
  if (rank) rank->text = UIPrestige::NextRankText(newRank - 1);
  if (coins) coins->text = PlayerText("prestige.coin_bonus", std::to_string(PrestigeCoinBonusPercent(newRank)));
  if (speed) speed->text = PlayerText("prestige.speed_bonus", std::to_string(PrestigeSpeedBonusPercent(newRank)));
  age_ = 0.0f;
  // Shown afresh, so the confetti rains again for a rank taken while the last one still shows.
  shown->SetActive(false);
  shown->SetActive(true);
  if (confetti) confetti->Play(UIParticleSystems::Kind::Sparkles, {0.0f, kBadgeY}, 30);
  // Sets the badge scale and the alpha at once. Without it the first picture could show what the
  // last run left behind: a full-size badge and a nearly faded group.
  Update();
}

// A run started from the menu ends the moment, so it never greets the player's return.
void PrestigeCelebration::OnDisable() {
  if (shown) shown->SetActive(false);
}

// Reads the child's own switch, which stays on when just a parent is disabled; that is why
// OnDisable has to clear it.
bool PrestigeCelebration::showing() const { return shown && shown->activeSelf(); }

void PrestigeCelebration::Update() {
  if (!showing()) return;
  // Unscaled time, so a paused or slowed game does not hold the celebration on the screen.
  age_ += scene().time().unscaledDeltaTime();
  if (age_ >= kSeconds) {
    shown->SetActive(false);
    return;
  }
  if (badge) badge->SetLocalScale(Vec3(PopScale(age_ / kPopSeconds)));
  // The quotient stays above 1 for most of the run and is clamped to full. It falls below 1 after
  // 2.3 seconds: at 2.55 it is 0.25 / 0.5 = 0.5.
  if (fade) fade->alpha = std::clamp((kSeconds - age_) / kFadeSeconds, 0.0f, 1.0f);
}

PrestigeCelebration& AddPrestigeCelebration(GameObject& parent) {
  GameObject& root = ui::AddRect(parent, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f),
                                          .name = "PrestigeCelebration"})
                         .gameObject();
  auto* celebration = root.AddComponent<PrestigeCelebration>();
  // Everything visible goes under this child, so that hiding it leaves the host and its event
  // handler at work.
  GameObject& shown = ui::AddRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Shown"})
                          .gameObject();
  celebration->shown = &shown;
  ui::AddImage(shown, {.place = {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Veil"},
                       .sprite = sprites::kWhite, .color = Color::FromHex(0x000000, 0.45f)});
  ui::CanvasGroup& group = ui::AddCanvasGroup(shown);
  group.ignoreInput = true;  // the menu's buttons under it keep their presses
  celebration->fade = &group;

  auto* confetti = ui::AddRect(shown, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Confetti"})
                       .gameObject()
                       .AddComponent<UIParticleSystems>();
  confetti->UseOwnRandom(kConfettiSeed);
  // Celebrate relies on this: its off-and-on switch of `shown` is what starts the confetti anew.
  confetti->playOnEnable = true;
  celebration->confetti = confetti;

  GameObject& badge = ui::AddRect(shown, {.position = {0.0f, kBadgeY}, .size = Vec2(320.0f), .name = "Badge"})
                          .gameObject();
  celebration->badge = &badge.transform();
  AddRewardGlow(badge, Vec2(0.0f), 560.0f);
  ui::Image& disc = ui::AddImage(badge, {.place = {.size = Vec2(300.0f), .name = "Ring"},
                                         .sprite = sprites::kCircle, .color = Color::FromHex(0x5B3FE0)});
  ui::AddImage(disc.gameObject(), {.place = {.size = Vec2(256.0f), .name = "Inner"},
                                   .sprite = sprites::kCircle, .color = Color::FromHex(0x7A5CFF)});
  celebration->rank = &uikit::AddText(disc.gameObject(), {.place = {.position = {-6.0f, -6.0f},
                                                                    .size = {280.0f, 200.0f}, .name = "Rank"},
                                                          .text = "A", .fontSize = 150.0f});
  uikit::AddTitle(shown, {.place = {.anchors = ui::anchor::kCenter, .position = {0.0f, kBadgeY + 270.0f}, .size = {820.0f, 150.0f}, .name = "Title"},
                          .text = PlayerText("prestige.new_rank"), .fontSize = 104.0f, .ribbon = true});

  // Hung from the badge's height: the plate is centred at -90 and reaches up to 25, below the
  // badge's lower edge at 60.
  ui::Image& plate = ui::AddImage(shown, {.place = {.position = {0.0f, kBadgeY - 310.0f}, .size = {700.0f, 230.0f},
                                                    .name = "Gains"},
                                          .sprite = sprites::kPanelPopup, .type = ui::ImageType::Sliced});
  celebration->coins = &AddBonusRow(plate.gameObject(), 50.0f, sprites::kCoin, Color::FromHex(0xFFFFFF), "Coins");
  celebration->speed = &AddBonusRow(plate.gameObject(), -50.0f, sprites::kIconStar, Color::FromHex(0xFF9A1F), "Speed");
  shown.SetActive(false);
  return *celebration;
}

}  // namespace velto::content
