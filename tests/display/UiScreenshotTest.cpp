// The UI kit drawn by the real renderer: a sample screen made only of the game's styled
// pieces, written as a PNG for people to look at, in one draw call, with its art from
// the game's sprite atlas.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "content/Sprites.h"
#include "content/UIParticleSystems.h"
#include "content/UiAtlas.h"
#include "content/UiKit.h"
#include "display/PictureCheck.h"
#include "platform/Application.h"
#include "platform/Render.h"
#include "platform/ui/UISystem.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

using namespace velto::ui;

class UiScreenshot : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.hasWindow()) << "needs a display: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";
    ASSERT_TRUE(content::RegisterUiAtlas());
    GameObject& camera = app.scene().CreateObject("Camera");
    camera.transform().SetPosition({0, 10, -10});
    camera.transform().SetEulerAngles({20, 0, 0});
    camera.AddComponent<Camera>();
  }

  // A popup with every kind of piece: title ribbon, coins, switches, slider, a radial
  // timer, the needle dial, a progress bar and the two kinds of labelled button.
  void BuildSampleScreen() {
    GameObject& root = AddRootCanvas(app.scene()).gameObject();
    uikit::AddCoinBalance(root, {.amount = "12,480"});
    uikit::AddIconButton(root, {.place = {.name = "Settings"}, .icon = sprites::kIconSettings});
    uikit::AddDimmer(root, {.alpha = 0.35f});
    GameObject& popup = uikit::AddPanel(root, {.place = {.position = {0, 80}, .size = {940, 1260}}}).gameObject();
    uikit::AddTitle(popup, {.place = {.position = {0, -20}, .size = {640, 140}}, .text = "Great!", .ribbon = true});

    AddImage(popup, {.place = {.anchors = anchor::kTop, .position = {0, -300}, .size = {300, 300}, .name = "Rays"},
                     .sprite = sprites::kSunburst, .color = Color::FromHex(0xFFD34D, 0.9f)});
    AddImage(popup, {.place = {.anchors = anchor::kTop, .position = {0, -300}, .size = {220, 220},
                               .name = "Timer Back"},
                     .sprite = sprites::kCircle, .color = Color::FromHex(0x27304F, 0.25f)});
    timer_ = &AddImage(popup, {.place = {.anchors = anchor::kTop, .position = {0, -300}, .size = {220, 220},
                                         .name = "Timer"},
                               .sprite = sprites::kCircle, .color = Color::FromHex(0x3CC25A),
                               .type = ImageType::Filled, .fillMethod = FillMethod::Radial360, .fillAmount = 0.7f});
    AddImage(popup, {.place = {.anchors = anchor::kTop, .position = {0, -300}, .size = {130, 130}, .name = "Coin"},
                     .sprite = sprites::kCoin});
    uikit::AddText(popup, {.place = {.anchors = anchor::kTop, .position = {0, -465}, .size = {800, 110},
                                     .name = "Reward"},
                           .text = "<sprite=19> +1,250", .fontSize = 96});

    GameObject& dial = AddImage(popup, {.place = {.anchors = anchor::kTop, .pivot = {0.5f, sprites::kNeedleDialPivotY},
                                                  .position = {0, -840}, .size = {600, 312}, .name = "Dial"},
                                        .sprite = sprites::kNeedleDial})
                           .gameObject();
    const Anchors dialPivot{{0.5f, sprites::kNeedleDialPivotY}, {0.5f, sprites::kNeedleDialPivotY}};
    GameObject& needle = AddImage(dial, {.place = {.anchors = dialPivot,
                                                   .pivot = {0.5f, sprites::kNeedlePivotY}, .size = {64, 320},
                                                   .name = "Needle"},
                                         .sprite = sprites::kNeedle})
                             .gameObject();
    needle.transform().SetLocalEulerAngles({0, 0, 30});

    GameObject& row = AddRect(popup, {.anchors = anchor::kTop, .position = {0, -950}, .size = {760, 130}, .name = "Row"}).gameObject();
    AddImage(row, {.place = {.anchors = anchor::kLeft, .position = {60, 0}, .size = {110, 110}, .name = "Sound Icon"},
                   .sprite = sprites::kIconSound, .color = Color::FromHex(0x27304F)});
    uikit::AddSwitch(row, {.place = {.anchors = anchor::kLeft, .position = {260, 0}, .name = "Sound"}, .isOn = true});
    AddImage(row, {.place = {.anchors = anchor::kRight, .position = {-320, 0}, .size = {110, 110},
                             .name = "Music Icon"},
                   .sprite = sprites::kIconMusic, .color = Color::FromHex(0x27304F)});
    uikit::AddSwitch(row, {.place = {.anchors = anchor::kRight, .position = {-120, 0}, .name = "Music"}, .isOn = false});
    uikit::AddSlider(popup, {.place = {.anchors = anchor::kTop, .position = {0, -1070}, .size = {700, 60},
                                       .name = "Volume"},
                             .value = 0.6f});
    uikit::AddProgressBar(popup, {.place = {.anchors = anchor::kTop, .position = {0, -1170}, .size = {700, 56}},
                                  .fill = 0.45f});

    play_ = &uikit::AddPrimaryButton(root, {.place = {.position = {0, 280}, .name = "Continue"}, .text = "Continue",
                                            .icon = sprites::kIconPlay});
    uikit::AddSecondaryButton(root, {.place = {.position = {0, 100}, .name = "NoThanks"}, .text = "No thanks",
                                     .tone = uikit::Tone::Grey});
    AddImage(root, {.place = {.anchors = anchor::kBottom, .position = {190, 190}, .size = {170, 210}, .name = "Hand"},
                    .sprite = sprites::kTutorialHand, .preserveAspect = true});
  }

  test::Picture Shot(const std::string& name) {
    const auto path = std::filesystem::path(VELTO_TEST_OUTPUT_DIR) / "screenshots" / name;
    EXPECT_TRUE(app.renderer().SaveScreenshot(path.string()));
    return test::Picture::Load(path.string());
  }
  GameObject& root() { return app.scene().FindFirst<Canvas>()->gameObject(); }
  static test::PixelRect RectOf(GameObject& under, const std::string& name) {
    GameObject* found = test::FindShown(under, name);
    EXPECT_NE(found, nullptr) << name;
    return found ? test::ViewRectOf(*found) : test::PixelRect{};
  }
  static test::PixelRect RectOf(Component& under, const std::string& name) { return RectOf(under.gameObject(), name); }
  // The middle of an element: its rectangle shrunk by `margin` of its size on each side.
  static test::PixelRect Around(Component& element, float margin) {
    const test::PixelRect r = test::ViewRectOf(element.gameObject());
    const int dx = static_cast<int>((r.x1 - r.x0) * margin), dy = static_cast<int>((r.y1 - r.y0) * margin);
    return {r.x0 + dx, r.y0 + dy, r.x1 - dx, r.y1 - dy};
  }

  Application app{test::PhoneWindowConfig()};
  Image* timer_ = nullptr;
  Button* play_ = nullptr;
};

TEST_F(UiScreenshot, SampleScreenIsOneDrawCallAndShowsItsArt) {
  BuildSampleScreen();
  app.RunFrames(3);
  const RenderStats stats = app.renderer().lastFrameStats();
  EXPECT_EQ(stats.uiDrawCalls, 1) << "one canvas, one atlas, one font: one batch";
  EXPECT_GT(stats.uiQuads, 150);

  const test::Picture shot = Shot("ui_kit_sample.png");
  ASSERT_FALSE(shot.empty());
  // The middle of the primary button is its green art, not a plain rectangle or the sky.
  EXPECT_TRUE(test::Shows(shot, Around(*play_, 0.3f), test::ButtonGreen, 0.25)) << "the Continue button";
  EXPECT_TRUE(test::HasInk(shot, RectOf(*play_, "Text"))) << "its label";
  EXPECT_TRUE(test::Shows(shot, RectOf(root(), "Panel/Coin"), test::CoinGold, 0.3)) << "the popup's coin";
  EXPECT_TRUE(test::HasInk(shot, RectOf(root(), "Amount"))) << "the balance's amount";
  EXPECT_TRUE(test::HasInk(shot, RectOf(root(), "Title"), 0.1)) << "the white title on its ribbon";
  EXPECT_TRUE(test::Shows(shot, RectOf(root(), "Title Ribbon"), test::RibbonRed, 0.3)) << "the ribbon";
  // The radial timer, filled clockwise from the top to 0.7: its right half is green, its
  // top-left quarter not.
  const test::PixelRect timer = test::ViewRectOf(timer_->gameObject());
  const int midX = (timer.x0 + timer.x1) / 2, midY = (timer.y0 + timer.y1) / 2;
  EXPECT_TRUE(test::Shows(shot, {midX + 10, timer.y0, timer.x1, timer.y1}, test::ButtonGreen, 0.3)) << "filled";
  EXPECT_TRUE(test::ShowsNoMoreThan(shot, {timer.x0, timer.y0, midX - 10, midY - 10}, test::ButtonGreen, 0.02))
      << "the unfilled quarter";
}

TEST_F(UiScreenshot, ASubCanvasOfItsOwnOrderCostsOneMoreCallAndHiddenScreensNone) {
  BuildSampleScreen();
  GameObject& root = app.scene().GetRoot(app.scene().rootCount() - 1);
  Canvas& popup = AddCanvas(root, {.sortingOrder = 10, .overrideSorting = true, .name = "Notice"});
  uikit::AddPanel(popup.gameObject(), {.place = {.size = {600, 300}}});
  app.RunFrames(2);
  EXPECT_EQ(app.renderer().lastFrameStats().uiDrawCalls, 2);
  popup.gameObject().SetActive(false);
  root.transform().GetChild(3).gameObject().SetActive(false);  // the popup panel of the sample
  app.RunFrames(2);
  EXPECT_EQ(app.renderer().lastFrameStats().uiDrawCalls, 1);
  EXPECT_LT(app.renderer().lastFrameStats().uiQuads, 100) << "a hidden screen adds no quads";
}

// Sprites and letters have programs of their own: one list, one batch, and a new call
// only where the list turns from one kind to the other.
TEST_F(UiScreenshot, ABatchIsDrawnInRunsOfOneProgram) {
  GameObject& root = AddRootCanvas(app.scene()).gameObject();
  for (float x : {-300.0f, 0.0f})
    AddImage(root, {.place = {.position = {x, 300}, .size = {200, 200}}, .sprite = sprites::kWhite,
                    .color = Color::FromHex(0x2040E0)});
  app.RunFrames(2);
  EXPECT_EQ(app.renderer().lastFrameStats().uiDrawCalls, 1);
  EXPECT_EQ(app.renderer().lastFrameStats().uiRuns, 1) << "sprites in a row share a call";
  uikit::AddText(root, {.place = {.position = {0, 0}, .size = {600, 120}}, .text = "Hello", .fontSize = 90});
  Image& last = AddImage(root, {.place = {.position = {0, -300}, .size = {200, 200}, .name = "Last"},
                                .sprite = sprites::kWhite, .color = Color::FromHex(0xE02020)});
  app.RunFrames(2);
  EXPECT_EQ(app.renderer().lastFrameStats().uiDrawCalls, 1);
  EXPECT_EQ(app.renderer().lastFrameStats().uiRuns, 3) << "sprites, letters, a sprite";
  const test::Picture shot = Shot("ui-program-runs.png");
  ASSERT_FALSE(shot.empty());
  EXPECT_TRUE(test::Shows(shot, Around(last, 0.2f), test::Near(0xE02020, 12), 0.9)) << "the sprite after the text";
}

// The sample win popup with its confetti and a sparkle burst on the coin: the particles
// are quads of the same canvas list, so the screen is still drawn in one call.
TEST_F(UiScreenshot, WinConfettiJoinsTheScreensOneDrawCall) {
  BuildSampleScreen();
  GameObject& root = app.scene().FindFirst<Canvas>()->gameObject();  // the root canvas comes first
  RectTransform& area = AddRect(root, {.anchors = anchor::kStretch, .size = Vec2(0.0f), .name = "Confetti"});
  auto* particles = area.gameObject().AddComponent<content::UIParticleSystems>();
  app.RunFrames(1);
  particles->Play(content::UIParticleSystems::Kind::Confetti);
  particles->Play(content::UIParticleSystems::Kind::Sparkles, {0.0f, 420.0f});
  app.RunFrames(40);
  const RenderStats stats = app.renderer().lastFrameStats();
  EXPECT_EQ(stats.uiDrawCalls, 1);
  EXPECT_GT(stats.uiQuads, 150 + 100) << "the particles' quads are in the list";
  const test::Picture shot = Shot("win-confetti.png");
  ASSERT_FALSE(shot.empty());
  const auto vivid = [](test::Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 110; };
  // Above the popup, between the balance and the settings button, the sample shows only the
  // dimmed sky: there the confetti is falling.
  const test::PixelRect top = shot.Whole().Band(0.0, 0.08);
  EXPECT_TRUE(test::Shows(shot, {shot.width() * 2 / 5, top.y0, shot.width() * 4 / 5, top.y1}, vivid, 0.03))
      << "confetti at the top";
}

}  // namespace
}  // namespace velto
