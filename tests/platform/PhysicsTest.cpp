/*
 * Runs small headless scenes through an exact number of physics steps and checks contact
 * callbacks, forces, constraints, shapes, sleeping and static colliders. PhysicsTest owns the app
 * and makes one frame equal one fixed step, so Steps(n) advances the world n times and expected
 * speeds and distances can be worked out by hand. Recorder components append lines to the
 * fixture's shared log, which tests clear between phases to look at one phase alone. Most suites
 * take a table row that changes one thing and then run a common body. Objects are built through
 * Box, Floor and Ball, whose positions and sizes the expected numbers rely on.
 */
#include "platform/Physics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Scene.h"
#include "support/HeadlessApp.h"
#include "support/MathExpect.h"

namespace velto {
namespace {

using test::ExpectNear;

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Writes every physics callback it gets as "label event other-object".
class ContactRecorder : public Component {
 public:
  // Keeps a reference to the caller's log, so several recorders can write into one list and the
  // order between them can be checked. The list has to be alive whenever a callback arrives.
  ContactRecorder(std::vector<std::string>& log, std::string label) : log_(log), label_(std::move(label)) {}

  void OnCollisionEnter(const Collision& c) override { Record("enter", c); }
  void OnCollisionStay(const Collision& c) override { Record("stay", c); }
  void OnTriggerEnter(Collider& other) override { log_.push_back(label_ + " trigger " + other.gameObject().name); }

  // The most recent Enter or Stay; triggers do not touch it. It contains pointers to the other
  // object's parts, so read it only while that object exists.
  Collision last;

 private:
  void Record(const char* event, const Collision& c) {
    log_.push_back(label_ + " " + event + " " + c.gameObject->name);
    last = c;
  }
  std::vector<std::string>& log_;
  std::string label_;
};

// Runs an action once, when its object first starts touching something.
class OnEnterDo : public Component {
 public:
  explicit OnEnterDo(std::function<void(const Collision&)> action) : action_(std::move(action)) {}
  void OnCollisionEnter(const Collision& c) override {
    // The action is taken out of the member before it is called, so it runs once even if it causes
    // another Enter, and later contacts find the member empty.
    if (action_) std::exchange(action_, nullptr)(c);
  }

 private:
  std::function<void(const Collision&)> action_;
};

// Names parameterised cases after their table row.
struct CaseName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& row) const {
    // Needs a row type with a `name` member. The names become parts of test names, so they must be
    // unique within a suite and made of letters, digits and underscores.
    return row.param.name;
  }
};

long Count(const std::vector<std::string>& log, const std::string& line) {
  return std::count(log.begin(), log.end(), line);
}

class PhysicsTest : public ::testing::Test {
 protected:
  static AppConfig OneStepPerFrame() {
    AppConfig config = test::HeadlessConfig();
    // With a frame as long as one fixed step, each frame runs exactly one step. A different length
    // would break the step counts that the tests work with.
    config.simulatedFrameSeconds = Time::kFixedDeltaTime;
    return config;
  }

  Scene& scene() { return host.scene(); }
  PhysicsWorld& physics() { return scene().physics(); }

  // Checks that the frames really produced n steps. A failure here is recorded but returns only
  // from this helper, so the calling test goes on.
  void Steps(int n) {
    const auto before = host.app.time().physicsStepCount();
    host.app.RunFrames(n);
    ASSERT_EQ(host.app.time().physicsStepCount(), before + static_cast<std::uint64_t>(n));
  }

  GameObject& Box(const std::string& name, const Vec3& position, const Vec3& size, bool trigger = false) {
    GameObject& go = scene().CreateObject(name);
    go.transform().SetPosition(position);
    auto* box = go.AddComponent<BoxCollider>();
    box->size = size;
    // Size and trigger flag are set after the collider has been added, so the world must take them
    // over before the next step.
    box->isTrigger = trigger;
    return go;
  }

  // The box is one unit high and centred at -0.5, which puts its top at y = 0. A ball of default
  // size therefore rests with its centre at 0.5, a number used throughout these tests.
  GameObject& Floor() { return Box("Floor", {0, -0.5f, 0}, {4, 1, 4}); }

  // A ball whose collider comes first and whose body is added after, as templates do.
  GameObject& Ball(const Vec3& position, bool useGravity = true) {
    GameObject& go = scene().CreateObject("Ball");
    go.transform().SetPosition(position);
    go.AddComponent<SphereCollider>();
    go.AddComponent<Rigidbody>()->useGravity = useGravity;
    return go;
  }

  static Rigidbody& Body(GameObject& go) { return *go.GetComponent<Rigidbody>(); }

  test::HeadlessApp host{OneStepPerFrame()};
  // Declared after host and so destroyed before it. Components in the scene outlive this list
  // during teardown and must not write to it from a hook that runs then.
  std::vector<std::string> log;
};

// --- contacts ----------------------------------------------------------------------------

TEST_F(PhysicsTest, RestingBallGetsOneEnterThenStaysOnBothSidesInRegistrationOrder) {
  GameObject& floor = Floor();
  auto* floorFirst = floor.AddComponent<ContactRecorder>(log, "floor1");
  floor.AddComponent<ContactRecorder>(log, "floor2");
  // Starts 0.02 above its resting height, so it falls for a few steps before the first contact.
  GameObject& ball = Ball({0, 0.52f, 0});
  auto* ballRecorder = ball.AddComponent<ContactRecorder>(log, "ball");

  Steps(10);

  ASSERT_GE(log.size(), 6u);
  // Within one step both floor recorders come before the ball's, matching the order in which the
  // colliders and components were added.
  EXPECT_THAT(std::vector<std::string>(log.begin(), log.begin() + 6),
              ElementsAre("floor1 enter Ball", "floor2 enter Ball", "ball enter Floor", "floor1 stay Ball",
                          "floor2 stay Ball", "ball stay Floor"));
  EXPECT_EQ(Count(log, "ball enter Floor"), 1);
  // Of ten steps one brings the Enter. Asking for seven stays allows the Enter to come as late as
  // the third step, after the short fall.
  EXPECT_GE(Count(log, "ball stay Floor"), 7);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);

  const Collision& seenByBall = ballRecorder->last;
  EXPECT_EQ(seenByBall.gameObject, &floor);
  EXPECT_EQ(seenByBall.collider, floor.GetComponent<Collider>());
  // The floor has no Rigidbody, so the ball sees a null pointer here, while the floor sees the
  // ball's body.
  EXPECT_EQ(seenByBall.rigidbody, nullptr);
  // The normal points from the other object toward the one that receives the callback: up for the
  // ball, down for the floor.
  ExpectNear(seenByBall.normal, {0, 1, 0}, 1e-3f);
  EXPECT_NEAR(seenByBall.point.y, 0.0f, 0.05f);
  const Collision& seenByFloor = floorFirst->last;
  EXPECT_EQ(seenByFloor.gameObject, &ball);
  EXPECT_EQ(seenByFloor.rigidbody, &Body(ball));
  ExpectNear(seenByFloor.normal, {0, -1, 0}, 1e-3f);
}

// The world keeps room for a stage's pairs up front; a crowd beyond that still rests on
// its floors and reports every contact.
TEST_F(PhysicsTest, MorePairsThanThePoolHoldsAllRestAndReport) {
  const int balls = PhysicsWorld::kPooledContactPairs + 64;
  std::vector<GameObject*> crowd;
  for (int i = 0; i < balls; ++i) {
    // Lays the pairs out in rows of 40, three units apart: i = 41 lands at x = 3, z = 3. Tiles are
    // two units wide, which leaves a gap of one, so each ball can touch only its own tile.
    const Vec3 at(static_cast<float>(i % 40) * 3.0f, 0.0f, static_cast<float>(i / 40) * 3.0f);
    Box("Tile", at - Vec3(0, 0.5f, 0), {2, 1, 2});
    GameObject& ball = Ball(at + Vec3(0, 0.52f, 0));
    ball.AddComponent<ContactRecorder>(log, "ball");
    crowd.push_back(&ball);
  }

  Steps(5);

  // Exactly one Enter per ball means no pair was lost beyond the pool size and none was reported
  // twice.
  EXPECT_EQ(Count(log, "ball enter Tile"), balls);
  for (const GameObject* ball : crowd) ASSERT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, BallFallingThroughDeepTriggerEntersOnceAndIsNotStopped) {
  GameObject& zone = Box("Zone", {0, 0, 0}, {4, 2, 4}, /*trigger=*/true);
  zone.AddComponent<ContactRecorder>(log, "zone");
  GameObject& ball = Ball({0, 1.6f, 0});
  ball.AddComponent<ContactRecorder>(log, "ball");
  // At 20 units a second the ball moves 0.4 a step, so it spends several steps inside the
  // two-unit-deep zone. Twelve steps carry it from 1.6 past the bottom at -1, and gravity adds a
  // little more.
  Body(ball).SetVelocity({0, -20, 0});

  Steps(12);

  // The exact list also rules out a repeated Enter during the steps spent inside, and any
  // collision callback next to the trigger one.
  EXPECT_THAT(log, ElementsAre("zone trigger Ball", "ball trigger Zone"));
  EXPECT_LT(ball.transform().position().y, -1.5f);
}

struct SwitchCase {
  const char* name;
  std::function<void(GameObject& ball, GameObject& floor, bool on)> set;
};

class PhysicsSwitchTest : public PhysicsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(PhysicsSwitchTest, NoCallbacksWhileOffAndAFreshEnterWhenBackOn) {
  GameObject& floor = Floor();
  floor.AddComponent<ContactRecorder>(log, "floor");
  GameObject& ball = Ball({0, 0.5f, 0});
  ball.AddComponent<ContactRecorder>(log, "ball");
  Steps(3);
  ASSERT_EQ(Count(log, "ball enter Floor"), 1);

  log.clear();
  GetParam().set(ball, floor, false);
  // The time off is kept short. A ball left in free fall for three steps drops about 9.81 x 0.0004
  // x 6 = 0.024, so it is still touching the floor's place when the switch goes back on.
  Steps(3);
  EXPECT_THAT(log, ElementsAre());

  // Which side hears first depends on which collider registered again last.
  GetParam().set(ball, floor, true);
  Steps(1);
  // The pair must count as new after the pause, so the first step gives Enter and not Stay on both
  // sides.
  EXPECT_THAT(log, UnorderedElementsAre("floor enter Ball", "ball enter Floor"));
  log.clear();
  Steps(1);
  EXPECT_THAT(log, UnorderedElementsAre("floor stay Ball", "ball stay Floor"));
}

// Each row switches through a different path, and all must look the same to the callbacks. The
// kinematic row sets the flag to !on, because a kinematic ball against a static floor is the state
// without callbacks.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsSwitchTest,
    ::testing::Values(
        SwitchCase{"BallColliderDisabled",
                   [](GameObject& ball, GameObject&, bool on) { ball.GetComponent<Collider>()->SetEnabled(on); }},
        SwitchCase{"FloorColliderDisabled",
                   [](GameObject&, GameObject& floor, bool on) { floor.GetComponent<Collider>()->SetEnabled(on); }},
        SwitchCase{"BallInactive", [](GameObject& ball, GameObject&, bool on) { ball.SetActive(on); }},
        SwitchCase{"FloorInactive", [](GameObject&, GameObject& floor, bool on) { floor.SetActive(on); }},
        SwitchCase{"BodyDisabled",
                   [](GameObject& ball, GameObject&, bool on) { ball.GetComponent<Rigidbody>()->SetEnabled(on); }},
        SwitchCase{"BodyKinematic",
                   [](GameObject& ball, GameObject&, bool on) { ball.GetComponent<Rigidbody>()->isKinematic = !on; }}),
    CaseName());

// Components that use only some contact hooks: each hears what its class uses, in
// component order, also when the pair meets again after the floor was switched off.
class EnterOnly : public Component {
 public:
  explicit EnterOnly(std::vector<std::string>& log) : log_(log) {}
  void OnCollisionEnter(const Collision& c) override { log_.push_back("enter " + c.gameObject->name); }

 private:
  std::vector<std::string>& log_;
};

class StayOnly : public Component {
 public:
  explicit StayOnly(std::vector<std::string>& log) : log_(log) {}
  void OnCollisionStay(const Collision& c) override { log_.push_back("stay " + c.gameObject->name); }

 private:
  std::vector<std::string>& log_;
};

class NoContactHooks : public Component {};

TEST_F(PhysicsTest, EachContactHookReachesTheComponentsWhoseClassUsesIt) {
  GameObject& floor = Floor();
  floor.AddComponent<EnterOnly>(log);
  // Sits between the two listening components to show that a component without contact hooks does
  // not disturb the delivery to its neighbours.
  floor.AddComponent<NoContactHooks>();
  floor.AddComponent<StayOnly>(log);
  GameObject& ball = Ball({0, 0.5f, 0});

  Steps(3);
  EXPECT_THAT(log, ElementsAre("enter Ball", "stay Ball", "stay Ball"));

  log.clear();
  floor.GetComponent<BoxCollider>()->SetEnabled(false);
  // One step with the collider off is needed for the contact to end. Otherwise the pair would
  // simply continue and the list below would begin with a Stay.
  Steps(1);
  floor.GetComponent<BoxCollider>()->SetEnabled(true);
  // Undoes the short fall from the step without a floor, so that the very next step is a contact
  // again.
  ball.transform().SetPosition({0, 0.5f, 0});
  Body(ball).SetVelocity({0, 0, 0});
  Steps(2);
  EXPECT_THAT(log, ElementsAre("enter Ball", "stay Ball"));
}

struct MidDispatchCase {
  const char* name;
  std::function<void(const Collision&)> act;  // run by the floor's first component on Enter
  // An empty list means that neither the floor's recorder nor the ball's hears the Enter, even
  // though the contact did happen in that step.
  std::vector<std::string> expected;          // what the later components hear in that step
  int bodiesAfter;
};

class PhysicsMidDispatchTest : public PhysicsTest, public ::testing::WithParamInterface<MidDispatchCase> {};

TEST_P(PhysicsMidDispatchTest, LaterComponentsOnlyHearWhatIsStillValid) {
  GameObject& floor = Floor();
  // Has to be added before the recorder: components hear a contact in the order they were added,
  // and the action must run before the others get their turn.
  floor.AddComponent<OnEnterDo>(GetParam().act);
  floor.AddComponent<ContactRecorder>(log, "floor");
  GameObject& ball = Ball({0, 0.5f, 0});
  ball.AddComponent<ContactRecorder>(log, "ball");

  Steps(1);
  EXPECT_EQ(log, GetParam().expected);

  log.clear();
  Steps(3);
  // Holds for each row: once the partner is off, bodiless, kinematic or destroyed, no Stay may
  // follow.
  EXPECT_THAT(log, ElementsAre());
  EXPECT_EQ(physics().BodyCount(), GetParam().bodiesAfter);
}

// The last number shows what remains registered. Disabling the ball's collider or object leaves
// the floor alone, so 1. Disabling its Rigidbody or making it kinematic keeps its collider in the
// world, so 2.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsMidDispatchTest,
    ::testing::Values(
        MidDispatchCase{"OtherColliderDisabled", [](const Collision& c) { c.collider->SetEnabled(false); }, {}, 1},
        MidDispatchCase{"OtherObjectDeactivated", [](const Collision& c) { c.gameObject->SetActive(false); }, {}, 1},
        MidDispatchCase{"OtherBodyDisabled", [](const Collision& c) { c.rigidbody->SetEnabled(false); }, {}, 2},
        MidDispatchCase{"OtherBodyMadeKinematic", [](const Collision& c) { c.rigidbody->isKinematic = true; }, {}, 2},
        // Destruction waits for the end of the frame, so this step's callbacks still arrive.
        MidDispatchCase{"OtherObjectDestroyed",
                        [](const Collision& c) { c.gameObject->scene().Destroy(*c.gameObject); },
                        {"floor enter Ball", "ball enter Floor"},
                        1}),
    CaseName());

TEST_F(PhysicsTest, BodyCountFollowsRegistration) {
  GameObject& floor = Floor();
  GameObject& ball = Ball({0, 3, 0});
  // The floor has no Rigidbody and still counts, so the number follows enabled colliders. Turning
  // off the ball's collider lowers it to 1 although the ball's Rigidbody stays enabled.
  EXPECT_EQ(physics().BodyCount(), 2);
  ball.GetComponent<Collider>()->SetEnabled(false);
  EXPECT_EQ(physics().BodyCount(), 1);
  scene().Destroy(floor);
  Steps(1);
  EXPECT_EQ(physics().BodyCount(), 0);
}

TEST_F(PhysicsTest, ABodyWhoseColliderIsOffFallsThroughTheFloor) {
  Floor();
  GameObject& ball = Ball({0, 0.5f, 0});
  Steps(10);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  ball.GetComponent<Collider>()->SetEnabled(false);
  // Thirty steps are 0.6 seconds, a fall of about 1.8 units from 0.5, which clears the limit of -1
  // with some room.
  Steps(30);
  EXPECT_LT(ball.transform().position().y, -1.0f);
}

// --- bodies ------------------------------------------------------------------------------

TEST_F(PhysicsTest, ColliderIsDynamicOnlyWhileItsObjectHasAnEnabledRigidbody) {
  GameObject& bodyFirst = scene().CreateObject("BodyFirst");
  // The body comes before the collider here, the reverse of what Ball does, so the two must find
  // each other in either order.
  auto* rb = bodyFirst.AddComponent<Rigidbody>();
  auto* collider = bodyFirst.AddComponent<SphereCollider>();
  EXPECT_EQ(collider->attachedRigidbody(), rb);
  Steps(2);
  const float fallen = bodyFirst.transform().position().y;
  EXPECT_LT(fallen, 0.0f);

  // Without an enabled body the collider turns static and stays where it had fallen to, which the
  // unchanged height two steps later confirms.
  rb->SetEnabled(false);
  EXPECT_EQ(collider->attachedRigidbody(), nullptr);
  Steps(2);
  EXPECT_FLOAT_EQ(bodyFirst.transform().position().y, fallen);
}

struct ConstraintCase {
  const char* name;
  int flags;
  Vec3 force;
  Vec3 pending;  // what is left of the force once frozen axes are discarded
  Vec3 moves;    // 1 on the axes the ball must move along, 0 where it must stay
  bool rotates;
};

class PhysicsConstraintTest : public PhysicsTest, public ::testing::WithParamInterface<ConstraintCase> {};

TEST_P(PhysicsConstraintTest, FrozenAxesKeepTheirValuesUnderForcesAndGravity) {
  const ConstraintCase& c = GetParam();
  GameObject& ball = Ball({0, 0, 0});
  Rigidbody& rb = Body(ball);
  rb.SetConstraints(c.flags);
  // Gives the ball a spin to lose. Rows that freeze rotation must end with no turn at all, and in
  // the others five steps are enough to pass 0.1 radians.
  rb.SetAngularVelocity({5, 5, 5});
  rb.AddForce(c.force);
  // Checked before a step runs, because the step clears the force. Frozen axes are dropped when
  // the force is added, so FreezeX keeps only {0, 0, 10} of {10, 0, 10}.
  EXPECT_EQ(rb.pendingForce(), c.pending);

  for (int i = 0; i < 5; ++i) {
    // A force lasts for one step, so it is added again each time to keep up the push against the
    // frozen axes.
    rb.AddForce(c.force);
    Steps(1);
  }

  const Vec3 p = ball.transform().position();
  for (int axis = 0; axis < 3; ++axis) {
    if (c.moves[axis] != 0)
      EXPECT_GT(std::abs(p[axis]), 1e-3f) << "axis " << axis;
    else
      EXPECT_EQ(p[axis], 0.0f) << "axis " << axis;
  }
  const float turned = glm::angle(ball.transform().rotation());
  if (c.rotates)
    EXPECT_GT(turned, 0.1f);
  else
    EXPECT_NEAR(turned, 0.0f, 1e-5f);
}

// Gravity is on, so y is expected to move unless it is frozen, also in rows without a vertical
// force. The last row passes the raw value 122 and expects y to be the one free axis, with no
// rotation.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsConstraintTest,
    ::testing::Values(
        ConstraintCase{"None", kConstraintNone, {10, 0, 10}, {10, 0, 10}, {1, 1, 1}, true},
        ConstraintCase{"FreezeX", kFreezePositionX, {10, 0, 10}, {0, 0, 10}, {0, 1, 1}, true},
        ConstraintCase{"FreezePosition", kFreezePosition, {10, 10, 10}, {0, 0, 0}, {0, 0, 0}, true},
        ConstraintCase{"FreezeRotation", kFreezeRotation, {10, 0, 0}, {10, 0, 0}, {1, 1, 0}, false},
        ConstraintCase{"OnlyFall", 122, {10, 0, 10}, {0, 0, 0}, {0, 1, 0}, false}),
    CaseName());

struct ForceCase {
  ForceMode mode;
  float velocityAfterStep;  // 10 units along x on a 2 kg ball, one 0.02 s step
  float pendingForce;
};

class PhysicsForceTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(PhysicsForceTest, ActsOnTheNextStepOnlyAndIsClearedAfter) {
  GameObject& ball = Ball({0, 0, 0}, /*useGravity=*/false);
  Rigidbody& rb = Body(ball);
  rb.mass = 2;
  rb.AddForce({10, 0, 0}, GetParam().mode);
  EXPECT_FLOAT_EQ(rb.pendingForce().x, GetParam().pendingForce);
  // Even an Impulse or VelocityChange is not visible in the velocity until the next step has run.
  EXPECT_EQ(rb.velocity(), Vec3(0.0f));

  Steps(1);
  EXPECT_NEAR(rb.velocity().x, GetParam().velocityAfterStep, 1e-4f);
  EXPECT_EQ(rb.pendingForce(), Vec3(0.0f));
  Steps(2);
  // Two more steps without gravity must leave the speed as it is; a force that was not cleared
  // would raise it again.
  EXPECT_NEAR(rb.velocity().x, GetParam().velocityAfterStep, 1e-4f);
}

// With 2 kg and 0.02 s, Force gives 10 / 2 x 0.02 = 0.1 and Acceleration 10 x 0.02 = 0.2, held as
// a pending force of 2 x 10 = 20. Impulse gives 10 / 2 = 5 and VelocityChange 10, both without
// showing up as a pending force.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsForceTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 0.1f, 10.0f},
                                           ForceCase{ForceMode::Acceleration, 0.2f, 20.0f},
                                           ForceCase{ForceMode::Impulse, 5.0f, 0.0f},
                                           ForceCase{ForceMode::VelocityChange, 10.0f, 0.0f}));

TEST_F(PhysicsTest, SetVelocityActsAtOnceWithoutFrozenComponents) {
  GameObject& ball = Ball({0, 0, 0}, /*useGravity=*/false);
  Rigidbody& rb = Body(ball);
  rb.SetVelocity({3, 4, 0});
  EXPECT_EQ(rb.velocity(), Vec3(3, 4, 0));
  Steps(1);
  ExpectNear(ball.transform().position(), {0.06f, 0.08f, 0}, 1e-5f);

  rb.SetConstraints(kFreezePositionY);
  // Freezing an axis removes the speed the body already has along it at once, without waiting for
  // a step.
  EXPECT_EQ(rb.velocity(), Vec3(3, 0, 0));
  rb.SetVelocity({1, 7, 2});
  EXPECT_EQ(rb.velocity(), Vec3(1, 0, 2));
}

struct ExplosionCase {
  const char* name;
  Vec3 ballAt;
  float radius;
  float upwardsModifier;
  Vec3 expectedForce;  // of an explosion of 10 at the origin
};

class PhysicsExplosionTest : public PhysicsTest, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(PhysicsExplosionTest, PushesAwayFromThePointWithLinearFalloff) {
  GameObject& ball = Ball(GetParam().ballAt, /*useGravity=*/false);
  Body(ball).AddExplosionForce(10, {0, 0, 0}, GetParam().radius, GetParam().upwardsModifier);
  // No step runs here. The explosion is read as the force it leaves pending, which keeps mass and
  // step length out of the numbers.
  ExpectNear(Body(ball).pendingForce(), GetParam().expectedForce, 1e-4f);
}

// The force is 10 x (1 - distance / radius) along the line from the centre. At distance 2 of 5
// that is 6. Diagonal lies at 2.5, so 5 is split into 3 and 4. Lifted lowers the centre by 2,
// which tilts the direction to 45 degrees, but the strength stays 6 because the falloff uses the
// original distance. A radius of 0 means full strength at any distance.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsExplosionTest,
    ::testing::Values(ExplosionCase{"Near", {2, 0, 0}, 5, 0, {6, 0, 0}},
                      ExplosionCase{"FarOtherSide", {0, 0, -4}, 5, 0, {0, 0, -2}},
                      ExplosionCase{"AtTheRadius", {0, 3, 4}, 5, 0, {0, 0, 0}},
                      ExplosionCase{"Diagonal", {0, 1.5f, 2}, 5, 0, {0, 3, 4}},
                      ExplosionCase{"BeyondRadius", {6, 0, 0}, 5, 0, {0, 0, 0}},
                      ExplosionCase{"Lifted", {2, 0, 0}, 5, 2, {6 / 1.41421356f, 6 / 1.41421356f, 0}},
                      ExplosionCase{"NoRadiusNoFalloff", {20, 0, 0}, 0, 0, {10, 0, 0}}),
    CaseName());

struct GravityCase {
  const char* name;
  bool useGravity;
  Vec3 worldGravity;
  Vec3 velocityAfterFiveSteps;
};

class PhysicsGravityTest : public PhysicsTest, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(PhysicsGravityTest, BodiesFollowTheWorldGravityUnlessTheyOptOut) {
  const GravityCase& c = GetParam();
  GameObject& ball = Ball({0, 0, 0}, c.useGravity);
  // Changed after the ball has been made, so the new value must reach bodies that already exist.
  physics().SetGravity(c.worldGravity);
  EXPECT_EQ(physics().gravity(), c.worldGravity);
  Steps(5);
  ExpectNear(Body(ball).velocity(), c.velocityAfterFiveSteps, 1e-4f);
}

// Five steps are 0.1 seconds, so the default gravity gives 9.81 x 0.1 = 0.981 downward and 5 along
// x gives 0.5.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsGravityTest,
                         ::testing::Values(GravityCase{"Default", true, {0, -9.81f, 0}, {0, -0.981f, 0}},
                                           GravityCase{"OptedOut", false, {0, -9.81f, 0}, {0, 0, 0}},
                                           GravityCase{"Sideways", true, {5, 0, 0}, {0.5f, 0, 0}},
                                           GravityCase{"None", true, {0, 0, 0}, {0, 0, 0}}),
                         CaseName());

// --- shapes and transforms ---------------------------------------------------------------

struct RestCase {
  const char* name;
  Vec3 ballScale;
  Vec3 ballCenter;
  Vec3 floorScale;
  float restingY;  // of the ball's transform on a floor whose unscaled top is at 0
};

class PhysicsShapeTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(PhysicsShapeTest, ShapesFollowScaleAndCenter) {
  const RestCase& c = GetParam();
  GameObject& floor = Floor();
  // Starts 0.02 above the expected resting height. With a shape of the wrong size the ball would
  // either be pushed out of the floor or still be falling.
  GameObject& ball = Ball({0, c.restingY + 0.02f, 0});
  // Set after the components registered: the world must notice before the step.
  floor.transform().SetLocalScale(c.floorScale);
  ball.transform().SetLocalScale(c.ballScale);
  ball.GetComponent<Collider>()->center = c.ballCenter;
  Steps(8);
  EXPECT_NEAR(ball.transform().position().y, c.restingY, 0.03f);
}

// A sphere cannot stretch, so a scale of {1, 3, 1} takes the largest axis and gives a radius of
// 1.5. TallFloor doubles the box about its centre at -0.5, which raises the top to 0.5 and the
// ball to 1.0. CenterOffset puts the sphere 0.5 above the transform, so the transform itself rests
// at 0.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsShapeTest,
                         ::testing::Values(RestCase{"Plain", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, 0.5f},
                                           RestCase{"GrownBall", {2, 2, 2}, {0, 0, 0}, {1, 1, 1}, 1.0f},
                                           RestCase{"StretchedBallUsesLargestAxis", {1, 3, 1}, {0, 0, 0}, {1, 1, 1}, 1.5f},
                                           RestCase{"TallFloor", {1, 1, 1}, {0, 0, 0}, {1, 2, 1}, 1.0f},
                                           RestCase{"CenterOffset", {1, 1, 1}, {0, 0.5f, 0}, {1, 1, 1}, 0.0f}),
                         CaseName());

TEST_F(PhysicsTest, CenterOffsetMovesTheShapeNotTheTransform) {
  GameObject& marker = Box("Marker", {0, 3, 0}, {1, 1, 1});  // touches a ball centred at y = 2
  marker.AddComponent<ContactRecorder>(log, "marker");
  GameObject& ball = Ball({0, 0, 0}, /*useGravity=*/false);
  // Puts the sphere's top at 2 + 0.5 = 2.5, exactly where the marker's underside is. The contact
  // can only be reported if the offset is used, while the transform has to stay near 0.
  ball.GetComponent<Collider>()->center = {0, 2, 0};
  Steps(2);
  EXPECT_EQ(Count(log, "marker enter Ball"), 1);
  EXPECT_NEAR(ball.transform().position().y, 0.0f, 0.05f);
}

struct RollCase {
  const char* name;
  int flags;
  bool rolls;
};

class PhysicsRollTest : public PhysicsTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(PhysicsRollTest, FrozenRotationMakesABallSlideInsteadOfRoll) {
  Floor();
  GameObject& ball = Ball({0, 0.5f, 0});
  Body(ball).SetConstraints(GetParam().flags);
  // Five steps at this speed cover at most 0.5 units, so the ball stays on the floor, which
  // reaches 2 units from the middle.
  Body(ball).SetVelocity({5, 0, 0});
  Steps(5);
  EXPECT_GT(ball.transform().position().x, 0.2f);
  const float turned = glm::angle(ball.transform().rotation());
  if (GetParam().rolls)
    EXPECT_GT(turned, 0.1f);
  else
    EXPECT_LT(turned, 1e-4f);
}

// A ball moving along x turns about z. Freezing z therefore stops the rolling just as freezing all
// rotation does, and freezing x leaves it alone.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsRollTest,
                         ::testing::Values(RollCase{"Free", kConstraintNone, true},
                                           RollCase{"FrozenRotation", kFreezeRotation, false},
                                           RollCase{"FrozenAboutZ", kFreezeRotationZ, false},
                                           RollCase{"FrozenAboutX", kFreezeRotationX, true}),
                         CaseName());

TEST_F(PhysicsTest, MovingATransformTeleportsItsBodyAndKeepsItsVelocity) {
  GameObject& ball = Ball({0, 0, 0}, /*useGravity=*/false);
  Body(ball).SetVelocity({1, 0, 0});
  Steps(1);
  ball.transform().SetPosition({10, 10, 0});
  Steps(1);
  // The ball continues from the new place with its old speed: 10 + 1 x 0.02 = 10.02. The jump
  // itself must not be turned into velocity.
  ExpectNear(ball.transform().position(), {10.02f, 10, 0}, 1e-4f);

  GameObject& wall = Box("Wall", {0, 0, 0}, {1, 1, 1});
  wall.AddComponent<ContactRecorder>(log, "wall");
  // Puts the wall's near face at 10.2 while the ball reaches to about 10.5, so they overlap at the
  // wall's new place. A wall still registered at the origin would report nothing.
  wall.transform().SetPosition({10.7f, 10, 0});
  Steps(1);
  EXPECT_EQ(Count(log, "wall enter Ball"), 1);
}

struct FastCase {
  const char* name;
  Vec3 velocity;
  Vec3 wallAt;  // between two steps' positions, so stepping alone would jump it
  Vec3 wallSize;
  int across;  // the wall's thin axis
};

class PhysicsFastBallTest : public PhysicsTest, public ::testing::WithParamInterface<FastCase> {};

TEST_P(PhysicsFastBallTest, DoesNotTunnelThroughAThinWall) {
  const FastCase& c = GetParam();
  GameObject& wall = Box("Wall", c.wallAt, c.wallSize);
  wall.AddComponent<ContactRecorder>(log, "wall");
  GameObject& ball = Ball({0, 0, 0}, /*useGravity=*/false);
  ball.GetComponent<SphereCollider>()->radius = 0.25f;
  Body(ball).SetVelocity(c.velocity);
  Steps(8);
  // Multiplying by the sign of the velocity turns both sides into distance along the direction of
  // travel, so one comparison serves the row that moves toward negative y as well.
  EXPECT_LT(ball.transform().position()[c.across] * glm::sign(c.velocity[c.across]),
            c.wallAt[c.across] * glm::sign(c.velocity[c.across]));
  EXPECT_EQ(Count(log, "wall enter Ball"), 1);
}

// At 80 units a second the ball moves 1.6 a step and would stand at 4.8 and then 6.4. With a
// radius of 0.25 it touches neither face of a wall from 5.35 to 5.85 at those places, so only a
// check along the path can stop it.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsFastBallTest,
                         ::testing::Values(FastCase{"IntoAWall", {80, 0, 0}, {5.6f, 0, 0}, {0.5f, 4, 4}, 0},
                                           FastCase{"OntoAFloor", {0, -80, 0}, {0, -5.6f, 0}, {4, 0.5f, 4}, 1},
                                           FastCase{"Slanted", {60, 0, 52.9f}, {5.4f, 0, 0}, {0.5f, 4, 20}, 0}),
                         CaseName());

struct BounceCase {
  const char* name;
  float ballBounciness;
  float floorBounciness;
  float minUpSpeed;
  float maxUpSpeed;
};

class PhysicsBounceTest : public PhysicsTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(PhysicsBounceTest, BouncinessOfBothSidesIsAveraged) {
  const BounceCase& c = GetParam();
  Floor().GetComponent<Collider>()->material.bounciness = c.floorBounciness;
  // Gravity is off so that the speed after the bounce stays constant and can be read at the end of
  // the steps.
  GameObject& ball = Ball({0, 0.6f, 0}, /*useGravity=*/false);
  ball.GetComponent<Collider>()->material.bounciness = c.ballBounciness;
  Body(ball).SetVelocity({0, -5, 0});
  Steps(5);
  EXPECT_GE(Body(ball).velocity().y, c.minUpSpeed);
  EXPECT_LE(Body(ball).velocity().y, c.maxUpSpeed);
}

// Half has 1 on the ball and 0 on the floor. The average of 0.5 sends 5 back as about 2.5, inside
// the limits of 2 and 3, where multiplying the two would give no bounce.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsBounceTest,
                         ::testing::Values(BounceCase{"Dead", 0, 0, -0.1f, 0.1f},
                                           BounceCase{"Half", 1, 0, 2.0f, 3.0f},
                                           BounceCase{"Full", 1, 1, 4.5f, 5.1f}),
                         CaseName());

// --- sleeping ----------------------------------------------------------------------------

// Bullet puts a body to sleep after two seconds at rest; these steps leave room for that.
constexpr int kStepsToFallAsleep = 150;

TEST_F(PhysicsTest, ABallAtRestSleepsStillReportingItsContactAndNoLongerMovesItsTransform) {
  Floor();
  GameObject& ball = Ball({0, 0.52f, 0});
  ball.AddComponent<ContactRecorder>(log, "ball");
  // Forty steps are only 0.8 seconds, short of the two seconds at rest, so the ball must still be
  // awake.
  Steps(40);
  EXPECT_FALSE(Body(ball).IsSleeping()) << "asleep before two seconds at rest";
  Steps(kStepsToFallAsleep);
  ASSERT_TRUE(Body(ball).IsSleeping());

  // The version changes when the transform is written, so an equal value later shows that no pose
  // was written, which comparing positions could not prove.
  const auto version = ball.transform().version();
  log.clear();
  Steps(10);
  EXPECT_EQ(ball.transform().version(), version) << "a sleeping body's pose was written back";
  // A contact that sleeps must still give one Stay per step, so game code that counts on Stay
  // keeps working.
  EXPECT_EQ(Count(log, "ball stay Floor"), 10);
  EXPECT_EQ(Body(ball).velocity(), Vec3(0.0f));
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ABallMovingSlowlyDoesNotFallAsleep) {
  GameObject& ball = Ball({0, 0, 0}, /*useGravity=*/false);
  Body(ball).SetVelocity({0.3f, 0, 0});
  Steps(kStepsToFallAsleep);
  EXPECT_FALSE(Body(ball).IsSleeping());
  // The distance is 0.3 x 150 x 0.02 = 0.9. A ball that had fallen asleep on the way would have
  // stopped short of it.
  EXPECT_NEAR(ball.transform().position().x, 0.3f * kStepsToFallAsleep * Time::kFixedDeltaTime, 1e-3f);
}

// Bullet takes a kinematic body's velocity from its last move, so a paddle that game code
// slides along the floor carries the ball it meets at its own speed.
TEST_F(PhysicsTest, AKinematicPaddleMovedByGameCodePushesTheBallItMeets) {
  Floor();
  GameObject& ball = Ball({0, 0.5f, 0});
  // The paddle's right face starts at -1.0 and the ball's left side at -0.5. At 0.04 a step it
  // arrives after about 13 of the 30 steps and ends at 0.2, leaving time for the ball to take up
  // its speed.
  GameObject& paddle = Box("Paddle", {-1.2f, 0.5f, 0}, {0.4f, 1, 1});
  auto* rb = paddle.AddComponent<Rigidbody>();
  rb->isKinematic = true;
  rb->useGravity = false;
  constexpr float kSpeed = 2.0f;
  for (int i = 0; i < 30; ++i) {
    paddle.transform().SetPosition(paddle.transform().position() + Vec3(kSpeed * Time::kFixedDeltaTime, 0, 0));
    Steps(1);
  }
  EXPECT_GT(ball.transform().position().x, 0.2f) << "the paddle did not push the ball";
  EXPECT_NEAR(Body(ball).velocity().x, kSpeed, 0.5f) << "the ball does not move with the paddle";
}

TEST_F(PhysicsTest, KinematicBodiesNeverSleep) {
  GameObject& ball = Ball({0, 0, 0}, /*useGravity=*/false);
  Body(ball).isKinematic = true;
  Steps(kStepsToFallAsleep);
  EXPECT_FALSE(Body(ball).IsSleeping());
}

// Declared early because WakeCase names the fixture in its signature, while the fixture needs the
// complete WakeCase as its parameter type.
class PhysicsWakeTest;

// A sleeping ball on the floor, then one thing that must wake it; `moved` checks where
// the ball is twenty steps later.
struct WakeCase {
  const char* name;
  std::function<void(GameObject& ball, GameObject& floor, PhysicsWakeTest& test)> disturb;
  std::function<bool(const Vec3& ball)> moved;
};

// The using lines make the protected helpers public, since the lambdas in the table are not
// members and reach them through the fixture reference.
class PhysicsWakeTest : public PhysicsTest, public ::testing::WithParamInterface<WakeCase> {
 public:
  using PhysicsTest::Ball;
  using PhysicsTest::physics;
  using PhysicsTest::scene;
};

TEST_P(PhysicsWakeTest, ASleepingBallWakesAndMoves) {
  GameObject& floor = Floor();
  GameObject& ball = Ball({0, 0.52f, 0});
  Steps(kStepsToFallAsleep + 40);
  // Stops here if the ball is still awake, because the checks below would then say nothing about
  // waking.
  ASSERT_TRUE(Body(ball).IsSleeping());

  GetParam().disturb(ball, floor, *this);
  Steps(20);
  EXPECT_FALSE(Body(ball).IsSleeping());
  EXPECT_TRUE(GetParam().moved(ball.transform().position())) << "the ball stayed at " << ball.transform().position().x
                                                             << ", " << ball.transform().position().y;
}

// A free copy of the fixture's Body, which is protected and so out of reach for the lambdas in the
// table.
Rigidbody& BodyOf(GameObject& go) { return *go.GetComponent<Rigidbody>(); }
// The ball rests at 0.5, so these limits lie clear of it on either side. The tightest case is the
// shrunken floor: its top drops to -0.475 and the ball can fall only to about 0.025.
bool Fell(const Vec3& p) { return p.y < 0.3f; }
bool Rose(const Vec3& p) { return p.y > 0.8f; }
bool WentRight(const Vec3& p) { return p.x > 0.2f; }

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsWakeTest,
    ::testing::Values(
        WakeCase{"VelocitySet", [](GameObject& b, GameObject&, PhysicsWakeTest&) { BodyOf(b).SetVelocity({3, 0, 0}); },
                 WentRight},
        WakeCase{"ForceAdded", [](GameObject& b, GameObject&, PhysicsWakeTest&) { BodyOf(b).AddForce({400, 0, 0}); },
                 WentRight},
        WakeCase{"ExplosionNearby",
                 [](GameObject& b, GameObject&, PhysicsWakeTest&) { BodyOf(b).AddExplosionForce(400, {-1, 0.5f, 0}, 5); },
                 WentRight},
        WakeCase{"Teleported", [](GameObject& b, GameObject&, PhysicsWakeTest&) { b.transform().SetPosition({0, 3, 0}); },
                 [](const Vec3& p) { return p.y > 1.5f && p.y < 2.9f; }},
        WakeCase{"WorldGravityTurnedUp",
                 [](GameObject&, GameObject&, PhysicsWakeTest& fixture) { fixture.physics().SetGravity({0, 9.81f, 0}); }, Rose},
        WakeCase{"FloorDestroyed", [](GameObject&, GameObject& f, PhysicsWakeTest& fixture) { fixture.scene().Destroy(f); }, Fell},
        WakeCase{"FloorSwitchedOff",
                 [](GameObject&, GameObject& f, PhysicsWakeTest&) { f.GetComponent<Collider>()->SetEnabled(false); }, Fell},
        WakeCase{"FloorMovedAway",
                 [](GameObject&, GameObject& f, PhysicsWakeTest&) { f.transform().SetPosition({0, -5, 0}); }, Fell},
        WakeCase{"FloorShrunkAway",
                 [](GameObject&, GameObject& f, PhysicsWakeTest&) { f.transform().SetLocalScale({1, 0.05f, 1}); }, Fell},
        WakeCase{"HitByAnotherBall",
                 [](GameObject&, GameObject&, PhysicsWakeTest& fixture) {
                   // The second ball starts one unit short of touching and moves 0.24 a step, so
                   // it hits after about five of the twenty steps.
                   GameObject& other = fixture.Ball({-2, 0.5f, 0}, /*useGravity=*/false);
                   BodyOf(other).SetVelocity({12, 0, 0});
                 },
                 WentRight}),
    CaseName());

// Frozen axes and the gravity flag are inputs the sleeping body has not seen yet.
struct WakeByChangeCase {
  const char* name;
  int constraintsWhileAsleep;
  bool gravityWhileAsleep;
  int constraintsAfter;
  bool gravityAfter;
};

class PhysicsWakeByChangeTest : public PhysicsTest, public ::testing::WithParamInterface<WakeByChangeCase> {};

// Each row holds the ball in mid-air by one means, a frozen y axis or no gravity, until it sleeps.
// Lifting that hold must wake the ball although nothing touches or pushes it.
TEST_P(PhysicsWakeByChangeTest, AFloatingBallFallsOnceItIsFreed) {
  const WakeByChangeCase& c = GetParam();
  GameObject& ball = Ball({0, 5, 0}, c.gravityWhileAsleep);
  Body(ball).SetConstraints(c.constraintsWhileAsleep);
  Steps(kStepsToFallAsleep);
  ASSERT_TRUE(Body(ball).IsSleeping());
  ASSERT_NEAR(ball.transform().position().y, 5.0f, 1e-4f);

  Body(ball).SetConstraints(c.constraintsAfter);
  // Both settings are applied in each row, though only one of them differs from before, so the
  // other assignment must do no harm.
  Body(ball).useGravity = c.gravityAfter;
  Steps(10);
  // Ten steps of free fall are about 0.2 units, enough to get from 5 to below 4.9. A ball that
  // stayed asleep would remain at 5.
  EXPECT_LT(ball.transform().position().y, 4.9f);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsWakeByChangeTest,
                         ::testing::Values(WakeByChangeCase{"Unfrozen", kFreezePositionY, true, kConstraintNone, true},
                                           WakeByChangeCase{"GravityOn", kConstraintNone, false, kConstraintNone, true}),
                         CaseName());

// --- static colliders ---------------------------------------------------------------------

struct StaticChangeCase {
  const char* name;
  std::function<void(Transform& wall)> change;  // after the wall is in the world, far away
};

class PhysicsStaticChangeTest : public PhysicsTest, public ::testing::WithParamInterface<StaticChangeCase> {};

TEST_P(PhysicsStaticChangeTest, AWallChangedByGameCodeIsMetWhereItIsNow) {
  GameObject& wall = Box("Wall", {20, 0, 0}, {1, 4, 4});
  wall.AddComponent<ContactRecorder>(log, "wall");
  // Lets the world take in the wall at its first place, so the change that follows has to update a
  // collider already registered there.
  Steps(2);
  GetParam().change(wall.transform());
  GameObject& ball = Ball({0, 0, 0}, /*useGravity=*/false);
  Body(ball).SetVelocity({5, 0, 0});
  Steps(40);
  EXPECT_EQ(Count(log, "wall enter Ball"), 1);
  // Without a wall the ball would reach 5 x 40 x 0.02 = 4. Each change puts the near face at 2.5,
  // which stops the ball's centre around 2.
  EXPECT_LT(ball.transform().position().x, 3.0f) << "the ball went through the wall";
}

// The three changes lead to the same near face: moved to 3 minus half a unit, grown to 35 wide
// about 20, or shifted by a parent from 20 to 3.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsStaticChangeTest,
    ::testing::Values(StaticChangeCase{"Moved", [](Transform& w) { w.SetPosition({3, 0, 0}); }},
                      StaticChangeCase{"Grown", [](Transform& w) { w.SetLocalScale({35, 1, 1}); }},
                      StaticChangeCase{"ParentMoved",
                                       [](Transform& w) {
                                         Transform& holder = w.gameObject().scene().CreateObject("Holder").transform();
                                         w.SetParent(&holder);
                                         // The holder is still at the origin when the wall is
                                         // attached, so this move alone brings the wall over.
                                         // Nothing is set on the wall's own transform, and the
                                         // world has to notice the change through the parent.
                                         holder.SetPosition({-17, 0, 0});
                                       }}),
    CaseName());

}  // namespace
}  // namespace velto
