// Pointer routing through the UI: the topmost raycast target takes a press, buttons click
// on release over themselves, and a press the UI took never reaches gameplay.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/ui/RectMask.h"
#include "support/UiFixture.h"

namespace velto {
namespace {

using namespace velto::ui;

using UiInput = test::UiTest;

TEST_F(UiInput, ButtonClicksWhenTappedAtItsCentre) {
  int clicks = 0;
  Button& play = AddButton(root, {.place = {.position = {0, -300}, .size = {400, 160}, .name = "Play"},
                                  .onClick = [&] { ++clicks; }});
  // CenterOf reads the laid-out rectangle, so the layout has to be settled before the point is
  // taken.
  Settle();
  const Vec2 centre = CenterOf(play);
  // 1080 x 1920 reference on a 540 x 960 view: half scale, y down from the top-left.
  EXPECT_NEAR(centre.x, 270.0f, 0.01f);
  // The layout's y points up and the view's points down, so -300 in the layout is 150 view pixels
  // below the middle.
  EXPECT_NEAR(centre.y, 480.0f + 150.0f, 0.01f);
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  Tap({centre.x + 120.0f, centre.y});  // 240 reference pixels right: outside the 400-wide button
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiInput, ReleaseAwayFromTheButtonIsNoClick) {
  int clicks = 0;
  Button& b = AddButton(root, {.onClick = [&] { ++clicks; }});
  Settle();
  const Vec2 c = CenterOf(b);
  // Down, move and up each get a frame of their own, so the UI handles the press, the drag and the
  // release one after another.
  app.input().PointerDown(c.x, c.y);
  app.Frame();
  // 200 view pixels are 400 reference pixels, twice the distance from the centre of a 400-wide
  // button to its side.
  app.input().PointerMove(c.x + 200.0f, c.y);
  app.Frame();
  app.input().PointerUp(c.x + 200.0f, c.y);
  app.Frame();
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiInput, TopmostTargetTakesThePressAndIsConsumed) {
  int below = 0;
  AddButton(root, {.place = {.size = {600, 600}, .name = "Below"}, .onClick = [&] { ++below; }});
  // Added after the button, so it is drawn over it. The panel has no listener, but being the
  // topmost target is enough to take the press.
  Image& cover = AddPanel(root, {.place = {.size = {300, 300}, .name = "Cover"}});
  Settle();
  const Vec2 c = CenterOf(cover);
  app.input().PointerDown(c.x, c.y);
  app.Frame();
  // Has to be read while the pointer is still down, because the flag is cleared in the frame that
  // handles the release.
  EXPECT_TRUE(app.input().pointerConsumed()) << "the panel took the press";
  app.input().PointerUp(c.x, c.y);
  app.Frame();
  EXPECT_EQ(below, 0) << "the button under the panel never heard it";
  EXPECT_FALSE(app.input().pointerConsumed()) << "consumption ends with the release frame";

  // A press outside every target is left to gameplay.
  app.input().PointerDown(10.0f, 10.0f);
  // At half scale the 600-wide button covers 120 to 420 across and 330 to 630 down, so a press at
  // (10, 10) is well clear of it and of the panel.
  app.Frame();
  EXPECT_FALSE(app.input().pointerConsumed());
}

TEST_F(UiInput, NotInteractableButtonEatsThePressWithoutClicking) {
  int clicks = 0;
  Button& b = AddButton(root, {.onClick = [&] { ++clicks; }});
  // The button stays a target for presses. If it dropped out, a tap on a greyed button would fall
  // through and act on the game behind it.
  b.SetInteractable(false);
  Settle();
  app.input().PointerDown(CenterOf(b).x, CenterOf(b).y);
  app.Frame();
  EXPECT_TRUE(app.input().pointerConsumed());
  app.input().PointerUp(CenterOf(b).x, CenterOf(b).y);
  app.Frame();
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiInput, ASubCanvasWithAHigherOrderIsHitFirstWhateverItsPlace) {
  int front = 0, back = 0;
  // Built first, so earlier in the hierarchy, but sorted above the later button.
  Canvas& popup = AddCanvas(root, {.sortingOrder = 5, .overrideSorting = true, .name = "Popup"});
  AddButton(popup.gameObject(), {.place = {.size = {300, 300}, .name = "Front"}, .onClick = [&] { ++front; }});
  Button& later = AddButton(root, {.place = {.size = {300, 300}, .name = "Back"}, .onClick = [&] { ++back; }});
  Settle();
  // Both buttons share a centre and a size, so the tap lands on both and only the canvas order
  // decides which one gets it.
  Tap(later);
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);
  // An ASSERT, because back() on an empty list is undefined.
  ASSERT_EQ(app.ui().drawOrder().size(), 2u);
  EXPECT_EQ(app.ui().drawOrder().back(), &popup) << "drawn last, over the root canvas";

  popup.overrideSorting = false;  // now it draws with its parent, in hierarchy order
  Settle();
  Tap(later);
  EXPECT_EQ(back, 1);
  // The popup no longer has an entry of its own: it is drawn as part of the root canvas, and its
  // sorting order of 5 stops counting.
  EXPECT_EQ(app.ui().drawOrder().size(), 1u);
}

TEST_F(UiInput, CanvasGroupsPassPressesThroughOrStopClicks) {
  int clicks = 0;
  Button& b = AddButton(root, {.onClick = [&] { ++clicks; }});
  // Stretched anchors with a size of 0 cover the whole canvas. Being added after the button, the
  // veil lies over it.
  GameObject& veil = AddPanel(root, {.place = {.anchors = anchor::kStretch, .size = Vec2(0.0f), .name = "Veil"}}).gameObject();
  CanvasGroup& veilGroup = AddCanvasGroup(veil);
  Settle();
  Tap(b);
  EXPECT_EQ(clicks, 0) << "the veil takes the press";
  veilGroup.ignoreInput = true;
  Settle();
  Tap(b);
  EXPECT_EQ(clicks, 1) << "a group that blocks nothing lets the press through";

  // The group sits on the button's own object and still applies to it. IsInteractable therefore
  // answers for the groups as well as for the button's own flag, which stays on here.
  AddCanvasGroup(b.gameObject()).interactable = false;
  Settle();
  Tap(b);
  EXPECT_EQ(clicks, 1) << "not interactable under its group";
  EXPECT_FALSE(b.IsInteractable());
}

// A button, and over it a second one whose art carries the filter under test.
struct FilterCase {
  InputFilter cover;
  // Clicks expected on each button after a single press and release at their common centre.
  int coverClicks, belowClicks;
};

class UiInputFilter : public test::UiTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(UiInputFilter, ACoverOverAButtonStopsPassesOrIgnoresThePress) {
  const FilterCase& c = GetParam();
  int below = 0, cover = 0;
  Button& under = AddButton(root, {.place = {.size = {600, 600}, .name = "Below"}, .onClick = [&] { ++below; }});
  Button& over = AddButton(root, {.place = {.size = {300, 300}, .name = "Cover"}, .onClick = [&] { ++cover; }});
  // The filter belongs to the graphic that the press meets, not to the Button component, so it is
  // set on the art.
  over.gameObject().GetComponent<Image>()->inputFilter = c.cover;
  Settle();
  const Vec2 at = CenterOf(over);
  Press(at);
  // With Pass and Ignore it is the button below that consumes the press.
  EXPECT_TRUE(app.input().pointerConsumed()) << "a Stop button is reached in every case";
  Release(at);
  EXPECT_EQ(cover, c.coverClicks);
  EXPECT_EQ(below, c.belowClicks);
  // Raycast names the topmost graphic that takes part at all. A passing cover is still that
  // graphic, even though the press goes on to the button below it; only Ignore takes the cover
  // out.
  EXPECT_EQ(app.ui().Raycast(at), c.cover == InputFilter::Ignore ? under.targetGraphic.Get() : over.targetGraphic.Get());
}

std::string FilterName(const ::testing::TestParamInfo<FilterCase>& info) {
  // Indexed by the enum's value, so the names have to stay in the enum's order, and a filter
  // beyond the third needs an entry here or the index runs off the array. GoogleTest also wants
  // each name to be unique, which allows one case per filter.
  const std::array<const char*, 3> names{"Stop", "Pass", "Ignore"};
  return names[static_cast<int>(info.param.cover)];
}

INSTANTIATE_TEST_SUITE_P(Filters, UiInputFilter,
                         ::testing::Values(FilterCase{InputFilter::Stop, 1, 0}, FilterCase{InputFilter::Pass, 1, 1},
                                           FilterCase{InputFilter::Ignore, 0, 1}),
                         FilterName);

TEST_F(UiInput, APressThatMeetsOnlyPassGraphicsStillReachesGameplay) {
  int clicks = 0;
  Button& hint = AddButton(root, {.place = {.size = {300, 300}, .name = "Hint"}, .onClick = [&] { ++clicks; }});
  hint.gameObject().GetComponent<Image>()->inputFilter = InputFilter::Pass;
  Settle();
  const Vec2 at = CenterOf(hint);
  Press(at);
  // Reacting and consuming are separate: the button hears the press, but only a graphic that stops
  // it keeps it from gameplay.
  EXPECT_FALSE(app.input().pointerConsumed()) << "nothing stopped the press";
  Release(at);
  EXPECT_EQ(clicks, 1) << "the pass button still reacted";
}

TEST_F(UiInput, APassingPartOfAButtonPressesItOnce) {
  int clicks = 0;
  Button& b = AddButton(root, {.place = {.size = {400, 200}}, .text = "Go", .onClick = [&] { ++clicks; }});
  // Relies on the label being the first child that AddButton makes for its text.
  Label& text = *b.transform().GetChild(0).gameObject().GetComponent<Label>();
  // The press now goes on from the label to the art behind it, and both lead to the same button.
  // Calling the handler once per graphic would count two clicks.
  text.inputFilter = InputFilter::Pass;
  Settle();
  Tap(b);
  EXPECT_EQ(clicks, 1) << "the label and the button's own art share one handler";
}

TEST_F(UiInput, AGroupThatIgnoresInputDropsItsWholeSubtree) {
  int below = 0, inside = 0;
  Button& under = AddButton(root, {.place = {.size = {600, 600}, .name = "Below"}, .onClick = [&] { ++below; }});
  RectTransform& popup = AddRect(root, {.size = {500, 500}, .name = "Popup"});
  AddPanel(popup.gameObject(), {.place = {.anchors = anchor::kStretch, .size = Vec2(0.0f), .name = "Card"}});
  RectTransform& row = AddRect(popup.gameObject(), {.size = {400, 200}, .name = "Row"});
  Button& deep = AddButton(row.gameObject(), {.place = {.size = {400, 200}, .name = "Deep"},
                                              .onClick = [&] { ++inside; }});
  AddCanvasGroup(row.gameObject());  // a group of its own below does not win the press back
  CanvasGroup& group = AddCanvasGroup(popup.gameObject());
  group.ignoreInput = true;
  Settle();
  // All the pieces share one centre, so this point lies on the deep button, the card and the
  // button below.
  Tap(deep);
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(below, 1) << "card and button alike are not there for the press";
  EXPECT_EQ(app.ui().Raycast(CenterOf(deep)), under.targetGraphic.Get());

  group.ignoreInput = false;
  Settle();
  Tap(deep);
  EXPECT_EQ(inside, 1);
  // Still 1: once the group takes input again, the deep button stops the press before it gets to
  // the one below.
  EXPECT_EQ(below, 1);
}

TEST_F(UiInput, EveryHandlerAPassReachedHearsTheDragAndTheRelease) {
  std::vector<std::string> calls;
  struct Recorder : Component, PointerHandler {
    // Must be set right after AddComponent, since the handlers use it without a check.
    std::vector<std::string>* calls = nullptr;
    void OnPointerDown(const PointerEvent&) override { calls->push_back(gameObject().name + " down"); }
    void OnDrag(const PointerEvent&) override { calls->push_back(gameObject().name + " drag"); }
    void OnPointerUp(const PointerEvent&) override { calls->push_back(gameObject().name + " up"); }
  };
  Image* front = nullptr;
  // The back image is added first, so the front one lies on top and is also what the pointer holds
  // after the loop. Both let the press pass, so both recorders receive it.
  for (const char* name : {"Back", "Front"}) {
    front = &AddImage(root, {.place = {.size = {400, 400}, .name = name}, .inputFilter = InputFilter::Pass});
    front->gameObject().AddComponent<Recorder>()->calls = &calls;
  }
  Settle();
  const Vec2 at = CenterOf(*front);
  Press(at);
  MoveTo(at + Vec2(300.0f, 0.0f));  // far outside both: a captured handler hears it anyway
  Release(at + Vec2(300.0f, 0.0f));
  // Each event goes to every captured handler, topmost first, before the next event is sent.
  EXPECT_EQ(calls, (std::vector<std::string>{"Front down", "Back down", "Front drag", "Back drag", "Front up", "Back up"}));
}

TEST_F(UiInput, APressOutsideAMaskMissesWhatItHides) {
  int clicks = 0;
  RectTransform& window = AddRect(root, {.size = {400, 400}, .name = "Window"});
  window.gameObject().AddComponent<RectMask>();
  // A wide button of which only the middle 400 pixels show.
  Button& wide = AddButton(window.gameObject(), {.place = {.size = {1000, 200}}, .onClick = [&] { ++clicks; }});
  Settle();
  const Vec2 c = CenterOf(wide);
  Tap({c.x + 150.0f, c.y});  // 300 reference pixels right: hidden by the mask
  EXPECT_EQ(clicks, 0);
  Tap(c);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiInput, RotatedAndScaledTargetsAreHitWhereTheyAreDrawn) {
  int clicks = 0;
  // A tall thin bar turned a quarter left lies across the screen.
  Button& bar = AddButton(root, {.place = {.size = {80, 600}}, .onClick = [&] { ++clicks; }});
  bar.transform().SetLocalEulerAngles({0, 0, 90});
  Settle();
  const Vec2 c = CenterOf(bar);
  // 100 view pixels are 200 reference pixels. The upright bar reaches 300 up and the turned one
  // only 40.
  Tap({c.x, c.y - 100.0f});  // above the centre: inside the upright bar, outside the turned one
  EXPECT_EQ(clicks, 0);
  // The reverse case: the turned bar reaches 300 to the side, where the upright one would end at
  // 40.
  Tap({c.x + 100.0f, c.y});
  EXPECT_EQ(clicks, 1);
  // A zero scale has no inverse, so a point can't be mapped back into the rectangle; the hit test
  // has to treat this as a miss.
  bar.transform().SetLocalScale(Vec3(0.0f));
  Settle();
  Tap(c);
  EXPECT_EQ(clicks, 1) << "a rectangle scaled to nothing is hit nowhere";
}

TEST_F(UiInput, AHandlerDestroyedOrHiddenDuringAPressHearsNothingMore) {
  int clicks = 0;
  Button& b = AddButton(root, {.onClick = [&] { ++clicks; }});
  Settle();
  const Vec2 c = CenterOf(b);
  Press(c);
  // Hidden with no frame before the release, so the release itself has to notice that its handler
  // is inactive.
  b.gameObject().SetActive(false);
  Release(c);
  EXPECT_EQ(clicks, 0);
  b.gameObject().SetActive(true);
  Settle();
  Press(c);
  app.scene().Destroy(b.gameObject());
  // Lets a frame pass between the removal and the release. From here on the button reference must
  // not be used, which is why the point was saved beforehand.
  app.Frame();
  Release(c);  // the button and its listener are gone; nothing is called
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(app.ui().capturedHandler(), nullptr);
}

TEST_F(UiInput, AListenerMayRemoveItselfWhileTheClickRuns) {
  std::vector<std::string> calls;
  Button& b = AddButton(root, {});
  // Declared ahead of the listener so the lambda can capture it by reference; the id is filled in
  // when AddListener returns, long before a click reads it.
  int first = 0;
  first = b.onClick.AddListener([&] {
    calls.push_back("first");
    // The listener goes on using its captures after removing itself, so the call under way must
    // keep it alive until it returns.
    b.onClick.RemoveListener(first);
    b.onClick.AddListener([&] { calls.push_back("added"); });
  });
  b.onClick.AddListener([&] { calls.push_back("second"); });
  Settle();
  Tap(b);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"})) << "the running call keeps its list";
  Tap(b);
  // The first listener is gone, and the one it added comes after those already there. It was added
  // once, because the first listener ran only once.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second", "added"}));
}

TEST_F(UiInput, PressFeedbackTintsAndShrinksUntilRelease) {
  Button& b = AddButton(root, {.place = {.size = {400, 200}}});
  Image& art = *b.gameObject().GetComponent<Image>();
  Settle();
  const Vec2 c = CenterOf(b);
  Press(c);
  app.RunFrames(10);  // the tint fades in over a few frames
  const RectTransform& rect = *b.gameObject().GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(rect.feedbackScale(), b.pressedScale);
  EXPECT_NEAR(art.tint().r, b.pressedColor.r, 1e-3f);
  EXPECT_EQ(art.color, Color{}) << "game code's own colour is left alone";
  Release(c);
  app.RunFrames(10);
  EXPECT_FLOAT_EQ(rect.feedbackScale(), 1.0f);
  EXPECT_NEAR(art.tint().r, 1.0f, 1e-3f);
  // No pointer is involved this time: switching the button off is enough to fade the tint to its
  // disabled colour, given some frames to do so.
  b.SetInteractable(false);
  app.RunFrames(10);
  EXPECT_NEAR(art.tint().a, b.disabledColor.a, 1e-3f);
}

}  // namespace
}  // namespace velto
