#pragma once
// Folder gameplay/ (ball, merges, stage, camera) includes only gameplay/, services/ and platform/.
// LevelController: the root of every stage. It finds the stage's balls, dresses them in
// the chosen skin, knows the 26 finish holes (letter A..Z) with their covers and the
// revive points, and opens the hole that matches a ball's letter.
#include <array>
#include <limits>
#include <vector>

#include "platform/Ref.h"
#include "platform/Render.h"

namespace velto {

class PlayerMovement;
class MergeBall;
class FinishLine;

class LevelController final : public Component {
 public:
  static constexpr int kHoleCount = 26;

  Ref<PlayerMovement> playerMove;
  Ref<Transform> finish;
  std::vector<Ref<Transform>> finishHoles;
  std::vector<Ref<Transform>> revivePoint;
  int finishID = 0;
  std::vector<Ref<GameObject>> finishCover;
  std::vector<Ref<MergeBall>> mergeBalls;
  Ref<FinishLine> finishLine;
  Ref<MeshRenderer> zRender;
  // Nothing of the stage lies lower: a player's ball whose centre sinks below this has
  // fallen off the track. Set by the stage's builder; a stage without one never says so.
  float fallDepth = -std::numeric_limits<float>::infinity();

  void Init();
  void ChangeCharacter(int skinID);
  void UpgradeCharacter();
  void UpgradeFinishLine();
  void UnfreezeBall();
  Transform* FinishHole(int id);
  Transform* NearestRevivePoint();
};

// FinishLine: the letter and the coins of each finish hole, shown above it.
class FinishLine final : public Component {
 public:
  std::vector<Ref<Transform>> finish;
  std::vector<Ref<TextLabel>> reward;
  std::vector<Ref<TextLabel>> character;

  void UpdateFinish();
};

// CoinReward: shows and pays a fixed coin reward when it first becomes active.
class CoinReward final : public Component {
 public:
  Ref<TextLabel> coinReward;
  void Start() override;
};

// LoadMeshFilter: puts a mesh on the renderer of its object when it starts.
class LoadMeshFilter final : public Component {
 public:
  std::shared_ptr<Mesh> loadMesh;
  bool isSkinned = false;
  void Start() override;
};

}  // namespace velto
