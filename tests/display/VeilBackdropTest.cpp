// A modal's veil over a live scene: the frame under the veil is kept as a picture while
// the UI under it stays the same, the UI over it is drawn every frame, and a light veil
// keeps the scene live.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "content/Sprites.h"
#include "content/UiAtlas.h"
#include "content/UiKit.h"
#include "display/PictureCheck.h"
#include "platform/Application.h"
#include "platform/Render.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UISystem.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

using namespace velto::ui;

// A big red ball in the middle of the view that the test slides sideways, under a
// canvas with a label, a veil, and a white square over the veil.
class VeilBackdrop : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.hasWindow()) << "needs a display: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";
    ASSERT_TRUE(content::RegisterUiAtlas());
    GameObject& camera = app.scene().CreateObject("Camera");
    camera.transform().SetPosition({0, 0, -10});
    camera.AddComponent<Camera>()->skyDetail = false;
    ball_ = &app.scene().CreateObject("Ball");
    auto* renderer = ball_->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Sphere();
    renderer->sharedMaterial = Material::Toon("red", Color::FromHex(0xE02020));
    ball_->transform().SetLocalScale(Vec3(4.0f));
  }

  void BuildScreen(float veilAlpha) {
    GameObject& root = AddRootCanvas(app.scene()).gameObject();
    under_ = &uikit::AddText(root, {.place = {.anchors = anchor::kTop, .position = {0, -120}, .size = {800, 120},
                                              .name = "Under"},
                                    .text = "12", .fontSize = 90});
    veil_ = &uikit::AddDimmer(root, {.alpha = veilAlpha});
    over_ = &AddImage(root, {.place = {.anchors = anchor::kBottom, .position = {-300, 200}, .size = {120, 120},
                                       .name = "Over"},
                             .sprite = sprites::kWhite});
    app.RunFrames(2);
  }

  test::Picture Shot(const std::string& name) {
    const auto path = std::filesystem::path(VELTO_TEST_OUTPUT_DIR) / "screenshots" / name;
    EXPECT_TRUE(app.renderer().SaveScreenshot(path.string()));
    return test::Picture::Load(path.string());
  }
  // Slides the ball far enough that the middle of the view shows another thing.
  void SlideBall() {
    ball_->transform().SetPosition({3.0f, 0.0f, 0.0f});
    app.RunFrames(2);
  }
  static test::PixelRect Middle() { return {200, 400, 340, 560}; }

  Application app{test::PhoneWindowConfig()};
  GameObject* ball_ = nullptr;
  Label* under_ = nullptr;
  Image* veil_ = nullptr;
  Image* over_ = nullptr;
};

TEST_F(VeilBackdrop, TheSceneUnderAVeilHoldsStillAndIsNotDrawnAgain) {
  BuildScreen(0.6f);
  const test::Picture before = Shot("veil-before.png");
  SlideBall();
  EXPECT_EQ(app.renderer().lastFrameStats().meshInstances, 0) << "the kept picture stands in for the scene";
  const test::Picture after = Shot("veil-after.png");
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.Differing(before, after.Whole(), 0), 0);
}

// UI over the veil that rests joins the kept picture; once it moves it is drawn again,
// where it is now and not also where it was.
TEST_F(VeilBackdrop, RestingUiOverTheVeilJoinsThePictureUntilItMoves) {
  BuildScreen(0.6f);
  app.RunFrames(15);
  EXPECT_EQ(app.renderer().lastFrameStats().uiDrawCalls, 0) << "the resting square is in the picture";
  const test::PixelRect first = test::ViewRectOf(over_->gameObject());
  const test::Picture before = Shot("veil-over-before.png");
  over_->rectTransform()->SetAnchoredPosition({300, 200});
  app.RunFrames(2);
  const test::PixelRect moved = test::ViewRectOf(over_->gameObject());
  const test::Picture after = Shot("veil-over-after.png");
  const auto white = test::Near(0xFFFFFF, 12);
  EXPECT_TRUE(test::Shows(before, first, white, 0.9));
  EXPECT_TRUE(test::Shows(after, moved, white, 0.9)) << "the square in its new place";
  EXPECT_TRUE(test::ShowsNoMoreThan(after, first, white, 0.05)) << "and gone from the old one";
}

// The veil's own colour, or the UI under it, is part of the kept picture: when either
// changes the frame under the veil is drawn again, with the scene as it is now.
TEST_F(VeilBackdrop, AChangeUnderTheVeilDrawsTheSceneAgain) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"the label under the veil", [this] { under_->text = "13"; }},
      {"the veil's colour", [this] { veil_->color.a = 0.7f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ball_->transform().SetPosition({0.0f, 0.0f, 0.0f});
    if (!veil_) BuildScreen(0.6f);
    veil_->color.a = 0.6f;
    under_->text = "12";
    app.RunFrames(2);
    const test::Picture before = Shot("veil-change-before.png");
    ball_->transform().SetPosition({3.0f, 0.0f, 0.0f});
    c.change();
    app.RunFrames(1);
    EXPECT_GT(app.renderer().lastFrameStats().meshInstances, 0) << "the frame of the change draws the scene";
    const test::Picture after = Shot("veil-change-after.png");
    EXPECT_GT(after.Differing(before, Middle(), 6), 1000) << "the ball has left the middle";
  }
}

TEST_F(VeilBackdrop, ALightVeilKeepsTheSceneLive) {
  BuildScreen(0.35f);
  const test::Picture before = Shot("light-veil-before.png");
  SlideBall();
  EXPECT_GT(app.renderer().lastFrameStats().meshInstances, 0);
  const test::Picture after = Shot("light-veil-after.png");
  EXPECT_GT(after.Differing(before, Middle(), 6), 1000);
}

}  // namespace
}  // namespace velto
