/*
 * Assembles letter balls from engine objects. BuildBall gives a bare object its tag, physics body,
 * MergeBall, child skins and label, then hands MergeBall the templates for the spawned skins and
 * the free ball; the player's ball also gets PlayerMovement. A skin comes from a look builder
 * picked by number from a table, which adds a body sphere in the letter's material and then any
 * trimmings of its own. The templates and the merged stud and crown meshes are created once and
 * shared between balls.
 */
#include "content/BallFactory.h"

#include <cmath>
#include <vector>

#include "content/LetterMaterials.h"
#include "content/SharedLooks.h"
#include "gameplay/Alphabet.h"
#include "gameplay/MergeBall.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/PreventRotate.h"
#include "platform/Animator.h"
#include "platform/Physics.h"
#include "platform/Scene.h"

namespace velto::content {

namespace {

constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kInk = 0x23233A;
constexpr unsigned kPink = 0xFF9EC4;
constexpr unsigned kSilver = 0xD5DEE6;
constexpr unsigned kNavy = 0x2F3C9E;
constexpr unsigned kRuby = 0xE0245E;
constexpr unsigned kOrange = 0xFF8A3D;
// For parts that need their own silhouette; small details laid on another part, such as pupils,
// inner ears, gem and button, go without.
constexpr float kPartOutline = 0.015f;

// From the ball's centre towards the follow camera.
const Vec3 kTowardsCamera = glm::normalize(Vec3(0.0f, 0.63f, -0.77f));

// Each look calls this before adding anything else, which keeps the body's renderer ahead of the
// trimmings. The name matters too: the walk animation finds the part by the path "Body".
GameObject& Body(GameObject& skin, const std::shared_ptr<Material>& letter, const Vec3& position = Vec3(0.0f),
                 float scale = 1.0f) {
  return AddPart(skin, {.name = "Body", .mesh = Meshes().sphere, .material = letter, .position = position,
                        .scale = Vec3(scale)});
}

// Two eyes on the upper back of the ball, looking up at the camera.
void Eyes(GameObject& skin, float lift = 0.0f) {
  for (float side : {-1.0f, 1.0f}) {
    // Normalizing keeps only the direction, so the eye's centre lies 0.47 from the ball's centre,
    // just under the surface at 0.5, and the white bulges out. The right eye lands near (0.21,
    // 0.35, -0.24). The lift is added afterwards, to follow a body that sits higher.
    const Vec3 eye = glm::normalize(Vec3(0.22f * side, 0.36f, -0.25f)) * 0.47f + Vec3(0.0f, lift, 0.0f);
    AddPart(skin, {.name = side < 0 ? "EyeL" : "EyeR", .mesh = Meshes().smallSphere,
                   .material = ToonColor(kWhite, kPartOutline), .position = eye, .scale = Vec3(0.28f)});
    // Pushed 0.1 from the eye's centre towards the camera, so the pupil shows on the side the
    // player sees instead of sitting hidden inside the white.
    AddPart(skin, {.name = side < 0 ? "PupilL" : "PupilR", .mesh = Meshes().smallSphere,
                   .material = ToonColor(kInk), .position = eye + kTowardsCamera * 0.1f, .scale = Vec3(0.14f)});
  }
}

void PlainLook(GameObject& skin, const std::shared_ptr<Material>& letter) { Body(skin, letter); }

void BandLook(GameObject& skin, const std::shared_ptr<Material>& letter) {
  Body(skin, letter);
  AddPart(skin, {.name = "Band", .mesh = TubeMesh(0.46f), .material = ToonColor(kWhite, kPartOutline),
                 .scale = {1.04f, 0.2f, 1.04f}, .euler = {0.0f, 0.0f, -14.0f}});
}

void EyesLook(GameObject& skin, const std::shared_ptr<Material>& letter) {
  Body(skin, letter);
  Eyes(skin);
}

void CatLook(GameObject& skin, const std::shared_ptr<Material>& letter) {
  Body(skin, letter);
  for (float side : {-1.0f, 1.0f}) {
    // A positive turn about z leans the tip towards -x, so the left ear (side -1) gets +25 degrees
    // and both ears lean outwards.
    const Vec3 tilt{0.0f, 0.0f, -25.0f * side};
    const Vec3 ear{0.27f * side, 0.44f, 0.0f};
    AddPart(skin, {.name = side < 0 ? "EarL" : "EarR", .mesh = Meshes().cone,
                   .material = ToonColor(kInk, kPartOutline), .position = ear, .scale = {0.3f, 0.34f, 0.16f},
                   .euler = tilt});
    // Shifted 0.06 towards the camera (-z), so the pink stands out of the dark ear's face; with
    // the same centre the larger ear would swallow it.
    AddPart(skin, {.name = side < 0 ? "InnerEarL" : "InnerEarR", .mesh = Meshes().cone,
                   .material = ToonColor(kPink), .position = ear + Vec3(0.0f, -0.02f, -0.06f),
                   .scale = {0.17f, 0.22f, 0.08f}, .euler = tilt});
  }
}

void CapLook(GameObject& skin, const std::shared_ptr<Material>& letter) {
  Body(skin, letter);
  AddPart(skin, {.name = "Cap", .mesh = Meshes().sphere, .material = ToonColor(kNavy, kPartOutline),
                 .position = {0.0f, 0.27f, 0.0f}, .scale = {0.84f, 0.52f, 0.84f}});
  // The brim points along +z, away from the follow camera, so the cap faces the way the ball
  // travels.
  AddPart(skin, {.name = "Brim", .mesh = Meshes().cylinder, .material = ToonColor(kNavy, kPartOutline),
                 .position = {0.0f, 0.32f, 0.36f}, .scale = {0.64f, 0.04f, 0.5f}, .euler = {-10.0f, 0.0f, 0.0f}});
  // 0.53 is the top of the cap: its centre at 0.27 plus half of its 0.52 height.
  AddPart(skin, {.name = "Button", .mesh = Meshes().smallSphere, .material = ToonColor(kWhite),
                 .position = {0.0f, 0.53f, 0.0f}, .scale = Vec3(0.11f)});
}

// Cones standing out of the upper part of a sphere, merged into one mesh.
std::shared_ptr<Mesh> StudsMesh() {
  // Built on the first call and shared by every later studded skin, which then costs one part
  // instead of a separate object for each cone.
  static const std::shared_ptr<Mesh> mesh = [] {
    std::vector<std::pair<const Mesh*, Mat4>> parts;
    constexpr int kPoints = 18;
    // The golden angle, about 2.4 radians or 137.5 degrees. Turning by it from one point to the
    // next spreads them evenly, without visible rows.
    const float golden = glm::pi<float>() * (3.0f - std::sqrt(5.0f));
    for (int i = 0; i < kPoints; ++i) {
      // Heights fall in equal steps from 0.944 (i = 0) to -0.944 (i = 17). With the cut at -0.45,
      // i = 12 at -0.389 is the last stud kept and i = 13 at -0.5 the first one dropped, which
      // leaves 13.
      const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / kPoints;
      if (y < -0.45f) continue;  // none underneath: the ball rolls on its bottom
      // The radius of the unit sphere's circle at height y, which makes n a unit vector; UpTo and
      // the 0.55 offset both rely on that length.
      const float r = std::sqrt(1.0f - y * y);
      const Vec3 n{r * std::cos(golden * i), y, r * std::sin(golden * i)};
      // Read from right to left: the cone is scaled along its own axes, turned so that its up axis
      // follows n, then moved out to 0.55. Scaling after the turn would skew the slanted cones.
      const Mat4 m = glm::translate(Mat4(1.0f), n * 0.55f) * glm::mat4_cast(UpTo(n)) *
                     glm::scale(Mat4(1.0f), Vec3(0.15f, 0.2f, 0.15f));
      parts.emplace_back(Meshes().cone.get(), m);
    }
    return CombineMeshes(parts);
  }();
  return mesh;
}

void StudsLook(GameObject& skin, const std::shared_ptr<Material>& letter) {
  Body(skin, letter);
  AddPart(skin, {.name = "Studs", .mesh = StudsMesh(), .material = ToonColor(kSilver, kPartOutline)});
}

void SaturnLook(GameObject& skin, const std::shared_ptr<Material>& letter) {
  Body(skin, letter);
  AddPart(skin, {.name = "Ring", .mesh = TubeMesh(0.4f), .material = ToonColor(kCoinGold, kPartOutline),
                 .scale = {1.75f, 0.035f, 1.75f}, .euler = {16.0f, 0.0f, 10.0f}});
}

std::shared_ptr<Mesh> CrownMesh() {
  static const std::shared_ptr<Mesh> mesh = [] {
    std::vector<std::pair<const Mesh*, Mat4>> parts;
    parts.emplace_back(TubeMesh(0.4f).get(), Placement({0.0f, 0.0f, 0.0f}, {0.56f, 0.16f, 0.56f}));
    for (int i = 0; i < 5; ++i) {
      // Points stand 72 degrees apart, starting at +z. Those for i = 2 and i = 3, at 144 and 216
      // degrees, leave the camera side (-z) open between them, and the gem of CrownLook sits in
      // that gap.
      const float a = glm::two_pi<float>() * static_cast<float>(i) / 5.0f;
      parts.emplace_back(Meshes().cone.get(),
                         Placement({0.24f * std::sin(a), 0.16f, 0.24f * std::cos(a)}, {0.14f, 0.18f, 0.14f}));
    }
    return CombineMeshes(parts);
  }();
  return mesh;
}

void CrownLook(GameObject& skin, const std::shared_ptr<Material>& letter) {
  Body(skin, letter);
  AddPart(skin, {.name = "Crown", .mesh = CrownMesh(), .material = ToonColor(kCoinGold, kPartOutline),
                 .position = {0.0f, 0.47f, 0.0f}});
  AddPart(skin, {.name = "Gem", .mesh = Meshes().smallSphere, .material = ToonColor(kRuby),
                 .position = {0.0f, 0.47f, -0.29f}, .scale = Vec3(0.1f)});
}

// A little walker: the ball is its body, two feet step under it.
void CharacterLook(GameObject& skin, const std::shared_ptr<Material>& letter) {
  // Used both for placing the body and for the bob keys below. Both need the same value, or the
  // body would jump when the walk starts.
  const Vec3 bodyAt{0.0f, 0.06f, 0.0f};
  Body(skin, letter, bodyAt, 0.92f);
  Eyes(skin, 0.04f);
  const Vec3 foot[2] = {{-0.19f, -0.42f, 0.04f}, {0.19f, -0.42f, 0.04f}};
  AddPart(skin, {.name = "FootL", .mesh = Meshes().smallSphere, .material = ToonColor(kOrange, kPartOutline),
                 .position = foot[0], .scale = {0.26f, 0.14f, 0.34f}});
  AddPart(skin, {.name = "FootR", .mesh = Meshes().smallSphere, .material = ToonColor(kOrange, kPartOutline),
                 .position = foot[1], .scale = {0.26f, 0.14f, 0.34f}});

  // One step is 0.4 s: each foot lifts and swings forward while the other is down.
  auto step = [](const Vec3& at, float phase) {
    // The sign of x decides which foot the track moves, so the two rest positions must stay on
    // opposite sides of zero.
    Animator::Track track{.path = at.x < 0 ? "FootL" : "FootR", .property = Animator::Property::LocalPosition};
    const Vec3 up{0.0f, 0.1f, 0.12f}, back{0.0f, 0.0f, -0.1f};
    for (int k = 0; k <= 4; ++k) {
      const float t = static_cast<float>(k) * 0.1f;
      // With phase 0 the five keys give s = 0, 1, 0, -1, 0: the foot is up and forward at 0.1 s
      // and back on the ground at 0.3 s. Phase 0.5 flips the signs, so the other foot does the
      // opposite. The first and last keys agree, which lets the loop close without a jump.
      const float s = std::sin((t / 0.4f + phase) * glm::two_pi<float>());
      // For negative s, -s is positive again, so the offset points along back and reaches its full
      // length at s = -1.
      track.keys.push_back({t, at + (s > 0 ? up * s : back * -s)});
    }
    return track;
  };
  Animator::Track bob{.path = "Body", .property = Animator::Property::LocalPosition};
  // The body rises at 0.1 s and 0.3 s, once for each foot's lift.
  for (int k = 0; k <= 4; ++k)
    bob.keys.push_back({static_cast<float>(k) * 0.1f, bodyAt + Vec3(0.0f, k % 2 == 1 ? 0.04f : 0.0f, 0.0f)});
  auto* animator = skin.AddComponent<Animator>();
  // The steps keep pace with the ball: one cycle a second at the starting speed of 5.
  animator->states.push_back({.name = "Walk", .loop = true, .tracks = {step(foot[0], 0.0f), step(foot[1], 0.5f), bob},
                              .speedParameter = "WalkSpeed", .speedScale = 0.2f});
  animator->defaultState = "Walk";
}

using LookBuilder = void (*)(GameObject&, const std::shared_ptr<Material>&);
// The position in this table is the look number used by SkinName, kChildLooks and kSpawnLooks:
// look 5 is StudsLook and its object "Skin5". Reordering the entries changes which skin each slot
// shows.
constexpr LookBuilder kLooks[kLookCount] = {PlainLook, BandLook,   EyesLook,  CatLook,      CapLook,
                                            StudsLook, SaturnLook, CrownLook, CharacterLook};

GameObject& Skin(GameObject& ball, int look, int letter) {
  GameObject& skin = ball.scene().CreateObject(SkinName(look), &ball.transform());
  // Letters past Z wrap round to A's colour again. The letter must not be negative, since % would
  // keep the sign and the index would fall outside the list.
  kLooks[look](skin, LetterMaterials()[static_cast<std::size_t>(letter % kLetterCount)]);
  return skin;
}

const std::vector<TemplatePtr>& SpawnSkinTemplates() {
  static const std::vector<TemplatePtr> templates = [] {
    std::vector<TemplatePtr> list;
    for (int look : kSpawnLooks)
      list.push_back(std::make_shared<Template>(Template{SkinName(look), [look](GameObject& root) {
                                                           // One template serves balls of every letter, so the
                                                           // body starts in A's material whatever ball it is
                                                           // meant for. The look number is captured by value
                                                           // because the builder can run long after the loop
                                                           // has ended.
                                                           kLooks[look](root, LetterMaterials()[0]);
                                                           root.SetActive(false);
                                                         }}));
    return list;
  }();
  return templates;
}

// The letter sits on a holder at the ball's centre that its PreventRotate keeps upright,
// so the letter stays above the ball while the ball itself rolls and spins.
TextLabel& Label(GameObject& ball, int letter) {
  GameObject& holder = ball.scene().CreateObject("Label", &ball.transform());
  GameObject& label = ball.scene().CreateObject("Letter", &holder.transform());
  // The offset is about 0.62 long (0.39 up, 0.48 back), so the letter clears a ball of radius 0.5.
  // It runs in the same direction as kTowardsCamera.
  label.transform().SetLocalPosition(kLabelOffset);
  auto* text = label.AddComponent<TextLabel>();
  text->text = AlphabetName(letter);
  text->height = kLabelHeight;
  text->color = Color::FromHex(kWhite);
  text->outlineColor = Color::FromHex(0x1B1B2F);
  text->outlineWidth = 0.16f;
  text->faceCamera = true;
  label.AddComponent<PreventRotate>();
  return *text;
}

void AddBody(GameObject& ball, const BallBody& body, bool floating) {
  auto* rb = ball.AddComponent<Rigidbody>();
  rb->mass = body.mass;
  rb->drag = body.drag;
  rb->angularDrag = body.angularDrag;
  // A floating ball keeps its mass and drag and can still be pushed; only gravity is taken away.
  rb->useGravity = !floating;
  auto* collider = ball.AddComponent<SphereCollider>();
  collider->radius = kBallRadius;
  collider->material.friction = body.friction;
}

}  // namespace

std::string SkinName(int look) { return "Skin" + std::to_string(look); }

// Expects a bare object: components and children are added without looking for existing ones, so a
// second call on the same ball would double them.
MergeBall& BuildBall(GameObject& ball, BallRole role, int letter, bool floating) {
  ball.tag = role == BallRole::Player ? "Player" : "Object";
  AddBody(ball, role == BallRole::Player ? kPlayerBody : role == BallRole::Free ? kFreeBody : kLetterBody, floating);
  auto* merge = ball.AddComponent<MergeBall>();
  merge->currText = letter;
  // The slot index i is the position in the ball, while kChildLooks[i] is the look shown there:
  // slot 1 holds look 6, the ring. This loop has to stay ahead of Label, because the skins come
  // first among the children.
  for (std::size_t i = 0; i < kChildLooks.size(); ++i) {
    GameObject& skin = Skin(ball, kChildLooks[i], letter);
    skin.SetActive(i == 0);  // the others wait for ChangeSkin
    merge->skins[i] = &skin;
  }
  merge->text = &Label(ball, letter);
  merge->spawnSkins = SpawnSkinTemplates();
  merge->tempBall = FreeBallTemplate();
  if (role == BallRole::Player) ball.AddComponent<PlayerMovement>();
  return *merge;
}

TemplatePtr FreeBallTemplate() {
  // A free ball asks for this same template for its own tempBall. That does not recurse, because
  // the builder is only stored here and runs on instantiation; building a ball at this point would
  // re-enter the static while it is still being initialised.
  static const TemplatePtr tpl =
      std::make_shared<Template>(Template{"Free Ball", [](GameObject& root) { BuildBall(root, BallRole::Free, 0); }});
  return tpl;
}

}  // namespace velto::content
