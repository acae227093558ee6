#pragma once
// UIParticleSystems: bursts of particles drawn inside a UI screen: confetti raining over
// the win screen, sparkles where coins are paid out or a skin is picked. It is a graphic
// of the UI, so its quads go into its canvas's draw list with the rest of the screen and
// sort with its widgets (later siblings cover it); it never takes the pointer.
// Rules: positions are in its rectangle's own space (y up, the pivot at the origin);
// particles live on real time, so they play on while the game is paused; a burst beyond
// kMaxParticles drops the oldest. Switched off (VisualExtras.particles), it plays nothing.
#include <cstdint>
#include <cstddef>
#include <optional>
#include <random>
#include <vector>

#include "platform/Math.h"
#include "platform/ui/Graphic.h"

namespace velto::content {

class UIParticleSystems final : public ui::Graphic {
 public:
  enum class Kind { Confetti, Sparkles };
  static constexpr int kMaxParticles = 400;

  // Plays when its object is shown (the win screen's confetti), if set.
  bool playOnEnable = false;
  Kind kindOnEnable = Kind::Confetti;

  UIParticleSystems() { inputFilter = ui::InputFilter::Ignore; }

  // Confetti falls from the top edge of the rectangle across its width; sparkles burst
  // from `at`. `count` 0 takes the kind's own amount.
  void Play(Kind kind, Vec2 at = Vec2(0.0f), int count = 0);
  void Stop() { particles_.clear(); }
  // Draws from a generator of its own instead of the game's stream, for a burst that
  // must leave the game's later draws as they were.
  void UseOwnRandom(std::uint32_t seed);
  int aliveCount() const { return static_cast<int>(particles_.size()); }

  void OnEnable() override;
  void Update() override;
  void Fill(ui::DrawList& list, const ui::DrawContext& context) const override;
  bool HitsLocal(Vec2) const override { return false; }

 private:
  struct Particle {
    Kind kind;
    Vec2 position, velocity;
    float angle, spin;   // radians, radians per second
    float flip, flipRate;  // confetti turning over: its width follows cos(flip)
    float age, life;     // seconds
    float size;          // reference pixels
    Color color;
  };
  void Emit(const Particle& p);
  float Draw(float low, float high);
  template <std::size_t N>
  Color Pick(const unsigned (&palette)[N]);
  std::vector<Particle> particles_;
  bool playPending_ = false;
  std::optional<std::minstd_rand> ownRandom_;
};

}  // namespace velto::content
