/*
 * Builds a pool of child objects at start, then each frame ages and moves the live ones and
 * re-emits dead ones to keep up the emission rate. The settings and their mesh must be set before
 * Start runs, because only Start creates particles. Emit draws a particle's random values and
 * Advance carries it from there until its life is over. The random sequence and the emission debt
 * belong to each instance, while the settings are shared and only read.
 */
#include "content/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace velto::content {

namespace {
// Every effect gets its own sequence, the same from run to run.
std::uint32_t NextSeed() {
  static std::uint32_t counter = 0;
  // The multiplier is odd, so under 32-bit wraparound no two counter values give the same result
  // until the counter itself wraps.
  return ++counter * 2654435761u;
}
}  // namespace

float ParticleBurst::Between(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random_); }

void ParticleBurst::Start() {
  if (!settings || !settings->mesh) return;
  const ParticleSettings& s = *settings;
  random_.seed(NextSeed());
  // The pool is never smaller than the burst, which keeps the emitting loop below in range: burst
  // 20 with pool 0 makes 20 particles.
  const int count = std::max(s.burst, s.pool);
  particles_.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    GameObject& object = scene().CreateObject("Particle", &transform());
    auto* renderer = object.AddComponent<MeshRenderer>();
    renderer->mesh = s.mesh;
    // Materials are dealt out by pool index, so a reused particle keeps its colour.
    if (!s.palette.empty()) renderer->sharedMaterial = s.palette[static_cast<std::size_t>(i) % s.palette.size()];
    object.SetActive(false);
    particles_[static_cast<std::size_t>(i)].object = &object;
  }
  for (int i = 0; i < s.burst; ++i) Emit(particles_[static_cast<std::size_t>(i)]);
}

void ParticleBurst::Update() {
  if (!settings) return;
  const float dt = scene().time().deltaTime();
  for (Particle& p : particles_)
    if (p.alive) Advance(p, dt);
  if (settings->emitRate <= 0.0f) return;
  // Fractions carry over: at 30 per second and 0.016 s a frame the debt grows by 0.48, so the
  // third frame reaches 1.44, emits one and keeps 0.44.
  emitDebt_ += settings->emitRate * dt;
  for (Particle& p : particles_) {
    if (emitDebt_ < 1.0f) break;
    if (p.alive) continue;
    Emit(p);
    emitDebt_ -= 1.0f;
  }
  emitDebt_ = std::min(emitDebt_, 1.0f);  // a full pool does not save up a flood
}

int ParticleBurst::AliveCount() const {
  return static_cast<int>(std::count_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.alive; }));
}

Vec3 ParticleBurst::SpawnPoint() {
  const ParticleSettings& s = *settings;
  switch (s.shape) {
    case ParticleSettings::Shape::Ring: {
      const float a = Between(0.0f, glm::two_pi<float>());
      return s.offset + Vec3(std::cos(a), 0.0f, std::sin(a)) * s.radius;
    }
    case ParticleSettings::Shape::Box:
      return s.offset + Vec3(Between(-1, 1), Between(-1, 1), Between(-1, 1)) * s.extents;
    case ParticleSettings::Shape::Point: break;
  }
  return s.offset;
}

Vec3 ParticleBurst::Direction() {
  const ParticleSettings& s = *settings;
  const Vec3 side{Between(-1, 1) * s.spread, 0.0f, Between(-1, 1) * s.spread};
  switch (s.direction) {
    case ParticleSettings::Direction::Up: return glm::normalize(side + Vec3(0.0f, 1.0f, 0.0f));
    case ParticleSettings::Direction::Down: return glm::normalize(side - Vec3(0.0f, 1.0f, 0.0f));
    case ParticleSettings::Direction::Outward: break;
  }
  const float a = Between(0.0f, glm::two_pi<float>());
  const float y = Between(-1.0f, 1.0f) * (1.0f - s.flatness);
  // A uniform height with this matching radius gives unit vectors spread evenly over the sphere;
  // flatness 1 forces y to 0 and r to 1.
  const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
  return {r * std::cos(a), y, r * std::sin(a)};
}

void ParticleBurst::Emit(Particle& p) {
  const ParticleSettings& s = *settings;
  p.position = SpawnPoint();
  p.velocity = Direction() * Between(s.speedMin, s.speedMax);
  // With y at least 0.2 the vector cannot have zero length when it is normalized.
  p.spinAxis = glm::normalize(Vec3(Between(-1, 1), Between(0.2f, 1), Between(-1, 1)));
  p.spinSpeed = Between(-s.spin, s.spin);
  p.angle = Between(0.0f, 360.0f);
  p.life = Between(s.lifeMin, s.lifeMax);
  p.age = 0.0f;
  p.alive = true;
  if (p.object) p.object->SetActive(true);
  // A step of zero time writes the new pose and size to the object, which otherwise still holds
  // those of its previous life.
  Advance(p, 0.0f);
}

void ParticleBurst::Advance(Particle& p, float dt) {
  const ParticleSettings& s = *settings;
  p.age += dt;
  // Returning here also guards the division below: past this point age is less than life, so life
  // is above zero.
  if (p.age >= p.life || !p.object) {
    p.alive = false;
    if (p.object) p.object->SetActive(false);
    return;
  }
  p.velocity.y -= s.gravity * dt;
  // Exponential decay does not depend on the frame rate: drag 2 over half a second leaves about
  // 37% of the speed however many steps it takes.
  p.velocity *= std::exp(-s.drag * dt);
  p.position += p.velocity * dt;
  if (s.orbit != 0.0f) {
    const Quat turn = glm::angleAxis(glm::radians(s.orbit * dt), Vec3(0.0f, 1.0f, 0.0f));
    p.position = turn * p.position;
    p.velocity = turn * p.velocity;
  }
  p.angle += p.spinSpeed * dt;
  const float size = glm::mix(s.sizeStart, s.sizeEnd, p.age / p.life);
  Transform& t = p.object->transform();
  t.SetLocalPosition(p.position);
  t.SetLocalRotation(s.upright ? QuatIdentity() : glm::angleAxis(glm::radians(p.angle), p.spinAxis));
  t.SetLocalScale(s.shape3 * size);
}

}  // namespace velto::content
