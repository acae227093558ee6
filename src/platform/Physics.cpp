#include "platform/Physics.h"
namespace velto {
struct PhysicsWorld::Impl {};
PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step() {}
}  // namespace velto
