#include "content/UIParticleSystems.h"

#include <algorithm>
#include <cmath>

#include "content/VisualExtras.h"
#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"

namespace velto::content {

namespace {

constexpr float kPi = glm::pi<float>();
constexpr unsigned kConfettiColours[] = {0xFF4F8B, 0xFFC93C, 0x3DDC97, 0x4FC3F7, 0xB388FF, 0xFF8A3D};
constexpr unsigned kSparkleColours[] = {0xFFF3C4, 0xFFD54F, 0xFFFFFF};
constexpr float kGravity = -900.0f;    // reference pixels per second squared
constexpr float kConfettiDrag = 1.6f;  // paper slows fast in air
constexpr float kSparkleDrag = 4.0f;

}  // namespace

void UIParticleSystems::UseOwnRandom(std::uint32_t seed) { ownRandom_.emplace(seed); }

float UIParticleSystems::Draw(float low, float high) {
  if (!ownRandom_) return Random::Range(low, high);
  return std::uniform_real_distribution<float>(low, high)(*ownRandom_);
}

template <std::size_t N>
Color UIParticleSystems::Pick(const unsigned (&palette)[N]) {
  if (!ownRandom_) return Color::FromHex(palette[Random::Range(0, static_cast<int>(N))]);
  return Color::FromHex(palette[std::uniform_int_distribution<std::size_t>(0, N - 1)(*ownRandom_)]);
}

// A screen shown for the first time has no layout yet, so the burst waits for the next
// frame's rectangle instead of raining from a zero-sized one.
void UIParticleSystems::OnEnable() { playPending_ = playOnEnable; }

void UIParticleSystems::Emit(const Particle& p) {
  if (static_cast<int>(particles_.size()) >= kMaxParticles) particles_.erase(particles_.begin());
  particles_.push_back(p);
}

void UIParticleSystems::Play(Kind kind, Vec2 at, int count) {
  if (!VisualExtras::Current().particles) return;
  const ui::RectTransform* rect = rectTransform();
  const ui::Rect area = rect ? rect->rect() : ui::Rect{Vec2(-100.0f), Vec2(100.0f)};
  if (kind == Kind::Confetti) {
    const int n = count > 0 ? count : 140;
    for (int i = 0; i < n; ++i) {
      // Spread over the top edge and the first moments, so it rains rather than pops.
      const Vec2 from(Draw(area.min.x, area.max.x), area.max.y + Draw(0.0f, 200.0f));
      Emit({.kind = kind, .position = from,
            .velocity = {Draw(-120.0f, 120.0f), Draw(-260.0f, 40.0f)},
            .angle = Draw(0.0f, 2.0f * kPi), .spin = Draw(-5.0f, 5.0f),
            .flip = Draw(0.0f, 2.0f * kPi), .flipRate = Draw(4.0f, 11.0f), .age = 0.0f,
            .life = Draw(2.6f, 3.6f), .size = Draw(26.0f, 42.0f), .color = Pick(kConfettiColours)});
    }
    return;
  }
  const int n = count > 0 ? count : 18;
  for (int i = 0; i < n; ++i) {
    const float heading = Draw(0.0f, 2.0f * kPi);
    const float speed = Draw(220.0f, 620.0f);
    Emit({.kind = kind, .position = at, .velocity = speed * Vec2(std::cos(heading), std::sin(heading)),
          .angle = kPi / 4, .spin = Draw(-3.0f, 3.0f), .flip = 0.0f, .flipRate = 0.0f, .age = 0.0f,
          .life = Draw(0.5f, 0.9f), .size = Draw(44.0f, 80.0f), .color = Pick(kSparkleColours)});
  }
}

void UIParticleSystems::Update() {
  if (playPending_) {
    playPending_ = false;
    Play(kindOnEnable);
  }
  const float dt = scene().time().unscaledDeltaTime();
  for (Particle& p : particles_) {
    p.age += dt;
    const bool confetti = p.kind == Kind::Confetti;
    p.velocity.y += (confetti ? kGravity * 0.35f : kGravity * 0.25f) * dt;
    p.velocity -= p.velocity * std::min(1.0f, (confetti ? kConfettiDrag : kSparkleDrag) * dt);
    // Paper sways from side to side as it turns over.
    if (confetti) p.velocity.x += 260.0f * std::sin(p.flip * 0.5f) * dt;
    p.position += p.velocity * dt;
    p.angle += p.spin * dt;
    p.flip += p.flipRate * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

void UIParticleSystems::Fill(ui::DrawList& list, const ui::DrawContext& context) const {
  // Plain quads sample the white centre of the font atlas's disc; sparkles draw the disc
  // itself, squashed into a four-pointed glint by two crossed quads.
  const AtlasQuad& disc = FontAtlas::Shared().disc();
  const Vec2 white = 0.5f * (disc.uvMin + disc.uvMax);
  const Vec2 plainUv[4] = {white, white, white, white};
  const Vec2 discUv[4] = {disc.uvMin, {disc.uvMax.x, disc.uvMin.y}, disc.uvMax, {disc.uvMin.x, disc.uvMax.y}};
  for (const Particle& p : particles_) {
    const float left = 1.0f - p.age / p.life;
    Color c = context.Shade(p.color, tint());
    c.a *= std::min(1.0f, left * 3.0f);  // fades over the last third of its life
    const auto quad = [&](Vec2 half, float angle, const Vec2 (&uv)[4]) {
      const Vec2 along(std::cos(angle), std::sin(angle)), across(-along.y, along.x);
      const Vec2 a = along * half.x, b = across * half.y;
      const Vec2 corners[4] = {context.ToView(p.position - a - b), context.ToView(p.position + a - b),
                               context.ToView(p.position + a + b), context.ToView(p.position - a + b)};
      list.AddQuad(corners, uv, c, ui::QuadSource::FontImage);
    };
    if (p.kind == Kind::Confetti) {
      quad({0.5f * p.size * std::max(0.15f, std::abs(std::cos(p.flip))), 0.3f * p.size}, p.angle, plainUv);
    } else {
      const float size = p.size * (0.4f + 0.6f * left);
      quad({0.5f * size, 0.14f * size}, p.angle, discUv);
      quad({0.5f * size, 0.14f * size}, p.angle + kPi / 2, discUv);
    }
  }
}

}  // namespace velto::content
