// The audio manager as a listener hears it: tones stand in for the game's clips, so the
// loopback mix shows which player sounded, at what pitch, and when.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/AudioFiles.h"
#include "platform/AssetDirectory.h"
#include "platform/Log.h"
#include "services/Const.h"
#include "support/GameFixture.h"
#include "support/MixAnalysis.h"

namespace velto {
namespace {

using test::FrameAt;
using test::Mix;
using test::ToneClip;

// One frequency for each kind of sound, so that a level measured at one of them tells which player
// is heard. A merge at pitch 1.8 moves from 500 to 900 Hz, which is still none of the others.
constexpr double kEffectHz = 1000, kAmbienceHz = 600, kMusicHz = 300, kMergeHz = 500;

// The name a clip is registered and looked up under: a fixed prefix and the name from the
// manager's table, such as Audio/SFX/Buy.
std::string SFXPath(SFX sfx) { return Const::SFX_PATH + AudioManager::SFXName(sfx); }
std::string BGMPath(BGM bgm) { return Const::BGM_PATH + AudioManager::BGMName(bgm); }

// Records the mix from the start and measures it by frequency. Sound is only captured while the
// app runs, so a test has to let time pass before it can listen.
class AudioManagerTest : public test::ManagersTest {
 protected:
  AudioManagerTest() {
    app().audio().CaptureToMemory();
    audio = scene().FindFirst<AudioManager>();
  }

  // The assertion ends only this helper: after a failed preload the test itself goes on.
  void Preload() { ASSERT_TRUE(RunToEnd(audio->Preload())); }
  // The position in the recording, in frames. The capture holds two samples for each frame, left
  // and right.
  std::size_t Now() { return app().audio().captured().size() / 2; }
  Mix Heard() { return Mix(app().audio().captured()); }
  // How strongly `hz` sounds over the next `seconds`.
  double Listen(double hz, double seconds = 0.3) {
    // Leaves out the first 0.02 s, so what is measured begins a little after the change under
    // test. With the default 0.3 s about 0.28 s count.
    const std::size_t from = Now() + FrameAt(0.02);
    app().RunSeconds(seconds);
    return Heard().Tone(from, Now(), hz);
  }

  AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, PreloadFillsEverySlotItFindsAndGoesOnPastAMissingClip) {
  std::vector<AudioClipPtr> registered;
  for (int i = 0; i < Const::TOTAL_SFX; ++i) {
    // A clip of its own for each effect, so a clip that lands in the wrong slot is noticed. The
    // one for BUY is made but not registered.
    registered.push_back(ToneClip(200 + 10 * i, 0.1));
    if (static_cast<SFX>(i) != SFX::BUY) app().assets().RegisterClip(SFXPath(static_cast<SFX>(i)), registered.back());
  }
  app().assets().RegisterClip(BGMPath(BGM::BGM), ToneClip(kMusicHz, 1));
  app().assets().RegisterClip(BGMPath(BGM::WATER), ToneClip(kAmbienceHz, 1));
  // Only what Preload itself logs may satisfy the search for the warning below.
  log::ClearRecent();
  Preload();

  // Slots are indexed by the enum's value, so a missing clip must leave a gap and not move the
  // later ones up.
  ASSERT_EQ(audio->SFXClip.size(), 17u);
  for (int i = 0; i < Const::TOTAL_SFX; ++i) {
    if (static_cast<SFX>(i) == SFX::BUY)
      EXPECT_FALSE(audio->SFXClip[i]) << "the missing clip leaves its slot empty";
    else
      EXPECT_EQ(audio->SFXClip[i], registered[i]) << AudioManager::SFXName(static_cast<SFX>(i));
  }
  ASSERT_EQ(audio->BGMClip.size(), 2u);
  EXPECT_TRUE(audio->BGMClip[0] && audio->BGMClip[1]);
  EXPECT_TRUE(log::Contains("This Path: Audio/SFX/Buy may not be found, therefore return null"));
  EXPECT_FLOAT_EQ(audio->audioSourceWater->volume(), 0.4f);
  EXPECT_FLOAT_EQ(audio->audioSourceSFX->volume(), 1.0f);
  EXPECT_EQ(app().audio().PlayingCount(), 0) << "no player starts on its own";

  // The empty slot is played first, so the count of 1 can only come from the coin.
  audio->PlaySFX(SFX::BUY);
  audio->PlaySFX(SFX::COIN);
  EXPECT_EQ(app().audio().PlayingCount(), 1) << "only the missing effect is silent";
}

TEST_F(AudioManagerTest, NamesFollowTheFixedTableAndOutsideValuesHaveNone) {
  EXPECT_EQ(AudioManager::SFXName(SFX::FINISH), "Finish_Hole_01");
  EXPECT_EQ(AudioManager::SFXName(SFX::LAUNCH_PAD), "Launchpad");
  EXPECT_EQ(AudioManager::SFXName(SFX::GETSKIN), "GetSkin");
  // Names exist for 0 to 16, so 17 is the first value past the table and -1 the last one before
  // it.
  EXPECT_EQ(AudioManager::SFXName(static_cast<SFX>(17)), "");
  EXPECT_EQ(AudioManager::SFXName(static_cast<SFX>(-1)), "");
  EXPECT_EQ(AudioManager::BGMName(BGM::WATER), "WaterStream_Loop");
  EXPECT_EQ(AudioManager::BGMName(static_cast<BGM>(2)), "");
}

// Nothing has filled the slots yet, so valid values have no clip to play, and 40 is outside the
// table as well.
TEST_F(AudioManagerTest, BeforePreloadEveryCallIsSilent) {
  audio->PlaySFX(SFX::COIN);
  audio->PlayBGM(BGM::WATER, true);
  audio->PlayBGM(true);
  audio->PlaySFX(static_cast<SFX>(40));
  // Time has to pass, or there would be no captured sound whose peak could be checked.
  app().RunSeconds(0.2);
  EXPECT_EQ(app().audio().PlayingCount(), 0);
  EXPECT_EQ(Heard().Peak(0, Now()), 0.0);
}

TEST_F(AudioManagerTest, OnlyTheMergeEffectPlaysAtThePitch) {
  app().assets().RegisterClip(SFXPath(SFX::MERGE), ToneClip(kMergeHz, 0.4));
  app().assets().RegisterClip(SFXPath(SFX::COIN), ToneClip(kEffectHz, 0.4));
  Preload();
  audio->pitch = 1.8f;
  audio->PlaySFX(SFX::COIN);
  // Were the pitch applied here too, the tone would sit at 1800 Hz and this level would be near
  // zero.
  EXPECT_GT(Listen(kEffectHz, 0.15), 0.2) << "another effect plays at pitch 1";
  audio->PlaySFX(SFX::MERGE);
  EXPECT_GT(Listen(kMergeHz * 1.8, 0.15), 0.2);
  audio->PlaySFX(SFX::SPLASH);  // missing: nothing, and no crash
  audio->PlaySFX(static_cast<SFX>(99));
}

TEST_F(AudioManagerTest, TheAmbienceKeepsGoingWhileTheMusicStartsOver) {
  // 0.3 s of tone, 0.3 s of silence: where each loop is shows whether it restarted.
  app().assets().RegisterClip(BGMPath(BGM::WATER), ToneClip(kAmbienceHz, 0.3, 0.3));
  app().assets().RegisterClip(BGMPath(BGM::BGM), ToneClip(kMusicHz, 0.3, 0.3));
  Preload();
  audio->PlayBGM(BGM::WATER, true);
  audio->PlayBGM(true);
  // Both loops are now 0.25 s in. The music starts over and the ambience does not, so 0.1 s later
  // the ambience is at 0.35 s, in its silence, and the music at 0.1 s, in its tone.
  app().RunSeconds(0.25);
  audio->PlayBGM(BGM::WATER, true);
  audio->PlayBGM(true);
  app().RunSeconds(0.1);
  // Measures from 0.37 to 0.5 s of the ambience's loop, all of it within the silence from 0.3 to
  // 0.6 s.
  EXPECT_LT(Listen(kAmbienceHz, 0.15), 0.02) << "the ambience ran on into its silent half";
  // Looks back over the 0.15 s just recorded and runs no further. Without the restart the music
  // too would have been silent there.
  EXPECT_GT(Heard().Tone(Now() - FrameAt(0.15), Now(), kMusicHz), 0.05) << "the music began again";

  audio->PlayBGM(BGM::WATER, false);
  audio->PlayBGM(false);
  app().RunFrames(1);
  EXPECT_EQ(app().audio().PlayingCount(), 0);
}

TEST_F(AudioManagerTest, TheSoundSettingMutesEffectsAndAmbienceButNotTheMusic) {
  // Clips of 5 s outlast all the listening in this test, so a level near zero means muted and not
  // finished.
  app().assets().RegisterClip(SFXPath(SFX::COIN), ToneClip(kEffectHz, 5));
  app().assets().RegisterClip(BGMPath(BGM::WATER), ToneClip(kAmbienceHz, 5));
  app().assets().RegisterClip(BGMPath(BGM::BGM), ToneClip(kMusicHz, 5));
  Preload();
  audio->PlayBGM(BGM::WATER, true);
  audio->PlayBGM(true);
  audio->PlaySFX(SFX::COIN);
  EXPECT_GT(Listen(kEffectHz), 0.2);

  audio->MuteSound(true);
  // Each call to Listen moves the game on, so the three levels come from one stretch after another
  // and not from the same moment.
  const double music = Listen(kMusicHz);
  EXPECT_LT(Listen(kEffectHz), 0.001);
  EXPECT_LT(Listen(kAmbienceHz), 0.001);
  EXPECT_GT(music, 0.05) << "the music plays on";
  EXPECT_FALSE(gm->Sound());
  // Muting must not stop a player, or the effect could not be heard again further on when the
  // sound returns.
  EXPECT_EQ(app().audio().PlayingCount(), 3) << "muted players keep running";

  audio->MuteSound(false);
  audio->MuteBGM(true);
  EXPECT_GT(Listen(kEffectHz), 0.2) << "unmuted, the effect sounds where it has got to";
  EXPECT_LT(Listen(kMusicHz), 0.001);
  EXPECT_TRUE(gm->Sound());
  EXPECT_FALSE(gm->BGM());
  audio->MuteBGM(false);
  EXPECT_TRUE(gm->BGM());
  // Loads the profile afresh, which shows that the switch was saved and not just changed in
  // memory.
  EXPECT_TRUE(UserData::Load().BGM) << "the setting is in the stored profile";
}

// The switches' news goes up as an event: audio needs no game manager to announce it,
// and looking one up would have created one in a scene that has none.
TEST(AudioSettings, MutingAnnouncesTheNewSettingWithoutSummoningAGameManager) {
  // A bare app with no managers, so a game manager found at the end could only have come from the
  // calls below.
  test::HeadlessApp host;
  auto* audio = host.scene().CreateObject("Audio").AddComponent<AudioManager>();
  std::vector<std::pair<AudioSettingChanged::Setting, bool>> heard;
  Connection listening = host.scene().dispatcher().Connect<AudioSettingChanged>(
      [&](const AudioSettingChanged& changed) { heard.emplace_back(changed.setting, changed.on); });
  audio->MuteSound(true);
  audio->MuteBGM(false);
  using Setting = AudioSettingChanged::Setting;
  // The event tells whether the setting is on, the opposite of the mute argument: muting the sound
  // gives false, unmuting the music gives true.
  EXPECT_EQ(heard, (std::vector<std::pair<Setting, bool>>{{Setting::Sound, false}, {Setting::Music, true}}));
  EXPECT_EQ(host.scene().Count<GameManager>(true), 0);
}

TEST_F(AudioManagerTest, ClipFilesAreReadByNameAndADamagedOneIsSkippedWithAWarning) {
  namespace fs = std::filesystem;
  const fs::path assets = test::TestDataDir("audio-files");
  fs::create_directories(assets / "audio/SFX");
  fs::copy_file(AssetDirectoryBesideExecutable() + "/audio/SFX/Coin.ogg", assets / "audio/SFX/Coin.ogg");
  // Begins like an Ogg file, so looking at the first bytes is not enough to turn it down.
  std::ofstream(assets / "audio/SFX/Win.ogg") << "OggS but not really a stream";
  {
    // A WAV serves where there is no Ogg file.
    std::ofstream wav(assets / "audio/SFX/Lose.wav", std::ios::binary);
    const std::uint8_t header[] = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                   1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0,
                                   'd', 'a', 't', 'a', 4, 0, 0, 0, 0, 0x40, 0, 0xC0};
    // The stream closes at the end of this block, so the file is complete before the folder is
    // registered.
    wav.write(reinterpret_cast<const char*>(header), sizeof header);
  }
  // Must be set before the files are registered and stay until the preload is over. It belongs to
  // the whole process, so it is removed again for the tests that follow.
  setenv("VELTO_ASSET_DIR", assets.c_str(), 1);
  content::RegisterAudioFiles(app().assets());
  log::ClearRecent();
  Preload();
  unsetenv("VELTO_ASSET_DIR");

  EXPECT_TRUE(audio->SFXClip[static_cast<int>(SFX::COIN)]);
  ASSERT_TRUE(audio->SFXClip[static_cast<int>(SFX::LOSE)]);
  EXPECT_EQ(audio->SFXClip[static_cast<int>(SFX::LOSE)]->frames(), 2u);
  EXPECT_FALSE(audio->SFXClip[static_cast<int>(SFX::WIN)]);
  // One damaged file gives two messages: this one says why the file was refused, the next that the
  // manager found no clip for its slot.
  EXPECT_TRUE(log::Contains("Win.ogg cannot be used: not a readable Ogg Vorbis stream"));
  EXPECT_TRUE(log::Contains("This Path: Audio/SFX/Win may not be found, therefore return null"));
  // The dots would climb out of the asset folder, so the name has to be refused and give no clip.
  EXPECT_FALSE(app().assets().LoadClip("Audio/../../../etc/passwd")) << "a clip name never leaves the audio folder";
  audio->PlaySFX(SFX::WIN);
  audio->PlaySFX(SFX::COIN);
  EXPECT_EQ(app().audio().PlayingCount(), 1);
}

// ---- the whole game, heard ---------------------------------------------------------------

class GameAudio : public test::GameTest {
 protected:
  // Dir is static because it is called here before the base class exists.
  GameAudio() : GameTest(test::HeadlessConfig(Dir())) { app().audio().CaptureToMemory(); }
  // Runs even when an assertion has ended the test early, so the asset folder of one test is not
  // left behind for the next.
  ~GameAudio() override { unsetenv("VELTO_ASSET_DIR"); }

  // Each test gets a folder under its own name, so no two share a profile or a stage.
  static std::string Dir() {
    return test::TestDataDir(std::string("audio-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  // The stage from a file of this test; the game's own clips, or tones that stand in.
  void BootOn(const std::string& stage, bool gameClips = false) {
    const auto assets = std::filesystem::path(app().config().dataDir) / "assets";
    std::filesystem::create_directories(assets / "stages");
    std::ofstream(assets / "stages" / "stage1.json") << stage;
    setenv("VELTO_ASSET_DIR", assets.c_str(), 1);
    // A player who turned the music on: a new profile starts with it off.
    UserData profile = UserData::Load();
    profile.BGM = true;
    // Saved before the boot at the end, so the game starts from this profile.
    profile.Save();
    if (gameClips) {
      // The asset folder now points at the test's own, which holds only the stage, so the game's
      // audio has to be linked in.
      std::filesystem::create_directory_symlink(AssetDirectoryBesideExecutable() + "/audio", assets / "audio");
    } else {
      // At 0.12 s the tone is short enough for quick merges to stay separate bursts.
      app().assets().RegisterClip(SFXPath(SFX::MERGE), ToneClip(kMergeHz, 0.12));
      app().assets().RegisterClip(BGMPath(BGM::BGM), ToneClip(kMusicHz, 2));
    }
    Boot();
  }

  std::size_t Now() { return app().audio().captured().size() / 2; }
  Mix Heard() { return Mix(app().audio().captured()); }
};

// Three merges in quick succession, then the finish.
constexpr const char* kThreeMerges = R"({"length": 40, "balls": [{"letter": "A", "x": 0, "z": 4},
    {"letter": "B", "x": 0, "z": 5.9}, {"letter": "C", "x": 0, "z": 7.6}]})";

TEST_F(GameAudio, SilenceThenMergesRisingInPitchThenTheMusicStopsAtTheFinish) {
  BootOn(kThreeMerges);
  EXPECT_EQ(Heard().Peak(0, Now()), 0.0) << "nothing sounds before the first sound";
  // Bursts from before this point do not count as merges.
  const std::size_t runStart = Now();
  StartRun();
  AudioManager::Instance()->PlayBGM(true);  // as the play screen does when the run begins
  ASSERT_TRUE(app().RunUntil([&] { return playerBall().currText == 3; }, 4.0));
  // Lets the last merge tone finish, so its burst is whole.
  app().RunSeconds(0.3);

  // Each merge is a burst of the merge tone; the music is quieter and below the threshold.
  std::vector<double> pitches;
  for (const auto& [from, to] : Heard().Bursts(0.3, FrameAt(0.01))) {
    if (from < runStart) continue;
    double best = 0, bestPitch = 0;
    // Tries pitches from 0.8 to 2.6, which is 400 to 1300 Hz, and keeps the loudest. The step of
    // 0.02 is finer than the 0.03 allowed below.
    for (double p = 0.8; p <= 2.6; p += 0.02)
      if (const double level = Heard().Tone(from, to, kMergeHz * p); level > best) best = level, bestPitch = p;
    pitches.push_back(bestPitch);
  }
  // The checks below index three entries, so any other count has to end the test here.
  ASSERT_EQ(pitches.size(), 3u);
  EXPECT_NEAR(pitches[0], 1.0, 0.03);
  // The pitch rises by 0.4 with each merge, so the tones are heard at 500, 700 and 900 Hz.
  EXPECT_NEAR(pitches[1], 1.4, 0.03);
  EXPECT_NEAR(pitches[2], 1.8, 0.03);

  ASSERT_TRUE(app().RunUntil([&] { return gm().IsFinishing(); }, 20.0)) << "the ball reached its hole";
  const std::size_t finish = Now();
  EXPECT_GT(Heard().Tone(finish - FrameAt(0.5), finish, kMusicHz), 0.05) << "the music played through the run";
  ASSERT_TRUE(app().RunUntil([&] { return !gm().IsFinishing(); }, 10.0));
  app().RunSeconds(0.1);
  // The window reaches 0.5 s back but only 0.1 s has passed since the finishing ended, so the
  // music must have been silent for the last 0.4 s of it too.
  EXPECT_LT(Heard().Tone(Now() - FrameAt(0.5), Now(), kMusicHz), 0.001) << "the music stopped at the finish";
}

// The music is off unless the player turned it on: the boot reaches the menu without
// decoding it, it runs on unheard without decoding, and is decoded once it can be heard.
TEST_F(GameAudio, WithTheMusicOffTheBootLeavesItUndecodedUntilItIsHeard) {
  // Boots without BootOn, which would save a profile with the music turned on.
  BootToMenu();
  auto* audio = AudioManager::Instance();
  const AudioClipPtr music = audio->BGMClip[static_cast<int>(BGM::BGM)];
  ASSERT_TRUE(music) << "the game's own music is in the store";
  // The slot is filled although nothing is decoded: a clip can be stored and even played in that
  // state.
  EXPECT_TRUE(music->decodePending());
  audio->PlayBGM(true);
  app().RunSeconds(0.5);
  EXPECT_TRUE(music->decodePending()) << "playing with the music off, nobody hears it";
  audio->MuteBGM(false);
  // No frame runs in between, so the decoding happens within the call that unmutes.
  EXPECT_FALSE(music->decodePending());
  EXPECT_GT(music->length(), 2.0) << "the music is seconds long";
}

TEST_F(GameAudio, WithTheGamesOwnClipsTheMixRisesAtEachMergeAndAtTheFinish) {
  BootOn(kThreeMerges, true);
  ASSERT_TRUE(AudioManager::Instance()->SFXClip[static_cast<int>(SFX::MERGE)]) << "the game's clips are in the store";
  StartRun();
  AudioManager::Instance()->PlayBGM(true);
  app().RunSeconds(0.2);
  // The start of the quiet stretch that the merges and the finish are measured against.
  const std::size_t rollFrom = Now();
  std::vector<std::size_t> merges;
  int letter = playerBall().currText;
  ASSERT_TRUE(app().RunUntil([&] {
    // Runs after each frame and notes the position whenever the letter has gone up. Both
    // assignments after the condition belong to it, joined by a comma.
    if (playerBall().currText > letter) letter = playerBall().currText, merges.push_back(Now());
    return letter == 3;
  }, 4.0));
  ASSERT_TRUE(app().RunUntil([&] { return gm().IsFinishing(); }, 20.0));
  const std::size_t finish = Now();
  // The window for the finish reaches one second past it, so that second has to be recorded first.
  app().RunSeconds(1.0);

  // The roll before the first merge carries the music and the water only.
  const double roll = Heard().Rms(rollFrom, std::min(merges.front(), rollFrom + FrameAt(0.3)));
  ASSERT_GT(roll, 0.005) << "the music and the water play during the run";
  // A change seen after a frame was mixed in that frame: look from one frame before it.
  const std::size_t frame = FrameAt(1.0 / 60);
  for (const std::size_t merge : merges)
    EXPECT_GT(Heard().Rms(merge - frame, merge + FrameAt(0.06)), 2 * roll) << "a merge stands out of the mix";
  // Twice the level of the roll is required, so the music and the water alone cannot pass for a
  // cheer.
  EXPECT_GT(Heard().Rms(finish - frame, finish + FrameAt(1.0)), 2 * roll) << "the finish and its cheer stand out";
  // Checks the loudest sample since the roll began, where merges, cheer, music and water may
  // overlap.
  EXPECT_LT(Heard().Peak(rollFrom, Now()), 0.99) << "the mix never clips";
}

}  // namespace
}  // namespace velto
