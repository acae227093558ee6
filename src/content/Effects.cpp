/*
 * Describes the particle effects and puts them into the asset store as templates. One function per
 * effect fills a ParticleSettings, and the catalogue ties those functions to names. EffectTemplate
 * runs a function once and keeps the resulting template, whose instances share the settings, while
 * EffectSettings runs it afresh for a caller who wants a variant. RegisterEffects asks for every
 * template up front, so the effects' meshes and materials are fetched or made at registration.
 */
#include "content/Effects.h"

#include <map>
#include <memory>

#include "content/LetterMaterials.h"
#include "content/ParticleBurst.h"
#include "content/SharedLooks.h"
#include "platform/GameObject.h"
#include "services/Const.h"

namespace velto::content {

namespace {

using Shape = ParticleSettings::Shape;
using Dir = ParticleSettings::Direction;

std::vector<std::shared_ptr<Material>> Colors(std::initializer_list<unsigned> rgb) {
  std::vector<std::shared_ptr<Material>> list;
  for (unsigned c : rgb) list.push_back(ToonColor(c));
  return list;
}

// Every third letter colour: a bright rainbow for merges and confetti.
std::vector<std::shared_ptr<Material>> Rainbow() {
  std::vector<std::shared_ptr<Material>> list;
  const auto letters = LetterMaterials();
  // Takes letters 0, 3, 6 and so on up to 24, nine colours in all. These are the balls' own
  // materials, not copies, so changing one through a palette would recolour the balls too.
  for (std::size_t i = 0; i < letters.size(); i += 3) list.push_back(letters[i]);
  return list;
}

ParticleSettings MergeBurst() {
  ParticleSettings s;
  s.burst = 28;
  s.shape = Shape::Ring;
  s.radius = 0.4f;
  s.flatness = 0.8f;
  s.speedMin = 5.0f, s.speedMax = 8.0f;
  // Strong drag against a fast start: the ring bursts open, then hangs while its pieces shrink to
  // nothing.
  s.drag = 3.5f;
  s.gravity = 3.0f;
  s.spin = 360.0f;
  s.lifeMin = 0.55f, s.lifeMax = 0.9f;
  s.sizeStart = 0.32f, s.sizeEnd = 0.0f;
  s.mesh = Meshes().smallSphere;
  s.palette = Rainbow();
  return s;
}

ParticleSettings WaterSplash() {
  ParticleSettings s;
  s.burst = 30;
  s.shape = Shape::Ring;
  s.radius = 0.3f;
  s.direction = Dir::Up;
  s.spread = 0.45f;
  s.speedMin = 3.0f, s.speedMax = 6.5f;
  // A drop leaving straight up at 6.5 climbs for about 0.46 s and 1.5 units, so even the shortest
  // life of 0.7 s shows it falling back.
  s.gravity = 14.0f;
  s.lifeMin = 0.7f, s.lifeMax = 1.1f;
  s.sizeStart = 0.2f, s.sizeEnd = 0.06f;
  s.mesh = Meshes().smallSphere;
  s.palette = Colors({0x4FC3F7, 0x81D4FA, 0xE1F5FE, 0x29B6F6});
  return s;
}

ParticleSettings CoinSparkles() {
  ParticleSettings s;
  s.burst = 18;
  s.offset = {0.0f, 0.4f, 0.0f};
  s.speedMin = 2.5f, s.speedMax = 5.0f;
  s.flatness = 0.3f;
  s.drag = 4.0f;
  s.gravity = -1.5f;  // sparkles drift up
  s.spin = 540.0f;
  s.lifeMin = 0.45f, s.lifeMax = 0.8f;
  s.sizeStart = 0.22f, s.sizeEnd = 0.0f;
  s.mesh = Meshes().box;
  s.palette = Colors({0xFFD54F, 0xFFF59D, 0xFFB300, 0xFFFFFF});
  return s;
}

ParticleSettings FinishStars() {
  ParticleSettings s;
  s.burst = 40;
  s.offset = {0.0f, 0.8f, 0.0f};
  s.speedMin = 7.0f, s.speedMax = 12.0f;
  s.drag = 2.2f;
  s.gravity = 5.0f;
  s.spin = 400.0f;
  s.lifeMin = 1.0f, s.lifeMax = 1.7f;
  s.sizeStart = 0.45f, s.sizeEnd = 0.0f;
  s.mesh = Meshes().box;
  s.palette = Colors({0xFFD54F, 0xFFFFFF, 0xFF80AB, 0x80DEEA, 0xB388FF});
  return s;
}

ParticleSettings ConfettiRain() {
  ParticleSettings s;
  s.burst = 10;
  s.emitRate = 12.0f;
  // At 12 pieces a second, each living about 3 s, some 36 are in the air at once; a higher rate or
  // longer life needs a larger pool.
  s.pool = 40;
  s.shape = Shape::Box;
  s.offset = {0.0f, 7.0f, 0.0f};
  s.extents = {3.0f, 1.0f, 4.0f};
  s.direction = Dir::Down;
  s.spread = 0.5f;
  s.speedMin = 1.5f, s.speedMax = 2.5f;
  s.spin = 420.0f;
  s.lifeMin = 2.6f, s.lifeMax = 3.4f;
  s.sizeStart = 1.0f, s.sizeEnd = 0.7f;
  // Thin flat slips: size scales all three sides together, and this gives the proportions of
  // paper.
  s.shape3 = {0.28f, 0.02f, 0.16f};
  s.mesh = Meshes().box;
  s.palette = Rainbow();
  return s;
}

ParticleSettings ItemSparkles() {
  ParticleSettings s;
  s.burst = 4;
  s.emitRate = 5.0f;
  // Steady emission keeps at most about 5 x 1.9 = 9.5 sparkles alive, which fits ten.
  s.pool = 10;
  s.shape = Shape::Ring;
  s.radius = 0.8f;
  s.offset = {0.0f, -0.2f, 0.0f};
  s.direction = Dir::Up;
  s.spread = 0.0f;
  s.speedMin = 0.3f, s.speedMax = 0.6f;
  s.orbit = 120.0f;
  s.spin = 300.0f;
  s.lifeMin = 1.4f, s.lifeMax = 1.9f;
  s.sizeStart = 0.16f, s.sizeEnd = 0.0f;
  s.mesh = Meshes().box;
  s.palette = Colors({0xFFF59D, 0xFFFFFF, 0xFFD54F});
  return s;
}

// Drawn on top of what is behind, without shading: flashes and rings of light.
std::shared_ptr<Material> Glow(unsigned rgb, float alpha) {
  auto material = std::make_shared<Material>();
  material->name = "Glow";
  material->shader = ShaderKind::Unlit;
  // An alpha below 1 lets the ball or the water show through.
  material->color = Color::FromHex(rgb, alpha);
  return material;
}

// One pale sphere swelling round the ball and gone in a blink: the sting of a spike.
ParticleSettings SpikeFlash() {
  ParticleSettings s;
  s.burst = 1;
  s.speedMin = s.speedMax = 0.0f;
  s.lifeMin = s.lifeMax = 0.18f;
  // An unscaled ball is 1 across, so the flash starts just outside its surface; starting smaller
  // would hide it inside the ball.
  s.sizeStart = 1.15f, s.sizeEnd = 1.7f;
  s.mesh = Meshes().sphere;
  s.palette = {Glow(0xFFF3F0, 0.6f)};
  return s;
}

// Pieces of a ball knocked apart; the player's ball gives them its colour.
ParticleSettings BallBreak() {
  ParticleSettings s;
  s.burst = 22;
  s.speedMin = 4.0f, s.speedMax = 8.0f;
  s.flatness = 0.4f;
  s.drag = 1.5f;
  s.gravity = 16.0f;
  s.spin = 720.0f;
  s.lifeMin = 0.8f, s.lifeMax = 1.2f;
  s.sizeStart = 0.3f, s.sizeEnd = 0.12f;
  s.mesh = Meshes().box;
  s.palette = Colors({0xFFFFFF, 0xCFD8DC});
  return s;
}

// Rings spreading on the water where the ball went under, one after another.
ParticleSettings WaterRipple() {
  ParticleSettings s;
  s.burst = 1;
  // A new ring every 0.625 s, each living 1.5 s, puts two or three on the water at a time, within
  // the pool of four.
  s.emitRate = 1.6f;
  s.pool = 4;
  // With no speed the ring stays where it was born, and the growth from 0.8 to 4.5 makes the whole
  // movement.
  s.speedMin = s.speedMax = 0.0f;
  s.lifeMin = s.lifeMax = 1.5f;
  s.sizeStart = 0.8f, s.sizeEnd = 4.5f;
  s.upright = true;
  // Static, so the torus is made on the first call and shared by later ones.
  static const std::shared_ptr<Mesh> thinRing = Mesh::Torus(0.035f, 40, 6);
  s.shape3 = {1.0f, 0.4f, 1.0f};
  s.mesh = thinRing;
  s.palette = {Glow(0xFFFFFF, 0.85f)};
  return s;
}

// Coins springing out of a finish hole for as long as its label counts.
ParticleSettings CoinFountain() {
  ParticleSettings s;
  s.burst = 6;
  s.emitRate = 14.0f;
  s.pool = 36;
  s.shape = Shape::Ring;
  s.radius = 0.4f;
  s.direction = Dir::Up;
  s.spread = 0.55f;
  s.speedMin = 7.0f, s.speedMax = 11.0f;
  // A coin shot straight up at 11 peaks after about 0.6 s, some 3.4 units up, and its life of at
  // most 1.2 s ends as it drops back to the hole.
  s.gravity = 18.0f;
  s.spin = 540.0f;
  s.lifeMin = 0.9f, s.lifeMax = 1.2f;
  s.sizeStart = 0.6f, s.sizeEnd = 0.5f;
  s.shape3 = {1.0f, 0.22f, 1.0f};
  s.mesh = Meshes().cylinder;
  s.palette = Colors({kCoinGold, 0xFFE082});
  return s;
}

// Maps names to functions rather than finished settings, so listing the names builds nothing. The
// keys become part of the asset paths and are matched exactly, including spaces, capitals and the
// spelling of "Conffeti".
const std::map<std::string, ParticleSettings (*)()>& Catalogue() {
  static const std::map<std::string, ParticleSettings (*)()> catalogue{
      {"Merge", MergeBurst},          {"Water Splash", WaterSplash}, {"Coin_Collect", CoinSparkles},
      {"Finish_VFX", FinishStars},    {"Conffeti", ConfettiRain},    {"Item", ItemSparkles},
      {"Spike_Flash", SpikeFlash},    {"Ball_Break", BallBreak},     {"Water_Ripple", WaterRipple},
      {"Coin_Fountain", CoinFountain},
  };
  return catalogue;
}

}  // namespace

const std::vector<std::string>& EffectNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const auto& [name, make] : Catalogue()) list.push_back(name);
    return list;
  }();
  return names;
}

// Each call builds a new value, so the caller may change its fields without touching the
// template's settings. The meshes and materials it points to are still shared: replace the palette
// instead of editing its materials.
ParticleSettings EffectSettings(const std::string& name) {
  auto entry = Catalogue().find(name);
  return entry == Catalogue().end() ? ParticleSettings{} : entry->second();
}

TemplatePtr EffectTemplate(const std::string& name) {
  static std::map<std::string, TemplatePtr> templates;
  if (auto it = templates.find(name); it != templates.end()) return it->second;
  auto entry = Catalogue().find(name);
  if (entry == Catalogue().end()) return nullptr;
  // Const because all instances of the effect read this one object; a change made through one
  // would show in the others.
  auto settings = std::make_shared<const ParticleSettings>(entry->second());
  auto tpl = std::make_shared<Template>(Template{name, [settings](GameObject& root) {
                                                   // Assigned only after AddComponent returns, so
                                                   // ParticleBurst cannot rely on its settings while it
                                                   // is being constructed.
                                                   root.AddComponent<ParticleBurst>()->settings = settings;
                                                 }});
  templates[name] = tpl;
  return tpl;
}

void RegisterEffects(AssetStore& assets) {
  for (const auto& name : EffectNames()) assets.Register(std::string(Const::PARTICLE_PATH) + name, EffectTemplate(name));
}

}  // namespace velto::content
