#pragma once
// PlayView: what gameplay reads of the run and the profile. Gameplay never writes either;
// what it has to report travels up as a run event (gameplay/RunEvents.h).
// Rules:
//  - The rules implement this view and provide it once, before a stage is built; each
//    read asks the rules at that moment, so a skin, an upgrade or a prestige bought in
//    the menu shows on the next read without anyone pushing it down.
//  - An interface rather than values pushed down: the profile changes from many screens,
//    and a copy kept here would have to be refreshed by every one of them.
//  - Current() without a provided view is a wiring fault of the program, not a player's:
//    it logs and stops.
#include <memory>
#include <vector>

namespace velto {

class Camera;
class GameObject;
class LevelController;
class Material;

class PlayView {
 public:
  virtual ~PlayView() = default;

  virtual bool IsGameplay() const = 0;
  virtual bool BonusLevel() const = 0;
  virtual int Prestige() const = 0;
  virtual int UpgradeLevel() const = 0;
  virtual int SkinUsed() const = 0;
  // The coins finish hole `hole` pays.
  virtual int FinishReward(int hole) const = 0;
  virtual int CameraType() const = 0;
  // The player's ball, the stage being played and the main camera; each may be empty.
  virtual GameObject* Player() const = 0;
  virtual LevelController* Stage() const = 0;
  virtual Camera* Cam() const = 0;
  // One material per letter A..Z; may be empty before the looks are loaded.
  virtual const std::vector<std::shared_ptr<Material>>& BallMaterials() const = 0;

  static const PlayView& Current();
  static void Provide(const PlayView& view);
};

}  // namespace velto
