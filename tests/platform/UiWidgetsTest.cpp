// Toggles, toggle groups, sliders, UI tweens and animator states on UI properties.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/Animator.h"
#include "platform/ui/UITweens.h"
#include "support/UiFixture.h"

namespace velto {
namespace {

using namespace velto::ui;

using UiWidgets = test::UiTest;

TEST_F(UiWidgets, AToggleReportsOnlyRealChangesFromClicksAndCode) {
  std::vector<bool> changes;
  Toggle& t = AddToggle(root, {.onValueChanged = [&](bool on) { changes.push_back(on); }});
  Settle();
  Tap(t);
  EXPECT_TRUE(t.isOn());
  t.SetIsOn(true);  // no change: no call
  t.SetIsOn(false);
  t.SetIsOnWithoutNotify(true);
  // The tap adds true and SetIsOn(false) adds false, while SetIsOnWithoutNotify changes the state
  // and adds nothing. The list is compared before the last SetIsOn, which is a real change again.
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_TRUE(t.isOn());
  // The silent setter must still update the graphic, or the check mark would disagree with isOn().
  EXPECT_TRUE(t.graphic->enabled()) << "the check mark shows while on";
  t.SetIsOn(false);
  EXPECT_FALSE(t.graphic->enabled());
}

TEST_F(UiWidgets, InAGroupTurningOneOnTurnsTheOthersOff) {
  ToggleGroup& group = *root.AddComponent<ToggleGroup>();
  std::vector<std::pair<int, bool>> changes;
  std::vector<Toggle*> toggles;
  // Each callback copies i, because it runs after the loop variable has moved on, but all three
  // share the one changes list.
  for (int i = 0; i < 3; ++i)
    toggles.push_back(&AddToggle(root, {.place = {.position = {0, i * 300.0f}}, .isOn = i == 0, .group = &group,
                                        .onValueChanged = [&changes, i](bool on) { changes.push_back({i, on}); }}));
  Settle();
  Tap(*toggles[2]);
  // The first toggle starts on, yet nothing is reported for that: the list holds only the tap's
  // two changes. The order counts too, with false for the old toggle before true for the new one.
  EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, false}, {2, true}})) << "the old one hears false";
  EXPECT_EQ(group.ActiveToggle(), toggles[2]);
  changes.clear();
  Tap(*toggles[2]);
  EXPECT_TRUE(toggles[2]->isOn()) << "the one that is on cannot be clicked off";
  EXPECT_TRUE(changes.empty());
  group.allowSwitchOff = true;
  Tap(*toggles[2]);
  EXPECT_FALSE(group.AnyTogglesOn());
  // Switching off is still allowed here, but that permits none on, not two: turning on the first
  // must turn off the second.
  toggles[1]->SetIsOn(true);  // by code, the same rule
  toggles[0]->SetIsOn(true);
  EXPECT_FALSE(toggles[1]->isOn());
  app.scene().Destroy(toggles[0]->gameObject());
  // A frame runs between Destroy and the count. The local vector still holds the old pointer, so
  // toggles[0] must not be used from here on.
  app.Frame();
  EXPECT_EQ(group.toggles().size(), 2u) << "a destroyed toggle leaves its group";
}

TEST_F(UiWidgets, ASliderClampsRoundsAndReportsChanges) {
  std::vector<float> values;
  Slider& s = AddSlider(root, {.place = {.size = {800, 60}}, .handleSize = {120, 120}, .minValue = 0, .maxValue = 10,
                               .value = 2, .onValueChanged = [&](float v) { values.push_back(v); }});
  struct Case {
    float set;
    float expected;
  };
  // Order matters, because each case starts from the value the one before left. The value goes
  // from 2 to 5, then 50 is cut to 10 and -3 to 0. NaN and the last 0 both find it at 0, so five
  // calls give three reports.
  const Case cases[] = {{5, 5}, {50, 10}, {-3, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {0, 0}};
  for (const Case& c : cases) {
    s.SetValue(c.set);
    EXPECT_EQ(s.value(), c.expected) << c.set;
  }
  EXPECT_EQ(values, (std::vector<float>{5, 10, 0})) << "no call for NaN or for the same value";
  s.wholeNumbers = true;
  s.SetValue(3.6f);
  EXPECT_EQ(s.value(), 4.0f);
  Settle();
  // With value 4 in the range 0 to 10 the fraction is 4 / 10 = 0.4, which both the fill's end and
  // the handle take as their anchor.
  EXPECT_EQ(s.fillRect->anchorMax().x, 0.4f) << "the fill reaches the value";
  EXPECT_EQ(s.handleRect->anchorMin().x, 0.4f);
  s.SetRange(0, 2);
  EXPECT_EQ(s.value(), 2.0f) << "a smaller range pulls the value in";
}

TEST_F(UiWidgets, DraggingASliderMovesItsValueToThePointer) {
  Slider& s = AddSlider(root, {.place = {.size = {800, 60}}, .handleSize = {120, 120}});
  Settle();
  const Vec2 c = CenterOf(s);
  // 800 reference pixels are 400 view pixels: the left end is 200 view pixels left.
  Press({c.x - 100.0f, c.y});
  // The press alone sets the value: 100 of 400 view pixels from the left end is 0.25.
  EXPECT_NEAR(s.value(), 0.25f, 1e-3f);
  MoveTo({c.x + 150.0f, c.y + 300.0f});  // a drag keeps going off the slider
  EXPECT_NEAR(s.value(), 0.875f, 1e-3f);
  EXPECT_TRUE(app.input().pointerConsumed());
  // This point is past the right end and would give 1 if the release counted as a move.
  Release({c.x + 400.0f, c.y});
  EXPECT_NEAR(s.value(), 0.875f, 1e-3f) << "a release does not move it";
  s.SetInteractable(false);
  // On an interactable slider this press would give 50 / 400 = 0.125.
  Press({c.x - 150.0f, c.y});
  EXPECT_NEAR(s.value(), 0.875f, 1e-3f) << "a loading bar ignores the pointer";
}

TEST_F(UiWidgets, UiTweensAnimateTheirValuesAndDieWithTheirTarget) {
  Image& image = AddImage(root, {.type = ImageType::Filled, .fillAmount = 0.0f});
  RectTransform& rect = *image.rectTransform();
  CanvasGroup& group = AddCanvasGroup(root, 0.0f);
  // Linear easing makes half the time give half the change, so these values can be checked midway.
  // The colour tween sets no ease and is checked only at its end.
  DOAnchorPos(rect, {300, -200}, 0.5f)->SetEase(Ease::Linear);
  DOFillAmount(image, 1.0f, 0.5f)->SetEase(Ease::Linear);
  DOFade(group, 1.0f, 0.5f)->SetEase(Ease::Linear).SetIgnoreTimeScale();
  DOColor(image, Color::FromHex(0xFF0000), 0.5f);
  app.RunSeconds(0.25);
  EXPECT_NEAR(image.fillAmount(), 0.5f, 0.05f);
  EXPECT_NEAR(rect.anchoredPosition().x, 150.0f, 15.0f);
  EXPECT_NEAR(group.alpha, 0.5f, 0.05f);
  // The total is now 0.75 s, past the 0.5 s durations, so the end values must be met exactly.
  app.RunSeconds(0.5);
  EXPECT_EQ(rect.anchoredPosition(), Vec2(300, -200));
  EXPECT_EQ(image.fillAmount(), 1.0f);
  EXPECT_EQ(image.color, Color::FromHex(0xFF0000));

  DOAnchorPosX(rect, 0.0f, 1.0f);
  DOFade(image, 0.0f, 1.0f);
  EXPECT_EQ(DOKill(rect.transform()), 1) << "rectangle tweens belong to the transform";
  EXPECT_EQ(ui::DOKill(image), 1) << "colour tweens to the graphic";
  // This tween has a full second to run, so after 0.2 s only the loss of its target can have ended
  // it.
  DOFillAmount(image, 0.0f, 1.0f);
  app.scene().Destroy(image.gameObject());
  app.RunSeconds(0.2);  // the tween ends silently with its image
  EXPECT_EQ(app.scene().tweens().ActiveCount(), 0);
}

TEST_F(UiWidgets, AnimatorStatesDriveUiProperties) {
  GameObject& screen = AddRect(root, {.name = "Screen"}).gameObject();
  AddCanvasGroup(screen, 1.0f);
  Image& bar = AddImage(screen, {.place = {.name = "Bar"}, .type = ImageType::Filled});
  auto* animator = screen.AddComponent<Animator>();
  animator->unscaledTime = true;
  // Tracks without a path act on the animator's own object, while "Bar" names the child made
  // above. Each key pairs a time with a value, and single-number properties fill a whole Vec3 with
  // it.
  animator->states = {{.name = "Open",
                       .tracks = {{.property = Animator::Property::Alpha, .keys = {{0, Vec3(0)}, {1, Vec3(1)}}},
                                  {.property = Animator::Property::AnchoredPosition,
                                   .keys = {{0, {0, -400, 0}}, {1, {0, 0, 0}}}},
                                  {.path = "Bar", .property = Animator::Property::FillAmount,
                                   .keys = {{0, Vec3(0)}, {1, Vec3(1)}}}}}};
  app.scene().time().SetTimeScale(0.0f);  // a paused game still animates its screens
  animator->Play("Open");
  app.RunSeconds(0.5);
  // Half way between the keys at 0 and 1, y is midway from -400 to 0. Alpha began at 1, so 0.5
  // shows that the track is driving it.
  EXPECT_NEAR(screen.GetComponent<CanvasGroup>()->alpha, 0.5f, 0.05f);
  EXPECT_NEAR(screen.GetComponent<RectTransform>()->anchoredPosition().y, -200.0f, 20.0f);
  EXPECT_NEAR(bar.fillAmount(), 0.5f, 0.05f);
}

}  // namespace
}  // namespace velto
