// What the player sees at a run's sharp moments, played through the whole game on stages
// written for each case: the real ball with its skin and label, the real camera and holes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "content/ParticleBurst.h"
#include "content/RunFeedback.h"
#include "core/RunEvents.h"
#include "services/CoinText.h"
#include "services/SuffixFormat.h"
#include "support/GameFixture.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

// Boots the whole game on a stage written for the test and reads what is drawn: the camera's
// offset, the skin's scale and place, the label texts and the live particles.
class RunFeedbackTest : public test::GameTest {
 protected:
  RunFeedbackTest() : GameTest(test::HeadlessConfig(Dir())) {}
  ~RunFeedbackTest() override { unsetenv("VELTO_ASSET_DIR"); }

  // Used as a folder name unchanged, which works for plain TEST_F names; a parameterised test
  // would bring a slash into the path.
  static std::string Dir() {
    return test::TestDataDir(std::string("feedback-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  // Writes the files and sets the variable before booting, as the game reads its stage from there.
  // Without a bonus text no bonus file is written, so a test that switches to a bonus stage has to
  // pass one.
  void BootWith(const std::string& stage, const std::string& bonus = "") {
    const fs::path assets = fs::path(app().config().dataDir) / "assets";
    fs::create_directories(assets / "stages");
    std::ofstream(assets / "stages" / "stage1.json") << stage;
    if (!bonus.empty()) std::ofstream(assets / "stages" / "bonus1.json") << bonus;
    setenv("VELTO_ASSET_DIR", assets.c_str(), 1);
    Boot();
    AdsManager::Instance()->firebaseInit->reviveEnable = true;
  }

  bool RunUntil(const std::function<bool()>& done, double seconds) { return app().RunUntil(done, seconds); }
  Camera& camera() { return *gm().cam; }

  // The largest shake seen while `seconds` pass.
  float ShakeDuring(double seconds) {
    float most = 0.0f;
    // The condition returns false on purpose: it samples the offset at each check and lets the
    // whole time pass instead of stopping early.
    RunUntil([&] {
      most = std::max(most, glm::length(camera().drawOffset));
      return false;
    }, seconds);
    return most;
  }

  // Gives 0 for a missing object or component as well as for a burst with no live particles, so
  // tests that need the effect to be gone look up the object itself.
  int AliveParticles(const std::string& effect) {
    GameObject* object = scene().FindObject(effect);
    auto* burst = object ? object->GetComponent<content::ParticleBurst>() : nullptr;
    return burst ? burst->AliveCount() : 0;
  }

  // The active skin of the player's ball: what the player sees of it.
  Transform& Skin() { return playerBall().skins[static_cast<std::size_t>(gm().SkinUsed())]->transform(); }
};

// A C is letter 2 counting from A as 0, so one spike leaves currText at 1, which the tests wait
// for as the moment of the hit.
constexpr const char* kSpikeAboveStart = R"({"length": 80, "player": "C", "spikes": [{"x": 0, "z": 6, "width": 4}]})";
// No player letter is given, so the ball is at its starting letter and the spike breaks it instead
// of costing a letter.
constexpr const char* kSpikeAtStart = R"({"length": 60, "spikes": [{"x": 0, "z": 6, "width": 4}]})";
constexpr const char* kWater = R"({"length": 80, "water": [{"x": [-5, 3], "z": [5, 14]}]})";

TEST_F(RunFeedbackTest, ASpikeShakesTheDrawnViewButNeverTheCamerasTransform) {
  BootWith(kSpikeAboveStart);
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return playerBall().currText == 1; }, 3.0));
  // A copy taken at the hit, so the later comparison shows how far the camera has moved along the
  // track since.
  const Vec3 followed = camera().transform().position();
  EXPECT_GT(ShakeDuring(0.2), 0.1f) << "the view shakes at the hit";
  EXPECT_GT(camera().transform().position().z, followed.z) << "the camera still follows the ball";
  EXPECT_NEAR(camera().transform().position().x, 0.0f, 1e-5f) << "the shake stays out of the transform";
  app().RunSeconds(0.3);
  // Compared exactly, without a tolerance: half a second after the hit the offset must have been
  // set to zero, not merely have faded close to it.
  EXPECT_EQ(camera().drawOffset, Vec3(0.0f)) << "the shake ends exactly on the camera";
}

TEST_F(RunFeedbackTest, ALostLetterFliesOffTheBallAndGoes) {
  BootWith(kSpikeAboveStart);
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return playerBall().currText == 1; }, 3.0));
  GameObject* letter = scene().FindObject("Lost Letter");
  ASSERT_NE(letter, nullptr);
  EXPECT_EQ(letter->GetComponent<TextLabel>()->text, "C") << "the letter the ball had, not the one it has now";
  EXPECT_EQ(playerBall().text->text, "B");
  ASSERT_TRUE(RunUntil([&] { return AliveParticles("Spike_Flash") > 0; }, 0.2)) << "the ball flashes";
  const float startY = letter->transform().position().y;
  app().RunSeconds(0.4);
  // Looked up again before the old pointer is used, because the letter is removed once its flight
  // ends. After 0.6 seconds more the lookup has to come back empty.
  ASSERT_NE(scene().FindObject("Lost Letter"), nullptr);
  EXPECT_GT(letter->transform().position().y, startY + 1.0f) << "it flies up";
  app().RunSeconds(0.6);
  EXPECT_EQ(scene().FindObject("Lost Letter"), nullptr) << "gone once it has flown";
}

TEST_F(RunFeedbackTest, ASpikeAtTheStartingLetterBreaksTheBallAndARevivePutsItTogether) {
  BootWith(kSpikeAtStart);
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return player().failReason == "spike"; }, 3.0));
  EXPECT_TRUE(scene().FindObject("Lost Letter") == nullptr) << "no letter is lost at the starting letter";
  app().RunSeconds(0.2);
  EXPECT_GT(AliveParticles("Ball_Break"), 0) << "the ball flies to pieces";
  EXPECT_LT(Skin().localScale().x, 0.01f) << "and its looks are gone";
  // The label's parent is what shrinks, not the label itself, so the revive has to restore the
  // scale there.
  EXPECT_LT(playerBall().text->transform().parent()->localScale().x, 0.01f) << "its letter too";
  gm().Revive();
  // Read straight after Revive with no frame between, so the call itself must restore the scale
  // rather than leave it to an animation.
  EXPECT_FLOAT_EQ(Skin().localScale().x, 1.0f) << "the revived ball is whole";
  EXPECT_FLOAT_EQ(playerBall().text->transform().parent()->localScale().x, 1.0f);
  app().RunSeconds(1.5);
  EXPECT_EQ(scene().FindObject("Ball_Break"), nullptr) << "the pieces do not outlive their fall";
}

TEST_F(RunFeedbackTest, WaterSinksTheBallsLooksUnderARippleWhileTheBallStays) {
  BootWith(kWater);
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return player().failReason == "out"; }, 4.0));
  const Vec3 failedAt = player().transform().position();
  app().RunSeconds(2.0);
  EXPECT_EQ(player().transform().position(), failedAt) << "only the looks go down, never the ball itself";
  // The depth limit follows the ball's size: at a scale of 1 the skin must lie more than 0.8 below
  // the place of the fall, at a scale of 2 more than 1.6.
  const float diameter = player().transform().localScale().x;
  EXPECT_LT(Skin().position().y, failedAt.y - 0.8f * diameter) << "the skin is under the surface";
  EXPECT_GT(AliveParticles("Water_Ripple"), 0) << "rings spread where it went under";
  EXPECT_NE(ui().currState, UISTATE::REVIVE) << "the revive offer comes after";
  // Two seconds have passed since the fall, so this allows the offer until about 3.5 seconds after
  // it.
  ASSERT_TRUE(RunUntil([&] { return ui().currState == UISTATE::REVIVE; }, 1.5));
  EXPECT_EQ(scene().FindObject("Water_Ripple"), nullptr) << "the ripple is over before the offer";

  gm().Revive();
  app().Frame();
  EXPECT_NEAR(glm::length(Skin().position() - player().transform().position()), 0.0f, 1e-4f)
      << "a revived ball rolls on with its looks where they belong";
}

// Read every frame from the drop into the hole to the win screen: the hole's label starts
// low, never counts down, and shows the hole's coins before the win screen comes.
TEST_F(RunFeedbackTest, TheHolesLabelCountsUpToItsCoinsWhileTheyBurstOut) {
  BootWith(R"({"length": 40, "player": "D"})");
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return player().isRotating; }, 20.0)) << "the ball did not drop into its hole";
  // The same index picks both the label and the reward, so the text is checked against the hole
  // the ball really dropped into.
  const int hole = level().finishID;
  const TextLabel& label = *level().finishLine->reward[static_cast<std::size_t>(hole)];
  const int coins = gm().FinishReward(hole);
  const std::string full = coin_text::Gain(SuffixFormat::FormatWithSuffix(coins));
  // Reads the whole number after the last plus sign. Parsing stops at the first character that is
  // not a digit, so "+250" gives 250, while a shortened figure such as "+1.2K" would give 1.
  auto shown = [&] { return std::stoi(label.text.substr(label.text.rfind('+') + 1)); };
  const int first = shown();
  int last = first, fountain = 0;
  bool fullBeforeWin = false;
  // The checks run inside the wait's condition, so the label is followed all the way through the
  // count instead of being read at its end alone.
  RunUntil([&] {
    EXPECT_GE(shown(), last) << "the count went backwards";
    last = shown();
    fountain = std::max(fountain, AliveParticles("Coin_Fountain"));
    fullBeforeWin = fullBeforeWin || label.text == full;
    return ui().currState == UISTATE::WIN;
  }, 5.0);
  // The division is a whole-number one: for 250 coins the limit is 62, so the first figure may be
  // 61 at most.
  EXPECT_LT(first, coins / 4) << "the count starts near nothing";
  EXPECT_TRUE(fullBeforeWin) << "the label reached " << full << " before the win screen";
  EXPECT_EQ(label.text, full);
  EXPECT_GT(fountain, 5) << "coins spring out of the hole";
}

// The chest counts what the win screen will pay: the run's coins and its prize for the rank.
TEST_F(RunFeedbackTest, TheChestCountsTheCoinsTheBonusStagePays) {
  BootWith(R"({"length": 60})", R"({"length": 40, "coins": [{"x": 0, "z": 8}]})");
  gm().SetPrestige(2);
  gm().SetLevel(3);
  gm().SetBonusLevel(true);
  // The rank, level and bonus flag were changed after booting on the normal stage, so the bonus
  // stage has to be loaded now. The handle tells when that routine has finished.
  RoutineHandle load = gm().StartRoutine(gm().LoadLevel(false));
  ASSERT_TRUE(RunUntil([&] { return !load.IsRunning(); }, 5.0));
  app().RunFrames(2);
  // Minus one stands for not heard yet, since a run may also end with a payout of 0.
  int payout = -1;
  Connection heard = scene().dispatcher().Connect<RunEnded>([&](const RunEnded& e) { payout = e.payout; });
  // Fetched after the load, because the finish line has to be the one of the bonus stage now in
  // play.
  const TextLabel& label = *level().finishLine->reward[0];
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return player().speed == 0.0f; }, 20.0)) << "the ball never reached the chest";
  // Copied as a string, because the label goes on changing while the payout is awaited.
  const std::string opening = label.text;
  ASSERT_TRUE(RunUntil([&] { return payout >= 0; }, 5.0));
  // The payout is 100 + 50 + 1000 = 1150, so the opening figure must be below 287.
  EXPECT_LT(std::stoi(opening.substr(opening.rfind('+') + 1)), payout / 4) << "the count starts as the chest opens";
  EXPECT_EQ(payout, 100 + 50 + 2 * 500) << "the chest's reward, the coin and the prize of rank 2";
  EXPECT_EQ(label.text, coin_text::Gain(SuffixFormat::FormatWithSuffix(payout)));
}

}  // namespace
}  // namespace velto
