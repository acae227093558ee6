#include "content/StageLoader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "content/BallFactory.h"
#include "content/LetterMaterials.h"
#include "content/SharedLooks.h"
#include "content/StageTheme.h"
#include "content/WaterSurface.h"
#include "gameplay/Alphabet.h"
#include "gameplay/LevelController.h"
#include "platform/Animator.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "services/CoinText.h"
#include "services/Texts.h"

namespace velto::content {

namespace {

constexpr float kEpsilon = 1e-3f;
constexpr float kFloorThickness = 1.0f;
constexpr float kSeamOverlap = 0.02f;
// Each slice of the finish row sits this much below the one before it. A ball at finish
// speed (up to 80 units/s) that meets the front edge of a level piece within Bullet's
// contact distance (about 0.03 for a Z ball) is thrown up; a lower piece it never meets.
constexpr float kFinishStep = 0.04f;
constexpr float kWallHeight = 1.2f;
constexpr float kWallThickness = 0.6f;
constexpr float kWallFoot = -2.2f;  // below the lowest finish slice, so no crack shows
constexpr float kEndRoom = 2.0f;  // floor behind the last hole
constexpr float kHoleBottomThickness = 0.5f;
constexpr float kWaterTop = -0.4f;
constexpr float kCoinHeight = 0.75f;
constexpr float kCoinTrigger = 1.5f;
constexpr Vec3 kPadSize{3.0f, 1.6f, 2.5f};
constexpr float kSpikeHeight = 0.15f;
constexpr float kSpikeDepth = 0.5f;

// Colours of the track that no theme changes.
constexpr unsigned kFinishFloorTints[2] = {0xFFF6E5, 0xFFEBC7};
constexpr unsigned kCoverTint = 0xD9CFF2;
constexpr unsigned kPitBottom = 0x3B3458;
constexpr unsigned kSpikeBase = 0xE53950;
constexpr unsigned kSpikeSteel = 0xB8C2CC;
constexpr unsigned kPadTint = 0xFF8A3D;
constexpr unsigned kArchTint = 0xFF4F8B;
constexpr unsigned kInk = 0x1B1B2F;

bool IsBonus(const StageData& d) { return d.kind == StageKind::Bonus; }

// Cones in two staggered rows, merged: one draw per spike strip.
std::shared_ptr<Mesh> SpikeMesh(int perRow) {
  static std::map<int, std::shared_ptr<Mesh>> cache;
  auto& mesh = cache[perRow];
  if (mesh) return mesh;
  std::vector<std::pair<const Mesh*, Mat4>> parts;
  constexpr float kPitch = 0.55f;
  for (int row = 0; row < 2; ++row) {
    const int n = perRow - row;
    for (int i = 0; i < n; ++i) {
      const float x = (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * kPitch;
      parts.emplace_back(Meshes().cone.get(), Placement({x, 0.3f, row == 0 ? -0.22f : 0.22f}, {0.42f, 0.6f, 0.42f}));
    }
  }
  mesh = CombineMeshes(parts);
  return mesh;
}

// Two chevrons pointing along +z.
std::shared_ptr<Mesh> ArrowsMesh() {
  static const std::shared_ptr<Mesh> mesh = CombineMeshes({
      {Meshes().cone.get(), Placement({0.0f, 0.0f, -0.45f}, {1.3f, 0.8f, 0.05f}, {90.0f, 0.0f, 0.0f})},
      {Meshes().cone.get(), Placement({0.0f, 0.0f, 0.45f}, {1.3f, 0.8f, 0.05f}, {90.0f, 0.0f, 0.0f})},
  });
  return mesh;
}

// The black squares of a checkered strip across the track.
std::shared_ptr<Mesh> CheckerMesh() {
  static const std::shared_ptr<Mesh> mesh = [] {
    std::vector<std::pair<const Mesh*, Mat4>> parts;
    constexpr int kColumns = 10;
    for (int row = 0; row < 2; ++row)
      for (int col = row % 2; col < kColumns; col += 2)
        parts.emplace_back(Meshes().plane.get(),
                           Placement({-kTrackHalfWidth + 0.5f + static_cast<float>(col), 0.0f, row == 0 ? -0.5f : 0.5f},
                                     {1.0f, 1.0f, 1.0f}));
    return CombineMeshes(parts);
  }();
  return mesh;
}

TextLabel& AddLabel(GameObject& parent, const char* name, const Vec3& at, const std::string& text, float height,
                    unsigned color) {
  GameObject& object = parent.scene().CreateObject(name, &parent.transform());
  object.transform().SetLocalPosition(at);
  auto* label = object.AddComponent<TextLabel>();
  label->text = text;
  label->height = height;
  label->color = Color::FromHex(color);
  label->outlineColor = Color::FromHex(kInk);
  label->outlineWidth = 0.16f;
  return *label;
}

class StageBuilder {
 public:
  StageBuilder(GameObject& root, const StageData& data)
      : root_(root), data_(data), scene_(root.scene()), level_(*root.AddComponent<LevelController>()) {}

  void Build() {
    root_.AddComponent<StageTheme>()->colors = data_.colors;
    level_.fallDepth = LowestPart();
    Floor();
    Walls();
    Hazards();
    Pickups();
    Balls();
    Revive();
    GameObject& line = FinishLineObject();
    if (IsBonus(data_))
      BonusEnd(line);
    else
      HoleRow(line);
  }

 private:
  GameObject& Group(const char* name, GameObject* parent = nullptr) {
    return scene_.CreateObject(name, &(parent ? *parent : root_).transform());
  }

  // The underside of the deepest solid: the last hole's bottom, or the walls' foot.
  static float LowestPart() {
    return std::min(kWallFoot, SliceTop(kLetterCount - 1) - kHoleDepth - kHoleBottomThickness);
  }

  // A static box: collider and look on one object scaled to the box.
  GameObject& Solid(GameObject& parent, const char* name, const Vec3& centre, const Vec3& size,
                    const std::shared_ptr<Material>& material) {
    GameObject& box = AddPart(parent, {.name = name, .mesh = Meshes().box, .material = material, .position = centre,
                                       .scale = size});
    box.AddComponent<BoxCollider>();
    return box;
  }

  // One floor box; seams overlap a little.
  void FloorBox(GameObject& parent, const char* name, const FloorRect& r, float top, unsigned tint) {
    const float z0 = r.z0 - kSeamOverlap, z1 = r.z1 + kSeamOverlap;
    Solid(parent, name, {(r.x0 + r.x1) / 2, top - kFloorThickness / 2, (z0 + z1) / 2},
          {r.x1 - r.x0, kFloorThickness, z1 - z0}, ToonColor(tint));
  }

  // The track up to the finish row (all of it in a bonus stage), with its water gaps.
  void Floor() {
    GameObject& floor = Group("Floor");
    std::vector<FloorRect> gaps;
    for (const WaterGap& w : data_.water) gaps.push_back({w.xMin, w.xMax, w.zStart, w.zEnd});
    const float end = IsBonus(data_) ? TrackEnd(data_) : SliceStart(0);
    for (const FloorRect& r : FloorPieces(kTrackStart, end, gaps)) {
      const int segment = static_cast<int>(std::floor((r.z0 - kTrackStart) / kSegmentLength + kEpsilon));
      FloorBox(floor, "Floor", r, 0.0f, data_.colors.floor[segment % 2]);
    }
  }

  // The finish row is one slice per hole, from the front of its pit to the front of the
  // next one: its lane is the hole's cover, with the floor on both sides of it and a
  // ledge hidden under the cover behind the pit.
  float SliceStart(int j) const { return HoleZ(data_, j) - kHoleSize / 2; }
  float SliceEnd(int j) const { return j + 1 < kLetterCount ? SliceStart(j + 1) : HoleZ(data_, j) + kHoleSize / 2; }
  static float SliceTop(int j) { return -kFinishStep * static_cast<float>(j + 1); }

  void FinishFloor() {
    GameObject& floor = Group("Finish Floor");
    constexpr float half = kHoleSize / 2;
    for (int j = 0; j < kLetterCount; ++j) {
      const float z0 = SliceStart(j), z1 = SliceEnd(j), top = SliceTop(j);
      const unsigned tint = kFinishFloorTints[j % 2];
      FloorBox(floor, "Floor", {-kTrackHalfWidth, -half, z0, z1}, top, tint);
      FloorBox(floor, "Floor", {half, kTrackHalfWidth, z0, z1}, top, tint);
      if (z1 > HoleZ(data_, j) + half + kEpsilon)
        FloorBox(floor, "Ledge", {-half, half, HoleZ(data_, j) + half, z1}, top - kFinishStep, tint);
    }
    FloorBox(floor, "Floor", {-kTrackHalfWidth, kTrackHalfWidth, SliceEnd(kLetterCount - 1), TrackEnd(data_)},
             SliceTop(kLetterCount), kFinishFloorTints[0]);
  }

  void Walls() {
    GameObject& walls = Group("Walls");
    const float end = TrackEnd(data_);
    const float height = kWallHeight - kWallFoot;
    const float y = kWallHeight - height / 2;
    int segment = 0;
    for (float z = kTrackStart; z < end - kEpsilon; z += kSegmentLength, ++segment) {
      const float z1 = std::min(z + kSegmentLength, end);
      for (float side : {-1.0f, 1.0f})
        Solid(walls, "Wall", {side * (kTrackHalfWidth + kWallThickness / 2), y, (z + z1) / 2},
              {kWallThickness, height, z1 - z + kSeamOverlap}, ToonColor(data_.colors.walls[segment % 2], 0.02f));
    }
    const float across = 2 * (kTrackHalfWidth + kWallThickness);
    Solid(walls, "Back Wall", {0.0f, y, kTrackStart - kWallThickness / 2}, {across, height, kWallThickness},
          ToonColor(data_.colors.walls[0], 0.02f));
    Solid(walls, "End Wall", {0.0f, y + 1.0f, end + 0.5f}, {across, height + 2.0f, 1.0f}, ToonColor(data_.colors.walls[0], 0.02f));
  }

  void Hazards() {
    GameObject& hazards = Group("Hazards");
    for (const SpikePlacement& s : data_.spikes) {
      GameObject& spike = Solid(hazards, "Spike", {s.x, kSpikeHeight / 2, s.z}, {s.width, kSpikeHeight, kSpikeDepth},
                                ToonColor(kSpikeBase, 0.02f));
      spike.tag = "Spike";
      // The cones stand on the strip; they are children of the scaled box, so undo its scale.
      const int perRow = std::max(1, static_cast<int>(std::lround(s.width / 0.55f)));
      AddPart(spike, {.name = "Cones", .mesh = SpikeMesh(perRow), .material = ToonColor(kSpikeSteel, 0.02f),
                      .position = {0.0f, 0.5f, 0.0f},
                      .scale = {1.0f / s.width, 1.0f / kSpikeHeight, 1.0f / kSpikeDepth}});
    }
    for (const WaterGap& w : data_.water) {
      const Vec3 size{w.xMax - w.xMin, 1.0f, w.zEnd - w.zStart};
      GameObject& water = scene_.CreateObject("Water", &hazards.transform());
      water.tag = "Water";
      water.transform().SetLocalPosition({(w.xMin + w.xMax) / 2, kWaterTop - 0.5f, (w.zStart + w.zEnd) / 2});
      water.AddComponent<BoxCollider>()->size = size;
      AddWaterSurface(water, size, 0.52f, data_.colors.water, VisualExtras::Current());
    }
  }

  void Pickups() {
    GameObject& pickups = Group("Pickups");
    for (const CoinPlacement& c : data_.coins) Coin(pickups, {c.x, kCoinHeight + c.y, c.z});
    for (const PadPlacement& p : data_.pads) Pad(pickups, {p.x, 0.0f, p.z});
  }

  void Coin(GameObject& parent, const Vec3& at) {
    GameObject& coin = scene_.CreateObject("Coin", &parent.transform());
    coin.tag = "Coin";
    coin.transform().SetLocalPosition(at);
    auto* trigger = coin.AddComponent<BoxCollider>();
    trigger->size = Vec3(kCoinTrigger);
    trigger->isTrigger = true;
    GameObject& spinner = scene_.CreateObject("Visual", &coin.transform());
    AddPart(spinner, {.name = "Disc", .mesh = Meshes().cylinder, .material = ToonColor(kCoinGold, 0.03f),
                      .scale = {0.9f, 0.14f, 0.9f}, .euler = {90.0f, 0.0f, 0.0f}});
    auto* spin = coin.AddComponent<Animator>();
    spin->states.push_back({.name = "Spin", .loop = true,
                            .tracks = {{.path = "Visual", .property = Animator::Property::LocalEulerAngles,
                                        .keys = {{0.0f, {0, 0, 0}}, {0.6f, {0, 180, 0}}, {1.2f, {0, 360, 0}}}}}});
    spin->defaultState = "Spin";
  }

  void Pad(GameObject& parent, const Vec3& at) {
    GameObject& pad = scene_.CreateObject("Launch Pad", &parent.transform());
    pad.tag = "Jump";
    pad.transform().SetLocalPosition(at);
    auto* trigger = pad.AddComponent<BoxCollider>();
    trigger->size = kPadSize;
    trigger->center = {0.0f, kPadSize.y / 2, 0.0f};
    trigger->isTrigger = true;
    AddPart(pad, {.name = "Plate", .mesh = Meshes().box, .material = ToonColor(kPadTint, 0.03f),
                  .position = {0.0f, 0.04f, 0.0f}, .scale = {kPadSize.x, 0.08f, kPadSize.z}});
    AddPart(pad, {.name = "Arrows", .mesh = ArrowsMesh(), .material = ToonColor(0xFFF3C4),
                  .position = {0.0f, 0.1f, 0.0f}});
  }

  void Balls() {
    GameObject& player = scene_.CreateObject("Player", &root_.transform());
    player.transform().SetLocalPosition({0.0f, kBallRadius, 0.0f});
    BuildBall(player, BallRole::Player, data_.playerLetter);
    for (const BallPlacement& b : data_.balls) {
      GameObject& ball = scene_.CreateObject("Ball " + AlphabetName(b.letter), &root_.transform());
      ball.transform().SetLocalPosition({b.x, b.floating ? kFloatHeight : kBallRadius, b.z});
      BuildBall(ball, BallRole::Letter, b.letter, b.floating);
    }
  }

  void Revive() {
    GameObject& points = Group("Revive Points");
    for (const RevivePoint& p : RevivePoints(data_)) {
      GameObject& point = scene_.CreateObject("Revive", &points.transform());
      point.transform().SetLocalPosition({0.0f, p.height, p.z});
      level_.revivePoint.push_back(&point.transform());
    }
  }

  GameObject& FinishLineObject() {
    GameObject& line = Group("Finish Line");
    line.transform().SetLocalPosition({0.0f, 0.0f, data_.length});
    line.AddComponent<FinishLine>();
    level_.finish = &Group("Line", &line).transform();
    GameObject& gate = Group("Gate", &line);
    gate.tag = "Finish";
    auto* trigger = gate.AddComponent<BoxCollider>();
    trigger->size = {2 * kTrackHalfWidth, 4.0f, 3.0f};
    trigger->center = {0.0f, 2.0f, 0.0f};
    trigger->isTrigger = true;
    Arch(line, PlayerText(IsBonus(data_) ? "stage.bonus" : "stage.finish"));
    return line;
  }

  void Arch(GameObject& line, const std::string& title) {
    GameObject& arch = Group("Arch", &line);
    for (float side : {-1.0f, 1.0f})
      AddPart(arch, {.name = "Pillar", .mesh = Meshes().box, .material = ToonColor(0xFFFFFF, 0.03f),
                     .position = {side * (kTrackHalfWidth + 0.7f), 2.6f, 0.0f}, .scale = {0.7f, 5.2f, 0.7f}});
    AddPart(arch, {.name = "Banner", .mesh = Meshes().box, .material = ToonColor(kArchTint, 0.03f),
                   .position = {0.0f, 5.4f, 0.0f}, .scale = {2 * kTrackHalfWidth + 2.1f, 1.3f, 0.4f}});
    AddLabel(arch, "Title", {0.0f, 5.4f, -0.25f}, title, 1.0f, 0xFFFFFF).faceCamera = false;
    AddPart(arch, {.name = "Strip", .mesh = Meshes().plane, .material = ToonColor(0xFFFFFF),
                   .position = {0.0f, 0.01f, 0.0f}, .scale = {2 * kTrackHalfWidth, 1.0f, 2.0f}});
    AddPart(arch, {.name = "Checks", .mesh = CheckerMesh(), .material = ToonColor(0x2A2A3A),
                   .position = {0.0f, 0.015f, 0.0f}});
  }

  // The letter and the coins of one hole, above it; FinishLine keeps both up to date.
  // Where the letter and the coins of a hole are shown, around the hole's anchor.
  struct LabelPlace {
    Vec3 anchor;
    Vec3 letter;
    Vec3 reward;
    float letterHeight;
  };
  // Beside the hole, clear of the lane, so they never hide the holes further on.
  static constexpr LabelPlace kBesideHole{{}, {-3.4f, 1.2f, 0.0f}, {3.4f, 1.0f, 0.0f}, 1.4f};

  // The letter and the coins of one hole; FinishLine keeps both up to date.
  void HoleLabels(GameObject& line, int j, const LabelPlace& place, const std::string& letter,
                  const std::string& reward) {
    auto& finishLine = *line.GetComponent<FinishLine>();
    GameObject& anchor = Group(("Label " + std::to_string(j)).c_str(), &line);
    anchor.transform().SetLocalPosition(place.anchor);
    finishLine.finish.push_back(&anchor.transform());
    finishLine.character.emplace_back(&AddLabel(anchor, "Letter", place.letter, letter, place.letterHeight, 0xFFFFFF));
    finishLine.reward.emplace_back(&AddLabel(anchor, "Reward", place.reward, reward, 0.6f, 0xFFE082));
  }

  void HoleRow(GameObject& line) {
    FinishFloor();
    GameObject& holes = Group("Holes");
    const auto letters = LetterMaterials();
    for (int j = 0; j < kLetterCount; ++j) {
      const auto& letter = letters[static_cast<std::size_t>(j)];
      const float z = HoleZ(data_, j);
      GameObject& hole = Group(("Hole " + AlphabetName(j)).c_str(), &holes);
      hole.transform().SetLocalPosition({0.0f, SliceTop(j), z});
      const float rim = kHoleSpacing;  // neighbouring rims just touch
      AddPart(hole, {.name = "Rim", .mesh = RingMesh(0.5f * kHoleSize / rim), .material = letter,
                     .position = {0.0f, 0.02f, 0.0f}, .scale = {rim, 1.0f, rim}});
      // The wall's top stays just under the cover's top, or the two fight for the same pixels.
      AddPart(hole, {.name = "Wall", .mesh = TubeMesh(0.47f), .material = LetterShadeMaterial(j),
                     .position = {0.0f, -kHoleDepth / 2 - 0.02f, 0.0f}, .scale = {kHoleSize, kHoleDepth, kHoleSize}});
      GameObject& bottom = Solid(hole, "Bottom", {0.0f, -kHoleDepth - kHoleBottomThickness / 2, 0.0f},
                                 {kHoleSize, kHoleBottomThickness, kHoleSize},
                                 ToonColor(kPitBottom));
      bottom.tag = "Hole";
      AddPart(hole, {.name = "Color", .mesh = Meshes().cylinder, .material = letter,
                     .position = {0.0f, -kHoleDepth + 0.03f, 0.0f}, .scale = {kHoleSize - 0.3f, 0.04f, kHoleSize - 0.3f}});
      // The cover closes the pit and the lane up to the next one.
      const float z0 = SliceStart(j) - kSeamOverlap, z1 = SliceEnd(j) + kSeamOverlap;
      Solid(hole, "Cover", {0.0f, -kFloorThickness / 2, (z0 + z1) / 2 - z},
            {kHoleSize + 2 * kSeamOverlap, kFloorThickness, z1 - z0}, ToonColor(kCoverTint));
      level_.finishHoles.push_back(&hole.transform());
      LabelPlace place = kBesideHole;
      place.anchor = {0.0f, SliceTop(j), z - data_.length};
      HoleLabels(line, j, place, AlphabetName(j), coin_text::Gain("100"));
    }
  }

  void BonusEnd(GameObject& line) {
    const float chestZ = data_.length + kChestDepth / 2;
    GameObject& chest = scene_.CreateObject("Chest", &root_.transform());
    chest.tag = "Chest";
    chest.transform().SetLocalPosition({0.0f, 0.0f, chestZ});
    auto* box = chest.AddComponent<BoxCollider>();
    box->size = {3.6f, 2.4f, kChestDepth};
    box->center = {0.0f, 1.2f, 0.0f};
    AddPart(chest, {.name = "Base", .mesh = Meshes().box, .material = ToonColor(0xB5652B, 0.04f),
                    .position = {0.0f, 0.8f, 0.0f}, .scale = {3.6f, 1.6f, kChestDepth}});
    AddPart(chest, {.name = "Band", .mesh = Meshes().box, .material = ToonColor(kCoinGold, 0.03f),
                    .position = {0.0f, 0.8f, 0.0f}, .scale = {3.7f, 0.3f, kChestDepth + 0.1f}});
    AddPart(chest, {.name = "Treasure", .mesh = Meshes().box, .material = ToonColor(0xFFE066),
                    .position = {0.0f, 1.55f, 0.0f}, .scale = {3.2f, 0.2f, kChestDepth - 0.3f}});
    // The lid turns about its back edge.
    GameObject& lid = Group("Lid", &chest);
    lid.transform().SetLocalPosition({0.0f, 1.6f, kChestDepth / 2});
    AddPart(lid, {.name = "Top", .mesh = Meshes().box, .material = ToonColor(0xC97435, 0.04f),
                  .position = {0.0f, 0.3f, -kChestDepth / 2}, .scale = {3.7f, 0.6f, kChestDepth + 0.1f}});
    AddPart(lid, {.name = "Lock", .mesh = Meshes().box, .material = ToonColor(kCoinGold, 0.03f),
                  .position = {0.0f, 0.1f, -kChestDepth - 0.05f}, .scale = {0.5f, 0.6f, 0.15f}});
    auto* animator = chest.AddComponent<Animator>();
    animator->states.push_back({.name = "Open", .loop = false,
                                .tracks = {{.path = "Lid", .property = Animator::Property::LocalEulerAngles,
                                            .keys = {{0.0f, {0, 0, 0}}, {0.5f, {115, 0, 0}}, {0.7f, {100, 0, 0}}}}}});
    animator->defaultState = "Open";
    animator->SetEnabled(false);  // the ball's touch opens it

    GameObject& spot = Group("Prize Spot");
    spot.transform().SetLocalPosition({0.0f, 0.0f, chestZ});
    level_.finishHoles.push_back(&spot.transform());
    const LabelPlace overChest{{0.0f, 0.0f, chestZ - data_.length}, {0.0f, 3.4f, 0.0f}, {0.0f, 2.7f, 0.0f}, 0.9f};
    HoleLabels(line, 0, overChest, PlayerText("stage.treasure"), coin_text::Icons(3));
    // The chest shows the coins it holds; they join the run's coins when the stage starts.
    const Ref<TextLabel> prize = line.GetComponent<FinishLine>()->reward.back();
    prize->gameObject().AddComponent<CoinReward>()->coinReward = prize;
  }

  GameObject& root_;
  const StageData& data_;
  Scene& scene_;
  LevelController& level_;
};

// The parts of [-half, half] not covered by any of the given spans.
std::vector<std::pair<float, float>> FreeSpans(const std::vector<std::pair<float, float>>& covered) {
  std::vector<std::pair<float, float>> sorted = covered, free;
  std::sort(sorted.begin(), sorted.end());
  float x = -kTrackHalfWidth;
  for (const auto& [a, b] : sorted) {
    if (a > x + kEpsilon) free.emplace_back(x, std::min(a, kTrackHalfWidth));
    x = std::max(x, b);
  }
  if (x < kTrackHalfWidth - kEpsilon) free.emplace_back(x, kTrackHalfWidth);
  return free;
}

bool Overlaps(float a0, float a1, float b0, float b1) { return a0 < b1 - kEpsilon && b0 < a1 - kEpsilon; }

// A revive point keeps this far from every hazard's reach, so no failure happens within
// a quarter unit of the boundary between two points.
constexpr float kReviveClearance = 0.25f;
// The revive markers' lift: the ball's own height differs from failure to failure, and
// the higher the markers the less that moves the boundaries between them (by a tenth of
// a unit at most for points 60 apart).
constexpr float kReviveBaseHeight = 200.0f;
// The middle of the heights a failing ball's centre can be at: a small ball in the water
// up to a Z ball on a spike strip.
constexpr float kFailureHeight = (kWaterTop + kBallRadius + kSpikeHeight + kLargestBallRadius) / 2;

// Along the track, where a ball can be when a hazard ends its run: any ball touching the
// spike strip, or any ball whose centre is over the water gap, grown by a Z ball's radius
// either way.
struct FailureReach {
  float z0, z1;
  bool Near(float z) const { return z > z0 - kReviveClearance && z < z1 + kReviveClearance; }
};

std::vector<FailureReach> FailureReaches(const StageData& data) {
  std::vector<FailureReach> reaches;
  for (const WaterGap& w : data.water) reaches.push_back({w.zStart - kLargestBallRadius, w.zEnd + kLargestBallRadius});
  for (const SpikePlacement& s : data.spikes)
    reaches.push_back({s.z - kSpikeDepth / 2 - kLargestBallRadius, s.z + kSpikeDepth / 2 + kLargestBallRadius});
  std::sort(reaches.begin(), reaches.end(), [](const FailureReach& a, const FailureReach& b) { return a.z0 < b.z0; });
  return reaches;
}

// A revived ball stands at x 0, clear of every hazard's reach, with room ahead to steer
// before water or a spike in the middle of the track.
bool SafeRevive(const StageData& data, const std::vector<FailureReach>& reaches, float z) {
  constexpr float kHalfLane = 0.9f;
  if (std::any_of(reaches.begin(), reaches.end(), [z](const FailureReach& r) { return r.Near(z); })) return false;
  for (const WaterGap& w : data.water)
    if (Overlaps(w.xMin, w.xMax, -kHalfLane, kHalfLane) && Overlaps(w.zStart, w.zEnd, z - 1.5f, z + 4.0f)) return false;
  for (const SpikePlacement& s : data.spikes)
    if (std::abs(s.x) < s.width / 2 + kHalfLane && s.z > z - 1.5f && s.z < z + 6.0f) return false;
  return true;
}

std::optional<float> FirstSafeRevive(const StageData& data, const std::vector<FailureReach>& reaches, float from,
                                     float to, float step) {
  for (float at = from; at < to; at += step)
    if (SafeRevive(data, reaches, at)) return at;
  return std::nullopt;
}

// The first safe place past each hazard, then every kReviveSpacing from the start where no
// hazard's place is near, in order along the track.
std::vector<float> ReviveZs(const StageData& data, const std::vector<FailureReach>& reaches) {
  constexpr float kSearch = 15.0f;
  constexpr float kPastStep = 0.5f;
  const float last = data.length - kReviveFinishRoom;
  std::vector<float> zs;
  for (const FailureReach& r : reaches)
    if (auto at = FirstSafeRevive(data, reaches, r.z1, last, kPastStep)) zs.push_back(*at);
  const std::size_t pastCount = zs.size();
  auto nearAHazardsPlace = [&](float z) {
    return std::any_of(zs.begin(), zs.begin() + static_cast<std::ptrdiff_t>(pastCount),
                       [z](float p) { return std::abs(p - z) < kReviveSpacing / 2; });
  };
  for (float z = 0.0f; z < last; z += kReviveSpacing)
    if (auto at = FirstSafeRevive(data, reaches, z, std::min(z + kSearch, last), 1.0f); at && !nearAHazardsPlace(*at))
      zs.push_back(*at);
  std::sort(zs.begin(), zs.end());
  zs.erase(std::unique(zs.begin(), zs.end(), [](float a, float b) { return b - a < kEpsilon; }), zs.end());
  return zs;
}

// Where a ball stops being nearer to revive place i than to place i + 1: the middle of the
// stretch around place i that no hazard reaches, kept within halfway to the neighbours so
// that the boundaries stay in order. So no failure happens near a boundary.
float ReviveBoundary(const std::vector<float>& zs, std::size_t i, const std::vector<FailureReach>& reaches) {
  float free0 = i == 0 ? zs[i] : (zs[i - 1] + zs[i]) / 2;
  float free1 = (zs[i] + zs[i + 1]) / 2;
  for (const FailureReach& r : reaches) {
    if (r.z1 <= zs[i]) free0 = std::max(free0, r.z1);
    if (r.z0 >= zs[i]) free1 = std::min(free1, r.z0);
  }
  return (free0 + free1) / 2;
}

// A ball at a boundary is equally far from the places on either side when their squared
// heights differ by what their squared distances along the track do: the last place gets
// the base height, each one before it the height that makes this so.
std::vector<RevivePoint> LiftedRevivePoints(const std::vector<float>& zs, const std::vector<FailureReach>& reaches) {
  std::vector<RevivePoint> points(zs.size());
  float heightSquared = kReviveBaseHeight * kReviveBaseHeight;
  for (std::size_t i = zs.size(); i-- > 0;) {
    if (i + 1 < zs.size()) {
      const float boundary = ReviveBoundary(zs, i, reaches);
      const float ahead = zs[i + 1] - boundary, behind = boundary - zs[i];
      heightSquared += ahead * ahead - behind * behind;
    }
    points[i] = {zs[i], kFailureHeight + std::sqrt(heightSquared)};
  }
  return points;
}

}  // namespace

float HoleZ(const StageData& data, int letter) {
  return data.length + kFirstHoleOffset + kHoleSpacing * static_cast<float>(letter);
}

float TrackEnd(const StageData& data) {
  if (data.kind == StageKind::Bonus) return data.length + kChestDepth + 3.0f;
  return HoleZ(data, kLetterCount - 1) + kHoleSize / 2 + kEndRoom;
}

std::vector<FloorRect> FloorPieces(float zStart, float zEnd, const std::vector<FloorRect>& openings) {
  std::vector<float> cuts{zStart, zEnd};
  for (float z = zStart + kSegmentLength; z < zEnd; z += kSegmentLength) cuts.push_back(z);
  for (const FloorRect& o : openings)
    for (float z : {o.z0, o.z1})
      if (z > zStart && z < zEnd) cuts.push_back(z);
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end(), [](float a, float b) { return b - a < kEpsilon; }), cuts.end());

  auto segmentOf = [&](float z) { return static_cast<int>(std::floor((z - zStart) / kSegmentLength + kEpsilon)); };
  std::vector<FloorRect> pieces;
  std::size_t segmentFirst = 0;  // the first piece of the current segment
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const float a = cuts[i], b = cuts[i + 1];
    if (i == 0 || segmentOf(a) != segmentOf(cuts[i - 1])) segmentFirst = pieces.size();
    std::vector<std::pair<float, float>> covered;
    for (const FloorRect& o : openings)
      if (Overlaps(o.z0, o.z1, a, b)) covered.emplace_back(o.x0, o.x1);
    for (const auto& span : FreeSpans(covered)) {
      const float x0 = span.first, x1 = span.second;  // named, since lambdas below capture them
      // A span the previous slice of this segment had too just grows.
      auto same = std::find_if(pieces.begin() + static_cast<std::ptrdiff_t>(segmentFirst), pieces.end(),
                               [&](const FloorRect& p) {
                                 return std::abs(p.x0 - x0) < kEpsilon && std::abs(p.x1 - x1) < kEpsilon &&
                                        std::abs(p.z1 - a) < kEpsilon;
                               });
      if (same != pieces.end())
        same->z1 = b;
      else
        pieces.push_back({x0, x1, a, b});
    }
  }
  return pieces;
}

std::vector<RevivePoint> RevivePoints(const StageData& data) {
  const std::vector<FailureReach> reaches = FailureReaches(data);
  return LiftedRevivePoints(ReviveZs(data, reaches), reaches);
}

TemplatePtr BuildStageTemplate(std::shared_ptr<const StageData> data, std::string name) {
  return std::make_shared<Template>(Template{std::move(name), [data](GameObject& root) { StageBuilder(root, *data).Build(); }});
}

}  // namespace velto::content
