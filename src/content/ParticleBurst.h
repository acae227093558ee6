#pragma once
// ParticleBurst: a small particle system for the effect templates. It makes its
// particles as child objects with mesh renderers when it starts and moves them itself
// every frame on scaled time, in its own object's space (so an effect follows and
// scales with whatever it is attached to).
// Rules: a burst emits `burst` particles at once; with an emission rate it keeps
// emitting for as long as it lives, reusing dead particles (never more than `pool`
// alive). A particle lives its lifetime, falls with its gravity, slows with its drag,
// spins, orbits the effect's up axis, and shrinks from its start to its end size; a dead
// one is switched off. The effect's owner decides when the whole effect goes.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Render.h"

namespace velto::content {

struct ParticleSettings {
  enum class Shape { Point, Ring, Box };
  enum class Direction { Outward, Up, Down };

  int burst = 20;         // particles emitted at start
  float emitRate = 0.0f;  // particles per second afterwards (0: a single burst)
  int pool = 0;           // most particles alive at once (at least `burst`)

  Shape shape = Shape::Point;
  float radius = 0.0f;       // Ring: spawn radius in the XZ plane
  Vec3 extents{0.0f};        // Box: half extents around `offset`
  Vec3 offset{0.0f};         // spawn centre
  Direction direction = Direction::Outward;
  float flatness = 0.0f;     // Outward: 0 a sphere of directions, 1 a flat ring
  float spread = 0.3f;       // Up/Down: sideways part of the direction
  float speedMin = 1.0f, speedMax = 2.0f;

  float gravity = 0.0f;  // downward acceleration, units/s²
  float drag = 0.0f;     // velocity decay per second (e^(-drag t))
  float spin = 0.0f;     // most degrees per second about a random axis
  float orbit = 0.0f;    // degrees per second about the effect's up axis
  float lifeMin = 1.0f, lifeMax = 1.0f;
  float sizeStart = 0.2f, sizeEnd = 0.0f;
  Vec3 shape3{1.0f};     // the particle mesh's own proportions (confetti are flat)
  bool upright = false;  // particles keep the effect's axes and never spin (rings lying on water)

  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> palette;
};

class ParticleBurst final : public Component {
 public:
  std::shared_ptr<const ParticleSettings> settings;

  void Start() override;
  void Update() override;

  int AliveCount() const;

 private:
  struct Particle {
    Ref<GameObject> object;
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    Vec3 spinAxis{0.0f, 1.0f, 0.0f};
    float spinSpeed = 0.0f;
    float angle = 0.0f;
    float age = 0.0f;
    float life = 1.0f;
    bool alive = false;
  };

  void Emit(Particle& p);
  void Advance(Particle& p, float dt);
  Vec3 SpawnPoint();
  Vec3 Direction();
  float Between(float a, float b);

  std::vector<Particle> particles_;
  float emitDebt_ = 0.0f;
  std::minstd_rand random_;
};

}  // namespace velto::content
