// The GL renderer and the window, under a real (virtual) display: what a frame shows,
// how pointer events reach the game view through the letterbox, and that text and
// meshes stay batched as scenes grow.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "content/SharedLooks.h"
#include "content/UIParticleSystems.h"
#include "content/UiAtlas.h"
#include "display/PictureCheck.h"
#include "platform/Application.h"
#include "platform/Font.h"
#include "platform/GLResources.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Render.h"
#include "platform/Shaders.h"
#include "platform/ui/UIBuilders.h"

namespace velto {
namespace {

const Vec3 kCameraPosition(0, 10, -10);
const Vec3 kCameraEuler(34, 0, 0);

AppConfig Windowed(int width = 540, int height = 960) {
  AppConfig config;
  config.headless = false;
  config.simulatedClock = true;
  config.windowWidth = width;
  config.windowHeight = height;
  return config;
}

std::string OutputPath(const std::string& name) {
  return (std::filesystem::path(VELTO_TEST_OUTPUT_DIR) / "render" / name).string();
}

// The point the camera looks at, `distance` along its view.
Vec3 Ahead(float distance) { return kCameraPosition + EulerToQuat(kCameraEuler) * Vec3(0, 0, 1) * distance; }

class RenderTest : public testing::Test {
 protected:
  explicit RenderTest(AppConfig config = Windowed()) : app_(std::move(config)) {}

  void SetUp() override {
    ASSERT_TRUE(app_.hasWindow()) << "needs a display: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";
    GameObject& camera = scene().CreateObject("Camera");
    camera.transform().SetPosition(kCameraPosition);
    camera.transform().SetEulerAngles(kCameraEuler);
    camera.AddComponent<Camera>();
  }

  Scene& scene() { return app_.scene(); }

  GameObject& AddMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, Vec3 position, Vec3 scale) {
    GameObject& o = scene().CreateObject("Mesh");
    o.transform().SetPosition(position);
    o.transform().SetLocalScale(scale);
    auto* r = o.AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->sharedMaterial = std::move(material);
    return o;
  }

  // A label just in front of a ball, towards the camera, as the game places them. Its
  // height is in the ball's own units, which the ball's scale enlarges.
  TextLabel& AddLabel(GameObject& ball, const std::string& text) {
    GameObject& o = scene().CreateObject("Label", &ball.transform());
    const Vec3 centre = ball.transform().position();
    const float radius = 0.5f * ball.transform().lossyScale().y;
    o.transform().SetPosition(centre + glm::normalize(kCameraPosition - centre) * (radius + 0.2f));
    auto* label = o.AddComponent<TextLabel>();
    label->text = text;
    label->height = 0.65f;
    return *label;
  }

  Application app_;
};

// ---- what a frame shows -----------------------------------------------------------------

using test::Near;
using test::Picture;
using test::PixelRect;
using test::Rgb;

TEST_F(RenderTest, BasicSceneShowsBallLabelWaterHudAndKeepsRightOnTheRight) {
  constexpr unsigned kBall = 0xFF3B6B, kLetter = 0xFFE14D, kRightBox = 0x2ECC71;
  const Vec3 centre = Ahead(12.0f);
  AddMesh(Mesh::Box(), Material::Toon("floor", Color::FromHex(0xF4EEDD)), {0, centre.y - 2.0f, centre.z + 20},
          {7, 1, 60});
  auto water = std::make_shared<Material>();
  water->shader = ShaderKind::Water;
  water->color = Color::FromHex(0x1E88E5);
  AddMesh(Mesh::Plane(8, 8), water, {0, centre.y - 2.4f, centre.z + 20}, {60, 1, 80});
  auto ballMaterial = Material::Toon("ball", Color::FromHex(kBall));
  ballMaterial->outline = 0.06f;
  GameObject& ball = AddMesh(Mesh::Sphere(), ballMaterial, centre, Vec3(2.5f));
  TextLabel& letter = AddLabel(ball, "A");
  letter.color = Color::FromHex(kLetter);
  AddMesh(Mesh::Box(), Material::Toon("right", Color::FromHex(kRightBox)), centre + Vec3(4, 0, 0), Vec3(1.5f));
  ASSERT_TRUE(content::RegisterUiAtlas()) << "the coin is the game's sprite";
  auto* hud = scene().CreateObject("Hud").AddComponent<ScreenText>();
  hud->text = "<sprite=19> 120";
  hud->position = {270, 40};
  hud->anchorX = 0.5f;
  hud->pixelHeight = 48;
  hud->panelColor = Color::FromHex(0x000000, 0.35f);

  app_.RunFrames(2);
  const std::string path = OutputPath("basic.png");
  ASSERT_TRUE(app_.renderer().SaveScreenshot(path));
  const Picture shot = Picture::Load(path);
  ASSERT_EQ(shot.width(), 540) << path;
  ASSERT_EQ(shot.height(), 960) << path;

  EXPECT_GT(shot.Count({210, 420, 330, 540}, Near(kBall, 60)), 1500) << "the ball fills the middle of " << path;
  EXPECT_GT(shot.Count({240, 450, 300, 510}, Near(kLetter, 50)), 150) << "its letter is on it in " << path;
  const auto green = [](Rgb c) { return c.g > 120 && c.g > c.r + 60 && c.g > c.b + 30; };
  EXPECT_GT(shot.Count({300, 0, 540, 960}, green), 1000) << "+X is on the right in " << path;
  EXPECT_EQ(shot.Count({0, 0, 270, 960}, green), 0) << "and not on the left in " << path;
  EXPECT_GT(shot.Count({0, 0, 540, 960}, test::Watery), 20000) << "water beside the floor in " << path;
  EXPECT_GT(shot.Count({150, 0, 390, 110}, test::CoinGold), 200) << "the coin of the HUD line in " << path;
  EXPECT_LT(shot.Share(shot.Whole(), Near(0xE8F6FF, 6)), 0.5)
      << "the view is not one flat colour: " << path;
}

// ---- render resolution and the effects that read the frame back --------------------------

class RenderedFrames : public RenderTest {
 protected:
  Picture Shoot(const std::string& name) {
    app_.RunFrames(2);
    const std::string path = OutputPath(name);
    EXPECT_TRUE(app_.renderer().SaveScreenshot(path));
    return Picture::Load(path);
  }
  Camera& camera() { return *scene().FindFirst<Camera>(); }
};

TEST_F(RenderedFrames, ALowerRenderResolutionScalesTheSceneButNotTheScreenText) {
  constexpr unsigned kBall = 0xFF3B6B;
  GameObject& ball = AddMesh(Mesh::Sphere(), Material::Toon("ball", Color::FromHex(kBall)), Ahead(12.0f), Vec3(2.5f));
  AddMesh(Mesh::Box(), Material::Toon("floor", Color::FromHex(0xF4EEDD)), ball.transform().position() - Vec3(0, 2, -10),
          {7, 1, 40});
  auto* hud = scene().CreateObject("Hud").AddComponent<ScreenText>();
  hud->text = "Level 12";
  hud->position = {270, 40};
  hud->anchorX = 0.5f;
  hud->pixelHeight = 48;

  const Picture full = Shoot("scale-100.png");
  EXPECT_FALSE(app_.renderer().lastFrameStats().offscreen) << "full resolution goes straight to the window";
  app_.renderer().SetRenderResolution(270, 480);
  const Picture half = Shoot("scale-50.png");
  EXPECT_EQ(app_.renderer().lastFrameStats().scene, (PixelSize{270, 480}));
  EXPECT_TRUE(app_.renderer().lastFrameStats().offscreen);

  ASSERT_EQ(half.width(), 540);
  EXPECT_GT(half.Count({210, 420, 330, 540}, Near(kBall, 60)), 1500) << "the smaller scene still fills the view";
  EXPECT_GT(full.Differing(half, {200, 380, 340, 580}, 40), 50) << "the ball's edge is drawn with fewer pixels";
  EXPECT_LT(full.Differing(half, {150, 30, 390, 100}, 12), 10) << "the screen text is drawn at full resolution";

  app_.renderer().ResetRenderResolution();
  Shoot("scale-reset.png");
  EXPECT_EQ(app_.renderer().lastFrameStats().scene, (PixelSize{540, 960}));
  EXPECT_FALSE(app_.renderer().lastFrameStats().offscreen);
}

// A post standing in water, and a box on a floor: what the depth and normals add.
class ReadBackEffects : public RenderedFrames {
 protected:
  void SetUp() override {
    RenderedFrames::SetUp();
    const Vec3 centre = Ahead(12.0f);
    auto water = std::make_shared<Material>();
    water->shader = ShaderKind::Water;
    water->color = Color::FromHex(0x1E88E5);
    AddMesh(Mesh::Plane(8, 8), water, {0, centre.y - 1.0f, centre.z}, {30, 1, 30});
    AddMesh(Mesh::Cylinder(), Material::Toon("post", Color::FromHex(0x8D6E63)), {-2.5f, centre.y, centre.z},
            {1.2f, 3.0f, 1.2f});
    AddMesh(Mesh::Box(), Material::Toon("crate", Color::FromHex(0xFFB74D)), {2.5f, centre.y, centre.z}, Vec3(1.6f));
  }
};

TEST_F(ReadBackEffects, TheDepthTextureFoamsWaterRoundWhatStandsInIt) {
  const auto foam = [](Rgb c) { return c.r > 200 && c.g > 220 && c.b > 220; };
  const Picture plain = Shoot("foam-off.png");
  camera().depthTexture = true;
  const Picture foamy = Shoot("foam-on.png");
  EXPECT_TRUE(app_.renderer().lastFrameStats().offscreen);
  // Round the post's foot, left of the middle.
  const int before = plain.Count({60, 380, 270, 640}, foam), after = foamy.Count({60, 380, 270, 640}, foam);
  EXPECT_GT(after, before + 150) << "foam round the post in " << OutputPath("foam-on.png");
}

TEST_F(ReadBackEffects, TheNormalsPassOutlinesEdgesThatHaveNoHull) {
  const auto ink = [](Rgb c) { return c.r < 90 && c.g < 90 && c.b < 110; };
  const Picture plain = Shoot("edges-off.png");
  camera().normalsTexture = true;
  const Picture outlined = Shoot("edges-on.png");
  // The crate, right of the middle: its silhouette and the folds between its faces.
  const int before = plain.Count({280, 380, 480, 640}, ink), after = outlined.Count({280, 380, 480, 640}, ink);
  EXPECT_GT(after, before + 200) << "outlines round the crate in " << OutputPath("edges-on.png");
  camera().normalsTexture = false;
  Shoot("edges-off-again.png");
  EXPECT_FALSE(app_.renderer().lastFrameStats().offscreen) << "switching it off drops the offscreen pass";
}

// A ball's outline is drawn as a ring round its silhouette; a squashed one, which is no
// longer round, keeps the inverted hull. Both must show the same ink round the same ball.
TEST_F(RenderedFrames, ABallsOutlineRingShowsWhatItsHullWould) {
  constexpr unsigned kBall = 0xFF3B6B, kInk = 0x00C853;
  auto material = Material::Toon("ball", Color::FromHex(kBall));
  material->outline = 0.08f;
  material->outlineColor = Color::FromHex(kInk);
  GameObject& ball = AddMesh(content::Meshes().sphere, material, Ahead(8.0f), Vec3(2.5f));
  AddMesh(Mesh::Box(), Material::Toon("floor", Color::FromHex(0xF4EEDD)), Ahead(8.0f) - Vec3(0, 1.6f, 0), {8, 1, 8});
  const Picture ringed = Shoot("outline-ring.png");
  const int ringTriangles = app_.renderer().lastFrameStats().triangles;
  ball.transform().SetLocalScale(Vec3(2.5f, 2.5f * 0.985f, 2.5f));
  const Picture hulled = Shoot("outline-hull.png");
  const int hullTriangles = app_.renderer().lastFrameStats().triangles;

  const int ringInk = ringed.Count({0, 0, 540, 960}, Near(kInk, 40)), hullInk = hulled.Count({0, 0, 540, 960}, Near(kInk, 40));
  EXPECT_GT(ringInk, 300) << "the ring shows round the ball";
  EXPECT_NEAR(ringInk, hullInk, hullInk / 8) << "as much ink as the hull's";
  const int ringBall = ringed.Count({0, 0, 540, 960}, Near(kBall, 60)), hullBall = hulled.Count({0, 0, 540, 960}, Near(kBall, 60));
  EXPECT_NEAR(ringBall, hullBall, hullBall / 20) << "and none of it over the ball";
  EXPECT_LT(ringTriangles + 500, hullTriangles) << "for a fraction of the triangles";
}

// Toon meshes wholly nearer than where the haze begins draw with a form of the program
// that leaves the haze out. A mesh that starts nearby but reaches into the haze keeps it.
TEST_F(RenderedFrames, AMeshReachingIntoTheHazeFadesIntoIt) {
  camera().farClip = 40.0f;  // the haze from 12 on, full at 36
  camera().horizon = Color::FromHex(0xFFFFFF);
  auto floor = Material::Toon("floor", Color::FromHex(0x3F51B5));
  floor->rim = 0.0f;  // one flat colour, but for the haze
  // Its centre is 11.2 from the camera, its far end 39. The haze is worked out at the
  // vertices, so the floor has rows of them all along.
  AddMesh(Mesh::Plane(1, 32), floor, {0, 0, -5}, {8, 1, 65});
  const Picture shot = Shoot("haze-reach.png");
  const Rgb nearby = shot.Mean({220, 700, 320, 800}), far = shot.Mean({220, 250, 320, 320});
  EXPECT_GT(far.r, nearby.r + 40) << "the floor 26 to 31 away is hazed (" << far << " against " << nearby
                                  << " near the camera) in " << OutputPath("haze-reach.png");
}

TEST_F(RenderedFrames, TheFormWithoutHazeDrawsWhatTheFullOneDoesShortOfTheHaze) {
  auto material = Material::Toon("ball", Color::FromHex(0xFF3B6B));
  material->outline = 0.06f;
  AddMesh(content::Meshes().sphere, material, Ahead(8.0f), Vec3(2.5f));
  AddMesh(Mesh::Box(), Material::Toon("floor", Color::FromHex(0xF4EEDD)), Ahead(8.0f) - Vec3(0, 1.6f, 0), {3, 1, 3});
  const Picture hazeFree = Shoot("haze-free.png");
  // The haze now begins at 9: every mesh reaches past it, so all draw with the full form,
  // while every pixel seen still lies nearer than 9 and so takes none of it.
  camera().farClip = 30.0f;
  const Picture full = Shoot("haze-full.png");
  EXPECT_EQ(hazeFree.Differing(full, hazeFree.Whole(), 1), 0)
      << OutputPath("haze-free.png") << " against " << OutputPath("haze-full.png");
}

TEST_F(RenderedFrames, ConfettiAndSparklesDrawInsideTheUiAtFullResolution) {
  AddMesh(Mesh::Box(), Material::Toon("floor", Color::FromHex(0x3F51B5)), Ahead(14.0f) - Vec3(0, 2, 0), {7, 1, 40});
  ui::Canvas& canvas = ui::AddRootCanvas(scene());
  ui::RectTransform& area =
      ui::AddRect(canvas.gameObject(), {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Confetti"});
  auto* particles = area.gameObject().AddComponent<content::UIParticleSystems>();
  Random::Seed(7);
  app_.RunFrames(1);  // lays the rectangle out
  particles->Play(content::UIParticleSystems::Kind::Confetti);
  particles->Play(content::UIParticleSystems::Kind::Sparkles, {0.0f, -500.0f});
  app_.renderer().SetRenderResolution(270, 480);
  app_.RunFrames(30);
  const Picture shot = Shoot("ui-confetti.png");
  const auto vivid = [](Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 110; };
  EXPECT_GT(shot.Count({0, 0, 540, 960}, vivid), 3000) << "confetti over the view in " << OutputPath("ui-confetti.png");
  const auto glint = [](Rgb c) { return c.r > 240 && c.g > 200 && c.b > 120; };
  // Sparkles round 250 view pixels below the middle, over the dark floor.
  EXPECT_GT(shot.Count({120, 580, 420, 880}, glint), 150) << "sparkles below the middle";
  EXPECT_EQ(shot.Count({0, 0, 540, 300}, glint), 0) << "and nowhere near the top";
  EXPECT_GT(app_.renderer().lastFrameStats().drawCalls, 0);
}

// ---- the window: letterbox and pointer --------------------------------------------------

SDL_Event MouseButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  return e;
}

// Copies the input as the frame's components see it (the edges clear when a frame ends).
class InputSpy final : public Component {
 public:
  Input seen;
  void Update() override { seen = Application::Current().input(); }
};

class LetterboxedWindow : public RenderTest {
 protected:
  // Wider than 9:16: the game view is 540 x 960 with 270-pixel bars left and right.
  LetterboxedWindow() : RenderTest(Windowed(1080, 960)) {}
};

TEST_F(LetterboxedWindow, PointerEventsArriveInGameViewPixels) {
  struct Step {
    const char* what;
    SDL_Event event;
    bool pressed, held, released;
    float x, y;
  };
  const Step steps[] = {
      {"mouse down", MouseButton(SDL_MOUSEBUTTONDOWN, 400, 100), true, true, false, 130, 100},
      {"mouse drag", MouseMotion(500, 300), false, true, false, 230, 300},
      {"mouse up", MouseButton(SDL_MOUSEBUTTONUP, 500, 300), false, false, true, 230, 300},
      {"finger down", Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), true, true, false, 270, 240},
      {"second finger", Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), false, true, false, 270, 240},
      {"second finger moves", Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f), false, true, false, 270, 240},
      {"first finger moves", Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f), false, true, false, 0, 480},
      {"first finger up", Finger(SDL_FINGERUP, 7, 0.25f, 0.5f), false, false, true, 0, 480},
  };
  const InputSpy& spy = *scene().CreateObject("Spy").AddComponent<InputSpy>();
  app_.RunFrames(3);  // the window's own first events (mapping, the pointer entering) come first
  for (const Step& s : steps) {
    SDL_Event e = s.event;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    app_.Frame();
    const Input& in = spy.seen;
    EXPECT_EQ(in.pointerPressed(), s.pressed) << s.what;
    EXPECT_EQ(in.pointerHeld(), s.held) << s.what;
    EXPECT_EQ(in.pointerReleased(), s.released) << s.what;
    EXPECT_FLOAT_EQ(in.pointerX(), s.x) << s.what;
    EXPECT_FLOAT_EQ(in.pointerY(), s.y) << s.what;
    EXPECT_FALSE(in.backPressed()) << s.what;
  }
  for (const SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    SDL_Event e = Key(key);
    SDL_PushEvent(&e);
    app_.Frame();
    EXPECT_TRUE(spy.seen.backPressed()) << SDL_GetKeyName(key);
  }
}

TEST_F(LetterboxedWindow, ScreenshotIsTheGameViewOnly) {
  app_.Frame();
  EXPECT_EQ(app_.renderer().view().x, 270);
  EXPECT_EQ(app_.renderer().view().width, 540);
  const std::string path = OutputPath("letterboxed.png");
  ASSERT_TRUE(app_.renderer().SaveScreenshot(path));
  const Picture shot = Picture::Load(path);
  EXPECT_EQ(shot.width(), 540);
  EXPECT_EQ(shot.height(), 960);
  EXPECT_EQ(shot.Count({0, 0, 540, 960}, Near(0x101018, 4)), 0) << "no bar colour inside the view";
}

// A floor far wider than the view, a veil stretched over the whole canvas and a line of
// screen text at its edge: the window shows them only between the bars.
TEST_F(LetterboxedWindow, NothingIsDrawnOnTheBars) {
  AddMesh(Mesh::Box(), Material::Toon("floor", Color::FromHex(0xF4EEDD)), Ahead(12.0f) - Vec3(0, 2, 0), {80, 1, 60});
  ui::Canvas& canvas = ui::AddRootCanvas(scene());
  ui::AddImage(canvas.gameObject(), {.place = {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Veil"},
                                     .sprite = -1, .color = Color::FromHex(0x3F51B5, 0.5f)});
  auto* edge = scene().CreateObject("Edge").AddComponent<ScreenText>();
  edge->text = "Level 12 at the very edge of the view";
  edge->position = {0, 480};
  edge->pixelHeight = 60;
  app_.RunFrames(2);
  const Picture window = Picture::ReadWindow(1080, 960);
  ASSERT_FALSE(window.empty()) << "the window's pixels could not be read";
  const auto bar = Near(0x101018, 2);
  EXPECT_TRUE(test::Shows(window, {0, 0, 270, 960}, bar, 1.0)) << "the left bar";
  EXPECT_TRUE(test::Shows(window, {810, 0, 1080, 960}, bar, 1.0)) << "the right bar";
  EXPECT_TRUE(test::ShowsNoMoreThan(window, {270, 0, 810, 960}, bar, 0.0)) << "the view is drawn edge to edge";
}

// ---- batching and culling ---------------------------------------------------------------

TEST_F(RenderTest, DrawCallsDoNotGrowWithBallsAndLabels) {
  auto material = Material::Toon("ball", Color::FromHex(0x29B6F6));
  material->outline = 0.05f;
  const auto sphere = Mesh::Sphere();
  auto addBall = [&](int i) {
    const Vec3 at = Ahead(12.0f) + Vec3(static_cast<float>(i % 6) - 2.5f, 0, static_cast<float>(i / 6) * 0.8f);
    AddLabel(AddMesh(sphere, material, at, Vec3(0.7f)), std::string(1, static_cast<char>('A' + i % 26)));
  };
  addBall(0);
  app_.Frame();
  const RenderStats one = app_.renderer().lastFrameStats();
  for (int i = 1; i < 30; ++i) addBall(i);
  app_.Frame();
  const RenderStats thirty = app_.renderer().lastFrameStats();
  EXPECT_EQ(thirty.drawCalls, one.drawCalls);
  EXPECT_EQ(thirty.meshInstances, 30);
  EXPECT_EQ(thirty.textQuads, 30);

  AddMesh(sphere, material, kCameraPosition - Vec3(0, 0, 5), Vec3(1.0f));  // behind the camera
  app_.Frame();
  EXPECT_EQ(app_.renderer().lastFrameStats().meshInstances, 30) << "what the camera cannot see is not drawn";
}

// The game's ball and hole meshes: full detail while they are large on screen, fewer
// triangles once a coarser form's outline stays within half a pixel of the round one.
TEST_F(RenderTest, RoundMeshesStepDownInDetailAsTheyShrinkOnScreen) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    float pixelsAcross;
    int triangles;
  };
  const float pixelsPerUnit = 960.0f / (2.0f * std::tan(glm::radians(30.0f)));
  const Case cases[] = {
      {"a ball filling a third of the view", content::Meshes().sphere, 300.0f, 1216},
      {"a ball a little above the middle form's size", content::Meshes().sphere, 125.0f, 1216},
      {"a ball below it", content::Meshes().sphere, 105.0f, 720},
      {"a far ball", content::Meshes().sphere, 20.0f, 168},
      {"a near hole rim", content::RingMesh(0.3f), 200.0f, 80},
      {"a hole rim down the track", content::RingMesh(0.3f), 60.0f, 40},
      {"a far hole rim", content::RingMesh(0.3f), 15.0f, 20},
  };
  auto plain = Material::Toon("plain", Color::FromHex(0x29B6F6));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = AddMesh(c.mesh, plain, Ahead(1.0f), Vec3(1.0f));
    o.transform().SetPosition(Ahead(pixelsPerUnit / c.pixelsAcross));  // both are 1 across
    app_.Frame();
    EXPECT_EQ(app_.renderer().lastFrameStats().triangles, c.triangles);
    scene().Destroy(o);
    app_.Frame();
  }
}

TEST_F(RenderTest, MeshesLeaveTheGpuWithTheirLastRenderer) {
  auto material = Material::Toon("box", Color::FromHex(0xFFB300));
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 5; ++i) boxes.push_back(&AddMesh(Mesh::Box(), material, Ahead(12.0f + i), Vec3(1.0f)));
  app_.Frame();
  const int withBoxes = app_.renderer().lastFrameStats().cachedMeshes;
  EXPECT_GE(withBoxes, 5);
  for (GameObject* box : boxes) scene().Destroy(*box);
  app_.RunFrames(2);
  EXPECT_EQ(app_.renderer().lastFrameStats().cachedMeshes, withBoxes - 5);
}

// ---- textures ----------------------------------------------------------------------------

struct MipLevel {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// Every level of the bound texture down to 1 x 1, as the driver holds them.
std::vector<MipLevel> ReadMipChain() {
  std::vector<MipLevel> chain;
  for (int level = 0;; ++level) {
    MipLevel m;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &m.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &m.height);
    if (m.width == 0 || m.height == 0) break;
    m.rgba.resize(static_cast<std::size_t>(m.width) * m.height * 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, m.rgba.data());
    chain.push_back(std::move(m));
    if (chain.back().width == 1 && chain.back().height == 1) break;
  }
  return chain;
}

std::vector<MipLevel> ChainMadeBy(int width, int height, const std::vector<std::uint8_t>& pixels, TexelFormat format,
                                  bool onProcessor) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  if (onProcessor) {
    UploadWithMipmaps(width, height, pixels, format);
  } else {
    const bool red = format == TexelFormat::Red;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, red ? GL_R8 : GL_RGBA8, width, height, 0, red ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGenerateMipmap(GL_TEXTURE_2D);
  }
  auto chain = ReadMipChain();
  glDeleteTextures(1, &texture);
  return chain;
}

// The driver filters in fixed point and rounds on every level, the processor once per
// level: a few steps apart deep down the chain, and a texel off would be far more.
void ExpectChainsAlike(const std::vector<MipLevel>& ours, const std::vector<MipLevel>& drivers) {
  ASSERT_EQ(ours.size(), drivers.size());
  for (std::size_t level = 0; level < ours.size(); ++level) {
    ASSERT_EQ(ours[level].width, drivers[level].width) << "level " << level;
    ASSERT_EQ(ours[level].height, drivers[level].height) << "level " << level;
    int worst = 0;
    for (std::size_t i = 0; i < ours[level].rgba.size(); ++i)
      worst = std::max(worst, std::abs(ours[level].rgba[i] - drivers[level].rgba[i]));
    EXPECT_LE(worst, 4) << "level " << level;
  }
}

// The font atlas's mip levels are made on the processor at boot; text drawn small must
// look as it did with the driver's own.
TEST_F(RenderTest, MipLevelsMadeOnTheProcessorMatchTheDrivers) {
  struct Case {
    const char* name;
    int width, height;
    std::vector<std::uint8_t> pixels;
    TexelFormat format;
  };
  const auto noise = [](std::size_t bytes) {
    std::vector<std::uint8_t> out(bytes);
    for (auto& byte : out) byte = static_cast<std::uint8_t>(Random::Range(0, 256));
    return out;
  };
  Random::Seed(7);
  const Case cases[] = {
      {"the font atlas", FontAtlas::kSize, FontAtlas::kSize, FontAtlas::Shared().Field(), TexelFormat::Red},
      {"a wide noise strip", 8, 2, noise(8 * 2 * 4), TexelFormat::Rgba},
      // Its 2 x 2 level has rows of 2 bytes, which must be read unpadded.
      {"a one-channel square", 4, 4, noise(4 * 4), TexelFormat::Red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto ours = ChainMadeBy(c.width, c.height, c.pixels, c.format, true);
    const auto drivers = ChainMadeBy(c.width, c.height, c.pixels, c.format, false);
    ExpectChainsAlike(ours, drivers);
  }
}

// The game uploads the atlas's chain as its baked file holds it, each level stored short
// of its empty rows: uploaded, every level must be the driver's own chain of the whole
// field, the rows below the stored ones clear.
TEST_F(RenderTest, TheAtlasChainFromItsFileUploadsAsTheDriverWouldMakeIt) {
  const FontAtlasImage image = FontAtlas::Shared().Image();
  ASSERT_LT(image.levels().front().rowCount(), FontAtlas::kSize) << "the file leaves the empty rows out";
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Left over from an earlier picture, so rows the upload forgot would show.
  const std::vector<std::uint8_t> stale(static_cast<std::size_t>(FontAtlas::kSize) * FontAtlas::kSize, 255);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kSize, FontAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE, stale.data());
  UploadMipChain(image.levels(), TexelFormat::Red);
  const auto ours = ReadMipChain();
  glDeleteTextures(1, &texture);
  const auto drivers = ChainMadeBy(FontAtlas::kSize, FontAtlas::kSize, FontAtlas::Shared().Field(), TexelFormat::Red, false);
  ExpectChainsAlike(ours, drivers);
}

// Programs the loading screen does not draw with are compiled at their first use; one the
// driver refuses is reported once and stays refused, so a frame does not retry it.
TEST_F(RenderTest, AProgramIsBuiltAtItsFirstUseAndARefusedOneIsReportedOnce) {
  const auto errorsAbout = [](const std::string& name) {
    int n = 0;
    for (const auto& line : log::Recent()) n += line.text.find("'" + name + "'") != std::string::npos;
    return n;
  };
  const std::string head = shaders::kVersion;
  log::ClearRecent();
  const LazyProgram good("plain", head + shaders::kCompositeVertex, head + shaders::kReferenceFragment);
  const LazyProgram broken("broken", head + shaders::kCompositeVertex, head + "void main() { undefined(); }");
  const GlProgram* built = good.get();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(good.get(), built) << "built once";
  EXPECT_EQ(broken.get(), nullptr);
  EXPECT_EQ(broken.get(), nullptr);
  EXPECT_EQ(errorsAbout("broken"), 1) << "refused once, not at every frame";
  EXPECT_EQ(errorsAbout("plain"), 0);
}

TEST_F(RenderTest, ScreenshotFailuresAreLogged) {
  log::ClearRecent();
  EXPECT_FALSE(app_.renderer().SaveScreenshot(OutputPath("too-early.png")));
  EXPECT_TRUE(log::Contains("no frame of the current scene has been rendered"));
  app_.Frame();
  const std::string blocked = OutputPath("a-file.png");
  ASSERT_TRUE(app_.renderer().SaveScreenshot(blocked));
  EXPECT_FALSE(app_.renderer().SaveScreenshot(blocked + "/inside.png")) << "a file is no folder";
  EXPECT_TRUE(log::Contains("could not be written"));
}

}  // namespace
}  // namespace velto
