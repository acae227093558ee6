#pragma once
// AudioManager: the game's sound effects, music and water ambience.
// The players and clips arrive with the audio work; until then every call is accepted
// and plays nothing, while the merge pitch already follows the game.
#include "services/SceneSingleton.h"

namespace velto {

enum class SFX : int {
  ACCEPT, BUY, COIN, DECLINE, WIN, LOSE, BALL_COLLIDE, FINISH, MERGE, SPIKE, UPGRADE, FINISH_CHEER,
  RANDOM, GETSKIN, SPLASH, LAUNCH_PAD, NOTIFICATION,
};
enum class BGM : int { BGM, WATER };

class AudioManager final : public SceneSingleton<AudioManager> {
 public:
  float pitch = 1.0f;  // pitch of the merge effect

  void PlaySFX(SFX sfx);
  void PlayBGM(BGM bgm, bool isPlay);
  void PlayBGM(bool isPlay);
};

}  // namespace velto
