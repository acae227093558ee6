// UI particles on a laid-out canvas: bursts live their time and go, play on through a
// pause, stay within their cap, never take the pointer, and play nothing when switched off.
#include <gtest/gtest.h>

#include "content/UIParticleSystems.h"
#include "content/VisualExtras.h"
#include "platform/Random.h"
#include "platform/ui/UIBuilders.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

using Kind = content::UIParticleSystems::Kind;

class UIParticlesTest : public ::testing::Test {
 protected:
  UIParticlesTest() {
    ui::Canvas& canvas = ui::AddRootCanvas(app_.scene());
    ui::RectTransform& area =
        ui::AddRect(canvas.gameObject(), {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Particles"});
    particles = area.gameObject().AddComponent<content::UIParticleSystems>();
    app_.app.RunFrames(1);
  }
  ~UIParticlesTest() override { content::VisualExtras::Current() = saved_; }

  test::HeadlessApp app_;
  content::UIParticleSystems* particles = nullptr;
  content::VisualExtras saved_ = content::VisualExtras::Current();
};

struct Lifetime {
  Kind kind;
  int count;
  double longest;  // seconds a particle of the kind may live
};

class BurstLifetime : public UIParticlesTest, public ::testing::WithParamInterface<Lifetime> {};

TEST_P(BurstLifetime, LivesItsTimeThroughAPauseAndThenIsGone) {
  particles->Play(GetParam().kind, Vec2(0.0f), GetParam().count);
  EXPECT_EQ(particles->aliveCount(), GetParam().count);
  app_.app.time().SetTimeScale(0.0f);  // a paused game: the win screen's confetti still falls
  app_.app.RunSeconds(0.3);
  EXPECT_EQ(particles->aliveCount(), GetParam().count);
  app_.app.RunSeconds(GetParam().longest);
  EXPECT_EQ(particles->aliveCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BurstLifetime,
                         ::testing::Values(Lifetime{Kind::Confetti, 60, 3.7}, Lifetime{Kind::Sparkles, 18, 0.9}));

TEST_F(UIParticlesTest, ABurstBeyondTheCapDropsTheOldest) {
  particles->Play(Kind::Confetti, Vec2(0.0f), content::UIParticleSystems::kMaxParticles);
  particles->Play(Kind::Sparkles, Vec2(0.0f), 50);
  EXPECT_EQ(particles->aliveCount(), content::UIParticleSystems::kMaxParticles);
  app_.app.RunSeconds(1.0);  // the sparkles, the newest, were kept and are gone by now
  EXPECT_EQ(particles->aliveCount(), content::UIParticleSystems::kMaxParticles - 50);
}

TEST_F(UIParticlesTest, NeverTakesThePointerAndPlaysNothingWhenSwitchedOff) {
  EXPECT_EQ(particles->inputFilter, ui::InputFilter::Ignore);
  EXPECT_FALSE(particles->HitsLocal(Vec2(0.0f)));
  content::VisualExtras::Current().particles = false;
  particles->Play(Kind::Confetti);
  EXPECT_EQ(particles->aliveCount(), 0);
}

TEST_F(UIParticlesTest, PlaysOnShowingWhenAsked) {
  particles->playOnEnable = true;
  particles->gameObject().SetActive(false);
  particles->gameObject().SetActive(true);
  app_.app.RunFrames(1);
  EXPECT_GT(particles->aliveCount(), 100) << "a screen's confetti starts as it opens";
}

// A burst on its own generator leaves the game's stream where it was, so a celebration
// cannot shift what a recorded session draws next; one on the game's stream moves it.
TEST_F(UIParticlesTest, ABurstOnItsOwnGeneratorLeavesTheGameStreamAlone) {
  const auto nextDrawAfter = [&](bool own) {
    Random::Seed(99);
    if (own) particles->UseOwnRandom(7);
    particles->Play(Kind::Confetti, Vec2(0.0f), 30);
    particles->Play(Kind::Sparkles, Vec2(0.0f), 10);
    return Random::Range(0, 1000000);
  };
  const int shared = nextDrawAfter(false);
  const int own = nextDrawAfter(true);
  Random::Seed(99);
  const int untouched = Random::Range(0, 1000000);
  EXPECT_EQ(own, untouched);
  EXPECT_NE(shared, untouched);
  EXPECT_EQ(particles->aliveCount(), 80) << "both ways burst in full";
}

}  // namespace
}  // namespace velto
