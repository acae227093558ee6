// The game's UI pieces with the game's own atlas, and presses on the UI during a run on a
// real stage: a press the UI takes never steers the ball.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/Sprites.h"
#include "content/UiAtlas.h"
#include "content/UiKit.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UISystem.h"
#include "support/GameFixture.h"

namespace velto {
namespace {

using namespace velto::ui;

TEST(GameAtlas, HoldsEverySpriteTheGameNamesWithNineSlicesWhereItStretchesThem) {
  ASSERT_TRUE(content::RegisterUiAtlas()) << "the build makes it from assets/ui";
  const SpriteAtlas& atlas = *SpriteAtlas::Shared();
  struct Expected {
    int index;
    const char* name;
    bool sliced;
  };
  // Each row ties an index constant to the sprite's name in the atlas, so an atlas packed in
  // another order fails here instead of drawing the wrong picture. The sliced rows are the pieces
  // drawn at many sizes, whose borders must not stretch with them.
  const Expected sprites[] = {
      {sprites::kPrestigeMark, "prestige_mark", false}, {sprites::kCoin, "coin", false},
      {sprites::kDecoration, "decoration", false},      {sprites::kPanel, "panel", true},
      {sprites::kPanelPopup, "panel_popup", true},      {sprites::kButtonGreen, "button_green", true},
      {sprites::kButtonGrey, "button_grey", true},      {sprites::kBarTrack, "bar_track", true},
      {sprites::kBarFill, "bar_fill", true},            {sprites::kSwitchTrack, "switch_track", true},
      {sprites::kRibbon, "ribbon", true},               {sprites::kNeedleDial, "needle_dial", false},
      {sprites::kNeedle, "needle", false},              {sprites::kTutorialHand, "tutorial_hand", false},
      {sprites::kIconHome, "icon_home", false},         {sprites::kIconTrophy, "icon_trophy", false},
      {sprites::kLogo, "logo", false},
  };
  for (const Expected& e : sprites) {
    const Sprite* s = atlas.Find(e.index);
    ASSERT_NE(s, nullptr) << e.name;
    EXPECT_EQ(s->name, e.name) << e.index;
    EXPECT_EQ(s->sliced(), e.sliced) << e.name;
  }
  // The table above names only some sprites; this loop asks for every index from 0 to kLogo, so a
  // hole in the numbering fails too. An index after kLogo would lie outside it.
  for (int index = 0; index <= sprites::kLogo; ++index) EXPECT_NE(atlas.Find(index), nullptr) << index;
  // The coin is coloured art, not a blank: its centre is opaque gold.
  const Sprite& coin = *atlas.Find(sprites::kCoin);
  // The mean of the two UV corners is the sprite's middle whichever corner is the upper one; times
  // the sheet size it becomes a pixel. The sample is then taken 20 rows away from that middle.
  const int x = static_cast<int>((coin.uvMin.x + coin.uvMax.x) * 0.5f * atlas.width());
  const int y = static_cast<int>((coin.uvMin.y + coin.uvMax.y) * 0.5f * atlas.height()) + 20;
  // Pixels lie row by row with four bytes each, so px[0] is red, px[2] blue and px[3] alpha. The
  // cast makes the whole offset a size_t product.
  const std::uint8_t* px = &atlas.rgba()[(static_cast<std::size_t>(y) * atlas.width() + x) * 4];
  EXPECT_EQ(px[3], 255);
  EXPECT_GT(px[0], 200);
  EXPECT_LT(px[2], 120);
}

// The driver holds the whole sheet for the whole game: rows below the last sprite would
// be megabytes of nothing.
TEST(GameAtlas, TheSheetEndsBelowItsLowestSprite) {
  // Asserted rather than expected, because the next line dereferences the shared atlas.
  ASSERT_TRUE(content::RegisterUiAtlas());
  const SpriteAtlas& atlas = *SpriteAtlas::Shared();
  int lowestRow = 0;
  // Here uvMin.y is a sprite's bottom edge, counted in rows from the top of the sheet, so the
  // largest one belongs to the lowest sprite. Rounding undoes the division by the height, which
  // may come back a hair under the whole row.
  for (const Sprite& s : atlas.sprites())
    lowestRow = std::max(lowestRow, static_cast<int>(std::lround(s.uvMin.y * static_cast<float>(atlas.height()))));
  // Below the lowest sprite only its extruded edge and the gap between sprites.
  EXPECT_LE(atlas.height() - lowestRow, 3) << "sheet " << atlas.width() << " x " << atlas.height();
  // An atlas without sprites would leave the row at 0.
  EXPECT_GT(lowestRow, 0);
}

TEST(GameAtlas, AFolderWithoutTheAtlasIsPassedOverWithItsName) {
  // The environment folder comes first; the build's atlas is still found after it.
  setenv("VELTO_UI_ATLAS_DIR", "/nonexistent/velto-atlas", 1);
  // The variable belongs to the whole process. The checks are EXPECTs, which do not leave the
  // test, so unsetenv below is reached even when one fails and later tests look in the usual
  // folders.
  EXPECT_EQ(content::UiAtlasDirs().front(), "/nonexistent/velto-atlas");
  EXPECT_TRUE(content::RegisterUiAtlas());
  unsetenv("VELTO_UI_ATLAS_DIR");
}

class UiKitPieces : public ::testing::Test {
 protected:
  // Must stay declared before root: members are built in this order, and root's canvas is created
  // in this app's scene.
  test::HeadlessApp headless;
  GameObject& root = AddRootCanvas(headless.scene()).gameObject();
};

TEST_F(UiKitPieces, ButtonsAreNeverSmallerThanAFingerAndLookAlike) {
  Button& play = uikit::AddPrimaryButton(root, {.place = {.name = "Play"}, .text = "Play"});
  Button& tiny = uikit::AddIconButton(root, {.place = {.size = {60, 60}, .name = "Close"}, .icon = sprites::kIconClose});
  Button& secondary = uikit::AddSecondaryButton(root, {.place = {.size = {300, 80}}, .text = "Skip",
                                                       .tone = uikit::Tone::Grey});
  // Tiny asked for 60 by 60 and secondary for a height of 80. What is measured is the size each
  // button ended up with, and its shorter side has to reach kMinTouch.
  for (Button* b : {&play, &tiny, &secondary}) {
    const Vec2 size = b->gameObject().GetComponent<RectTransform>()->sizeDelta();
    EXPECT_GE(std::min(size.x, size.y), uikit::kMinTouch) << b->gameObject().name;
    EXPECT_EQ(b->gameObject().GetComponent<Image>()->inputFilter, InputFilter::Stop);
  }
  EXPECT_EQ(play.gameObject().GetComponent<Image>()->sprite, sprites::kButtonGreen);
  EXPECT_EQ(secondary.gameObject().GetComponent<Image>()->sprite, sprites::kButtonGrey);
  Transform& t = play.transform();
  // Asserted because the lines below take child 0 without a null check. The label is a child
  // object, while the button's own Image carries the background.
  ASSERT_EQ(t.childCount(), 1);
  EXPECT_EQ(t.GetChild(0).gameObject().name, "Text");
  EXPECT_EQ(t.GetChild(0).gameObject().GetComponent<Label>()->text, "Play");
  EXPECT_EQ(tiny.transform().GetChild(0).gameObject().GetComponent<Image>()->sprite, sprites::kIconClose);
}

// A call that names part of a placement keeps the piece's own defaults for the rest.
TEST_F(UiKitPieces, APartPlacementKeepsThePiecesOwnDefaultsForTheRest) {
  struct Case {
    GameObject* object;
    const char* name;
    Anchors anchors;
    Vec2 pivot, position, size;
  };
  // Each row gives a call with a partial placement and the full placement expected from it. The
  // first sets only the position, so its name, bottom anchor, centred pivot and 640 by 200 size
  // are the button's defaults. The last passes through ui::Exactly, and its zero position and zero
  // size must arrive as zeros.
  const Case cases[] = {
      {&uikit::AddPrimaryButton(root, {.place = {.position = {0, 500}}, .text = "Play"}).gameObject(), "Button",
       anchor::kBottom, Vec2(0.5f), {0, 500}, {640, 200}},
      {&uikit::AddIconButton(root, {.place = {.name = "Close"}}).gameObject(), "Close", anchor::kTopRight, Vec2(0.5f),
       {-110, -110}, {150, 150}},
      {&uikit::AddBalancePill(root, {.place = {.size = {500, 140}}}).gameObject(), "Coins", anchor::kTopLeft,
       {0.0f, 0.5f}, {40, -110}, {500, 140}},
      {&uikit::AddText(root, {.place = {.anchors = anchor::kTop}, .text = "Hi"}).gameObject(), "Text", anchor::kTop,
       Vec2(0.5f), Vec2(0.0f), {800, 90}},
      {&uikit::AddPanel(root, {.place = ui::Exactly({.anchors = anchor::kStretch, .size = Vec2(0.0f)})}).gameObject(),
       "Rect", anchor::kStretch, Vec2(0.5f), Vec2(0.0f), Vec2(0.0f)},
  };
  for (const Case& c : cases) {
    const RectTransform& rect = *RectOf(*c.object);
    EXPECT_EQ(c.object->name, c.name);
    EXPECT_EQ(rect.anchors().min, c.anchors.min) << c.name;
    EXPECT_EQ(rect.anchors().max, c.anchors.max) << c.name;
    EXPECT_EQ(rect.pivot(), c.pivot) << c.name;
    EXPECT_EQ(rect.anchoredPosition(), c.position) << c.name;
    EXPECT_EQ(rect.sizeDelta(), c.size) << c.name;
  }
  // A ribbon title names its banner after the title's default name.
  uikit::AddTitle(root, {.text = "WIN", .ribbon = true});
  // The title is the latest piece added to root, so its banner is the last child.
  EXPECT_EQ(root.transform().GetChild(root.transform().childCount() - 1).gameObject().name, "Title Ribbon");
}

TEST_F(UiKitPieces, CoinLabelsProgressBarsAndSwitchesAreWiredForTheScreens) {
  Label& coins = uikit::AddCoinBalance(root, {.amount = "1.2K"});
  // The amount is a ready text: the piece puts the coin's sprite tag before it and does not format
  // the number.
  EXPECT_EQ(coins.text, "<sprite=19> 1.2K");
  EXPECT_EQ(coins.gameObject().name, "Amount");
  Image& fill = uikit::AddProgressBar(root, {.fill = 0.3f});
  EXPECT_EQ(fill.type, ImageType::Filled);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0.3f);

  Toggle& sound = uikit::AddSwitch(root, {.place = {.name = "Sound"}, .isOn = false});
  // The knob is found by its place among the switch's children, so their order matters here; the
  // name check confirms that child 1 is the right one.
  RectTransform& knob = *sound.transform().GetChild(1).gameObject().GetComponent<RectTransform>();
  EXPECT_EQ(knob.gameObject().name, "Knob");
  // Read before the switch is turned on, as the knob leaves this place afterwards. The second
  // switch starts off with the same default size, so the value serves for it as well.
  const float offX = knob.anchoredPosition().x;
  sound.SetIsOn(true);
  headless.app.RunSeconds(0.3);
  EXPECT_GT(knob.anchoredPosition().x, offX) << "the knob slides to the on side";
  Toggle& music = uikit::AddSwitch(root, {.place = {.name = "Music"}, .isOn = false, .animateKnob = false});
  RectTransform& still = *music.transform().GetChild(1).gameObject().GetComponent<RectTransform>();
  // With animateKnob false the switch changes its state but leaves the knob alone, even after the
  // same 0.3 s that moved the first one.
  music.SetIsOn(true);
  headless.app.RunSeconds(0.3);
  EXPECT_EQ(still.anchoredPosition().x, offX) << "left to the screen that asked for it";
  EXPECT_TRUE(sound.graphic->enabled()) << "the green track shows";
}

// The real game on its first stage, with a button over the play area as screens place them.
class UiOverPlay : public test::GameTest {
 protected:
  void SetUp() override {
    BootToMenu();
    ui().UIState(UISTATE::INGAME, 0);  // the menu leaves the play area as play begins
    app().RunFrames(2);
    GameObject& hud = AddRootCanvas(scene(), {.name = "Hud"}).gameObject();
    // The click handler captures the fixture, so it may run only while the fixture lives. It
    // counts clicks so that the tests can tell none from one.
    pause = &uikit::AddIconButton(hud, {.place = {.anchors = anchor::kCenter, .position = {0, 0}, .size = {200, 200},
                                                  .name = "Pause"},
                                        .icon = sprites::kIconPause, .onClick = [this] { ++clicks; }});
    StartRun();
    app().RunFrames(5);
  }
  // Presses at a point, drags 120 view pixels right over some frames, lets go.
  float DragFrom(Vec2 at) {
    // The return value is the ball's sideways move in world units, while the drag is in view
    // pixels.
    const float before = player().transform().position().x;
    app().input().PointerDown(at.x, at.y);
    app().Frame();
    // One frame runs after each move, so the game sees a drag in six steps of 20 pixels and not
    // one jump. The release is at the last step's point, 6 x 20 = 120.
    for (int i = 1; i <= 6; ++i) {
      app().input().PointerMove(at.x + 20.0f * i, at.y);
      app().Frame();
    }
    app().input().PointerUp(at.x + 120.0f, at.y);
    app().Frame();
    return player().transform().position().x - before;
  }

  Button* pause = nullptr;
  int clicks = 0;
};

TEST_F(UiOverPlay, ADragThatStartsOnAButtonNeverSteersTheBall) {
  // The button is placed in canvas units but the pointer works in view pixels, so its centre is
  // converted first.
  const Vec2 onButton = app().ui().ViewCenterOf(*pause->gameObject().GetComponent<RectTransform>());
  EXPECT_NEAR(DragFrom(onButton), 0.0f, 1e-3f);
  EXPECT_FALSE(player().isDrag);
  EXPECT_EQ(clicks, 0) << "released off the button: no click either";
  // The control for the zero above: without it, a drag too short to steer or a ball that cannot
  // move would pass as well. The path starts 150 pixels to the left and 250 off in y, clear of the
  // button.
  EXPECT_GT(DragFrom({onButton.x - 150.0f, onButton.y + 250.0f}), 0.2f) << "the same drag beside it steers";
  // Press and release at one point make a click. The count was still 0 after both drags, so
  // exactly 1 is expected.
  app().input().PointerDown(onButton.x, onButton.y);
  app().Frame();
  app().input().PointerUp(onButton.x, onButton.y);
  app().Frame();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace velto
