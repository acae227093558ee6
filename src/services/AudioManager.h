#pragma once
// AudioManager: the game's sound effects, music and water ambience.
// Rules:
//  - Preload adds three players (effects, ambience, music at volume 0.4) and loads every
//    clip once, one after another; until it has run, every call plays nothing.
//  - Effects play once and overlap; only the merge effect plays at `pitch`.
//  - The two looping players are named against their roles: the music plays on
//    audioSourceWater and the water ambience on audioSourceBGM. Muting follows the roles:
//    MuteSound silences effects and ambience, MuteBGM the music; muted players keep
//    running, and each call raises AudioSettingChanged on the scene's dispatcher, at
//    once, for the profile (above) to store the matching setting.
//  - A clip that failed to load leaves its slot empty and that sound silent.
#include <string>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Ref.h"
#include "services/SceneSingleton.h"

namespace velto {

enum class SFX : int {
  ACCEPT, BUY, COIN, DECLINE, WIN, LOSE, BALL_COLLIDE, FINISH, MERGE, SPIKE, UPGRADE, FINISH_CHEER,
  RANDOM, GETSKIN, SPLASH, LAUNCH_PAD, NOTIFICATION,
};
enum class BGM : int { BGM, WATER };

// A sound switch changed: `on` is the new setting (true: audible).
struct AudioSettingChanged {
  enum class Setting { Sound, Music };
  Setting setting;
  bool on;
};

class AudioManager final : public SceneSingleton<AudioManager> {
 public:
  static constexpr float kMusicVolume = 0.4f;

  std::vector<AudioClipPtr> SFXClip;
  std::vector<AudioClipPtr> BGMClip;
  Ref<AudioSource> audioSourceSFX;
  Ref<AudioSource> audioSourceBGM;
  Ref<AudioSource> audioSourceWater;
  float pitch = 1.0f;  // pitch of the merge effect

  // The clip names that form the resource paths; empty for values outside the tables.
  static std::string SFXName(SFX sfx);
  static std::string BGMName(BGM bgm);

  TimedRoutine Preload();
  void PlaySFX(SFX sfx);
  void PlayBGM(BGM bgm, bool isPlay);
  void PlayBGM(bool isPlay);
  void MuteSound(bool sound);
  void MuteBGM(bool sound);

 private:
  static AudioClipPtr ClipAt(const std::vector<AudioClipPtr>& clips, int index);
};

}  // namespace velto
