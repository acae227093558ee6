// Creation, activation, destruction and lookup rules of scene objects, and the frame
// clock that drives their per-frame and per-step hooks.
#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "support/CoreFixtures.h"

namespace velto::test {
namespace {

using Entries = std::vector<std::string>;

class LifecycleTest : public CoreTest {};

// ---------------------------------------------------------------- creation

TEST_F(LifecycleTest, InstantiateWakesTheWholeHierarchyAfterTheBuilderAndBeforeReturning) {
  GameObject& parent = scene().CreateObject("parent");
  // The starting entry makes the emptiness check below fail if the builder never ran, since only
  // the builder overwrites it with the empty journal.
  Entries seenByBuilder{"not run"};
  const Template tpl{"Thing", [&](GameObject& root) {
                       root.AddComponent<HookProbe>(journal, "root");
                       GameObject& child = scene().CreateObject("child", &root.transform());
                       child.AddComponent<HookProbe>(journal, "childA");
                       child.AddComponent<HookProbe>(journal, "childB");
                       scene().CreateObject("grandchild", &child.transform()).AddComponent<HookProbe>(journal, "grand");
                       seenByBuilder = journal.entries;
                     }};

  GameObject& made = scene().Instantiate(tpl, &parent.transform());

  EXPECT_TRUE(seenByBuilder.empty()) << "a hook ran while the builder was still building";
  // Waking goes depth first, parent before child, and components of one object go in the order
  // they were added. Each component gets Awake and OnEnable as a pair before the next one wakes,
  // so childA is already enabled when childB's Awake runs.
  EXPECT_EQ(journal.entries, (Entries{"root.Awake", "root.OnEnable", "childA.Awake", "childA.OnEnable", "childB.Awake",
                                      "childB.OnEnable", "grand.Awake", "grand.OnEnable"}));
  EXPECT_EQ(&made.transform().parent()->gameObject(), &parent);
  EXPECT_EQ(made.name, "Thing");
}

TEST_F(LifecycleTest, ObjectsABuilderMakesOutsideItsHierarchyWakeAtOnce) {
  Entries seenByBuilder;
  const Template inner{"Inner", [&](GameObject& root) { root.AddComponent<HookProbe>(journal, "nested"); }};
  // The builder makes three kinds of object: one with no parent, one from a nested template under
  // the root, and one that starts under the root and is then taken out.
  const Template outer{"Outer", [&](GameObject& root) {
                         // A manager made on first use, the way a singleton lookup would.
                         scene().CreateObject("manager").AddComponent<HookProbe>(journal, "manager");
                         // The nested Instantiate returns with its object still asleep, because
                         // the outer hierarchy is still being built. Its hooks appear only in the
                         // final journal, after the outer builder is done.
                         scene().Instantiate(inner, &root.transform());
                         GameObject& stray = scene().CreateObject("stray", &root.transform());
                         stray.AddComponent<HookProbe>(journal, "stray");
                         // Detaching takes stray out of the hierarchy under construction, so it
                         // wakes inside this call. The snapshot on the next statement already
                         // holds its Awake and OnEnable.
                         stray.transform().SetParent(nullptr);
                         seenByBuilder = journal.entries;
                       }};

  scene().Instantiate(outer);

  EXPECT_EQ(seenByBuilder, (Entries{"manager.Awake", "manager.OnEnable", "stray.Awake", "stray.OnEnable"}));
  EXPECT_EQ(journal.entries, (Entries{"manager.Awake", "manager.OnEnable", "stray.Awake", "stray.OnEnable",
                                      "nested.Awake", "nested.OnEnable"}));
}

struct SleepingCase {
  const char* name;
  bool parentInactive;    // the template is instantiated under an inactive parent
  bool childInactive;     // the builder switches its child off
};

class SleepingObjectTest : public CoreTest, public ::testing::WithParamInterface<SleepingCase> {};

// Each row keeps the child asleep in one way: under a switched-off parent while its own flag stays
// on, or switched off itself by the builder. Either way no hook may run until the object that was
// off is turned on.
TEST_P(SleepingObjectTest, ComponentIsWokenOnlyAtItsFirstActivation) {
  const SleepingCase& c = GetParam();
  GameObject& parent = scene().CreateObject("parent");
  parent.SetActive(!c.parentInactive);
  GameObject* child = nullptr;
  const Template tpl{"Thing", [&](GameObject& root) {
                       child = &scene().CreateObject("child", &root.transform());
                       child->AddComponent<HookProbe>(journal, "child");
                       child->SetActive(!c.childInactive);
                     }};
  scene().Instantiate(tpl, &parent.transform());
  Frames(2);
  EXPECT_TRUE(journal.entries.empty());

  // Picks the object that was switched off. In the InactiveParent row that is the parent, so the
  // child wakes through its ancestor and not through a call on itself.
  GameObject& sleeper = c.parentInactive ? parent : *child;
  sleeper.SetActive(true);
  // Take returns the entries so far and empties the journal, so the comparison after the next two
  // switches sees only what those switches caused.
  EXPECT_EQ(journal.Take(), (Entries{"child.Awake", "child.OnEnable"}));

  sleeper.SetActive(false);
  sleeper.SetActive(true);
  EXPECT_EQ(journal.entries, (Entries{"child.OnDisable", "child.OnEnable"})) << "Awake ran a second time";
}

INSTANTIATE_TEST_SUITE_P(Sleepers, SleepingObjectTest,
                         ::testing::Values(SleepingCase{"InactiveParent", true, false},
                                           SleepingCase{"InactiveChild", false, true}),
                         CaseName());

// ---------------------------------------------------------------- Start

TEST_F(LifecycleTest, StartRunsOnceJustBeforeTheFirstUpdate) {
  Probe("p");
  Frames(4);
  // Only keeps the entries of the named hooks in their order, which drops Awake and OnEnable here.
  // The first entry left must be Start, so Start also comes before a FixedUpdate of the same
  // frame.
  const Entries calls = journal.Only({"Start", "FixedUpdate", "Update", "LateUpdate"});
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "p.Start");
  EXPECT_EQ(journal.CountOf("p.Start"), 1);
  EXPECT_EQ(journal.CountOf("p.Update"), 4);
  EXPECT_GT(journal.CountOf("p.FixedUpdate"), 0);
}

TEST_F(LifecycleTest, ComponentMadeDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  HookProbe& spawner = Probe("spawner");
  bool spawned = false;
  spawner.On(Hook::Update, [&](HookProbe&) {
    // std::exchange returns the old flag and sets it, so the probe is made in the first Update
    // only. Without it a new "late" would be added each frame and the counts below would be off.
    if (!std::exchange(spawned, true)) Probe("late");
  });
  Frames(1);
  // The three entries are the spawner's own Start, Update and LateUpdate. The late probe has been
  // enabled at once, as the next check shows, but gets no Start or per-frame hook until the
  // following frame.
  EXPECT_EQ(journal.Only({"Start", "Update", "LateUpdate"}).size(), 3u) << "the late probe ran in its first frame";
  EXPECT_EQ(journal.CountOf("late.OnEnable"), 1);
  journal.Take();

  Frames(1);
  const Entries late = journal.Only({"Start", "FixedUpdate", "Update", "LateUpdate"});
  const auto first = std::find_if(late.begin(), late.end(), [](const std::string& e) { return e.starts_with("late."); });
  ASSERT_NE(first, late.end());
  EXPECT_EQ(*first, "late.Start");
  EXPECT_EQ(journal.CountOf("late.Update"), 1);
}

struct SwitchOffCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*turn)(HookProbe& probe, bool on);
};

class StartWhileOffTest : public CoreTest, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(StartWhileOffTest, ComponentOffAtItsFirstFrameStartsWhenTurnedOn) {
  HookProbe& probe = Probe("p");
  GetParam().turn(probe, false);
  Frames(3);
  EXPECT_EQ(journal.CountOf("p.Start"), 0);
  EXPECT_EQ(journal.CountOf("p.Update"), 0);

  GetParam().turn(probe, true);
  Frames(1);
  const Entries calls = journal.Only({"Start", "Update"});
  // The journal has not been cleared since the probe was made, so this also proves that the three
  // frames spent off left no Start or Update behind.
  EXPECT_EQ(calls, (Entries{"p.Start", "p.Update"}));
}

INSTANTIATE_TEST_SUITE_P(
    Switches, StartWhileOffTest,
    ::testing::Values(SwitchOffCase{"ObjectInactive", [](HookProbe& p, bool on) { p.gameObject().SetActive(on); }},
                      SwitchOffCase{"ComponentDisabled", [](HookProbe& p, bool on) { p.SetEnabled(on); }}),
    CaseName());

// Switches during an Update pass: "a" acts in its Update on "b" (after it in the list) and
// on "c" (before it). The journal of the frame of the change and of the next one is kept.
struct PassChangeCase {
  const char* name;
  // Runs inside a's Update, when c has already been updated in this pass and b has not.
  void (*act)(HookProbe& b, HookProbe& c);
  Entries duringFrame;
  Entries nextFrame;
};

class PassChangeTest : public CoreTest, public ::testing::WithParamInterface<PassChangeCase> {};

TEST_P(PassChangeTest, ComponentsSwitchedDuringAPassRunAsTheListStoodWhenItBegan) {
  // The order of creation is the order of the update list: c, then a, then b. The expected
  // journals depend on it, so these three lines cannot be swapped.
  HookProbe& c = Probe("c");
  HookProbe& a = Probe("a");
  HookProbe& b = Probe("b");
  // One frame runs first so that the probes have started and the pass under test is an ordinary
  // one.
  Frames(1);
  bool acted = false;
  a.On(Hook::Update, [&](HookProbe&) {
    if (!std::exchange(acted, true)) GetParam().act(b, c);
  });
  journal.Take();
  Frames(1);
  EXPECT_EQ(journal.Only({"Update"}), GetParam().duringFrame);
  journal.Take();
  Frames(1);
  EXPECT_EQ(journal.Only({"Update"}), GetParam().nextFrame);
}

// The pass follows the list as it stood at its beginning but leaves out a component that is off
// when its turn comes. Turning b off therefore silences it in the same frame, while turning it off
// and on again changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Switches, PassChangeTest,
    ::testing::Values(
        PassChangeCase{"LaterOneTurnedOff", [](HookProbe& b, HookProbe&) { b.SetEnabled(false); },
                       {"c.Update", "a.Update"}, {"c.Update", "a.Update"}},
        PassChangeCase{"LaterOneTurnedOffAndOn",
                       [](HookProbe& b, HookProbe&) {
                         b.SetEnabled(false);
                         b.SetEnabled(true);
                       },
                       {"c.Update", "a.Update", "b.Update"}, {"c.Update", "a.Update", "b.Update"}},
        PassChangeCase{"EarlierOneTurnedOffAndOnMovesLast",
                       [](HookProbe&, HookProbe& c) {
                         // Switching c off and on registers it again at the end of the list. It
                         // has already run in this pass and must not run twice, so the new place
                         // shows only in the next frame: a, b, c.
                         c.gameObject().SetActive(false);
                         c.gameObject().SetActive(true);
                       },
                       {"c.Update", "a.Update", "b.Update"}, {"a.Update", "b.Update", "c.Update"}},
        PassChangeCase{"LaterOneDeactivatedThenDestroyed",
                       [](HookProbe& b, HookProbe&) {
                         // Both calls happen while b is still ahead in the running pass. The pass
                         // has to step over b without calling it, and the next frame has to run
                         // without it.
                         b.gameObject().SetActive(false);
                         b.scene().Destroy(b.gameObject());
                       },
                       {"c.Update", "a.Update"}, {"c.Update", "a.Update"}}),
    CaseName());

// ---------------------------------------------------------------- activation

TEST_F(LifecycleTest, DeactivatingDisablesTheSubtreeAndStopsItsRoutines) {
  GameObject& root = Probe("root").gameObject();
  HookProbe& child = Probe("child", &root.transform());
  Probe("grand", &child.transform());
  // Switched off on its own, so it must stay out of both journals below: it has nothing to disable
  // when the root goes off, and its own flag keeps it off when the root comes back.
  Probe("sleeper", &root.transform()).gameObject().SetActive(false);
  int ticks = 0;
  const RoutineHandle routine = child.StartRoutine(CountFrames(ticks));
  Frames(2);
  ASSERT_TRUE(routine.IsRunning());
  journal.Take();

  root.SetActive(false);
  EXPECT_EQ(journal.Take(), (Entries{"root.OnDisable", "child.OnDisable", "grand.OnDisable"}));
  EXPECT_FALSE(routine.IsRunning());
  EXPECT_FALSE(child.gameObject().activeInHierarchy());
  // Only the effective state changes through an ancestor. The child keeps its own flag, which is
  // why turning the root on again is enough to enable it.
  EXPECT_TRUE(child.gameObject().activeSelf());
  // Kept to show at the end that re-enabling the object did not resume the routine; the count must
  // still be the same two frames after the root is back.
  const int ticksWhenStopped = ticks;
  Frames(3);
  EXPECT_TRUE(journal.Only({"FixedUpdate", "Update", "LateUpdate"}).empty());

  root.SetActive(true);
  EXPECT_EQ(journal.Take(), (Entries{"root.OnEnable", "child.OnEnable", "grand.OnEnable"}));
  Frames(2);
  EXPECT_EQ(ticks, ticksWhenStopped) << "a stopped routine came back with its object";
  EXPECT_EQ(journal.CountOf("sleeper.Awake"), 0);
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDeactivates) {
  GameObject& closed = scene().CreateObject("closed");
  closed.SetActive(false);
  HookProbe& probe = Probe("p");
  journal.Take();

  // Moving under an inactive parent has the same effect as switching the object off, and moving
  // out to the root level turns it on again, without a SetActive on the probe itself.
  probe.transform().SetParent(&closed.transform());
  EXPECT_EQ(journal.Take(), (Entries{"p.OnDisable"}));
  probe.transform().SetParent(nullptr);
  EXPECT_EQ(journal.Take(), (Entries{"p.OnEnable"}));
}

// ---------------------------------------------------------------- destruction

struct DestroyCase {
  const char* name;
  bool destroyChildFirst;
  // When this is false the child is not destroyed by name and destroyChildFirst has no effect; the
  // child then goes only because its parent goes.
  bool destroyChildToo;
};

class DestroyTest : public CoreTest, public ::testing::WithParamInterface<DestroyCase> {};

// Asks for the destruction during Update, looks at the objects from a LateUpdate in the same
// frame, and checks after the frame that refs to objects, components and transforms all read
// empty. The rows vary whether the child is destroyed too, and in which order, because a second
// request must not produce a second OnDestroy.
TEST_P(DestroyTest, DestroyIsDeferredToTheEndOfTheFrameThenEveryRefReadsEmpty) {
  HookProbe& doomedProbe = Probe("doomed");
  GameObject& doomed = doomedProbe.gameObject();
  HookProbe& childProbe = Probe("child", &doomed.transform());
  const Ref<GameObject> object(&doomed), child(&childProbe.gameObject());
  const Ref<HookProbe> component(&doomedProbe), childComponent(&childProbe);
  const Ref<Transform> place(&doomed.transform()), childPlace(&childProbe.transform());
  HookProbe& killer = Probe("killer");
  HookProbe& witness = Probe("witness");
  const int rootsBefore = scene().rootCount();

  killer.On(Hook::Update, [&](HookProbe&) {
    const DestroyCase& c = GetParam();
    if (c.destroyChildToo && c.destroyChildFirst && child) scene().Destroy(*child);
    // The killer's Update runs again in the second frame, when the targets are gone. Testing the
    // Ref before dereferencing it makes that second run do nothing.
    if (object) scene().Destroy(*object);
    if (c.destroyChildToo && !c.destroyChildFirst && child) scene().Destroy(*child);
  });
  bool answeredDuringFrame = false;
  witness.On(Hook::LateUpdate, [&](HookProbe&) {
    // Runs after the killer's Update, so the request has been made, yet the refs still resolve,
    // the name can be read and the child can be found. That is the meaning of a deferred
    // destruction: the target stays usable until the frame ends.
    answeredDuringFrame = object && object->name == "doomed" && object->IsDestroyPending() && component &&
                          childComponent && scene().FindObject("child") != nullptr;
  });
  EXPECT_TRUE(object && component && child && childComponent && place && childPlace)
      << "a Ref to a live target reads empty";

  Frames(1);

  EXPECT_TRUE(answeredDuringFrame);
  EXPECT_EQ(journal.CountOf("doomed.LateUpdate"), 1) << "a doomed object stays in its frame until the end";
  const Entries ends = journal.Only({"OnDisable", "OnDestroy"});
  for (const char* label : {"doomed", "child"}) {
    const std::string disable = std::string(label) + ".OnDisable", destroy = std::string(label) + ".OnDestroy";
    EXPECT_EQ(journal.CountOf(disable), 1) << label;
    EXPECT_EQ(journal.CountOf(destroy), 1) << label;
    // Compares positions in the filtered journal, so each label must be disabled before it is
    // destroyed. No order between parent and child is demanded.
    EXPECT_LT(std::find(ends.begin(), ends.end(), disable), std::find(ends.begin(), ends.end(), destroy)) << label;
  }
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
  EXPECT_FALSE(child);
  EXPECT_FALSE(childComponent);
  EXPECT_FALSE(place) << "a transform outlived its object";
  EXPECT_FALSE(childPlace);
  EXPECT_EQ(scene().FindObject("doomed", true), nullptr);
  // The doomed object was one root and its child was never a root, so the number of roots drops by
  // one in each row.
  EXPECT_EQ(scene().rootCount(), rootsBefore - 1);
  EXPECT_TRUE(Ref<HookProbe>(&killer)) << "a bystander was destroyed";

  Frames(1);
  // The single Update is the one from the first frame, which ran before the killer acted because
  // doomed was created first. A count of 2 would mean the object was still updated after its end.
  EXPECT_EQ(journal.CountOf("doomed.Update"), 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, DestroyTest,
                         ::testing::Values(DestroyCase{"ParentOnly", false, false},
                                           DestroyCase{"ChildThenParent", true, true},
                                           DestroyCase{"ParentThenChild", false, true}),
                         CaseName());

TEST_F(LifecycleTest, DestroyingAnInactiveObjectCallsOnDestroyOnlyOnWokenComponents) {
  GameObject& shelf = Probe("woken").gameObject();
  shelf.SetActive(false);
  const Template tpl{"Sleeping", [&](GameObject& root) { root.AddComponent<HookProbe>(journal, "neverWoken"); }};
  // Instantiated under an inactive parent, so its component never gets Awake, and without Awake it
  // must get no OnDestroy either.
  GameObject& sleeping = scene().Instantiate(tpl, &shelf.transform());
  const Ref<GameObject> sleepingRef(&sleeping);
  journal.Take();

  scene().Destroy(shelf);
  Frames(1);
  // There is no OnDisable entry, because the shelf was already disabled before the journal was
  // emptied.
  EXPECT_EQ(journal.entries, (Entries{"woken.OnDestroy"}));
  EXPECT_FALSE(sleepingRef);
}

// ---------------------------------------------------------------- lookups

struct LookupCase {
  const char* name;
  bool includeInactive;
  Entries order;  // Marker labels in the order lookups must see them
};

class LookupTest : public CoreTest, public ::testing::WithParamInterface<LookupCase> {
 protected:
  // r (no marker) { x (inactive) { x1 }, y { y1 }, z }, s (inactive), t
  void SetUp() override {
    // r has no marker, so a lookup has to pass through it to reach the markers below. It also
    // means the first active marker is y and not the root's own.
    GameObject& r = scene().CreateObject("r");
    GameObject& x = Mark("x", &r.transform());
    Mark("x1", &x.transform());
    GameObject& y = Mark("y", &r.transform());
    Mark("y1", &y.transform());
    Mark("z", &r.transform());
    Mark("s", nullptr).SetActive(false);
    Mark("t", nullptr);
    // Comes last so that x1 keeps its own active flag and is hidden only through x, whereas s is
    // hidden by its own flag.
    x.SetActive(false);
  }
  GameObject& Mark(const std::string& label, Transform* parent) {
    GameObject& go = scene().CreateObject(label, parent);
    go.AddComponent<Marker>(label);
    return go;
  }
};

TEST_P(LookupTest, FindFirstAndCountWalkDepthFirstInSiblingOrder) {
  const LookupCase& c = GetParam();
  Entries seen;
  // Joins the per-root results in root order. That list is the reference for FindFirst, which must
  // return its first entry, and for Count, which must return its length.
  for (int i = 0; i < scene().rootCount(); ++i)
    for (Marker* m : scene().GetRoot(i).GetComponentsInChildren<Marker>(c.includeInactive)) seen.push_back(m->label);

  EXPECT_EQ(seen, c.order);
  ASSERT_NE(scene().FindFirst<Marker>(c.includeInactive), nullptr);
  EXPECT_EQ(scene().FindFirst<Marker>(c.includeInactive)->label, c.order.front());
  EXPECT_EQ(scene().Count<Marker>(c.includeInactive), static_cast<int>(c.order.size()));
}

INSTANTIATE_TEST_SUITE_P(Visibility, LookupTest,
                         ::testing::Values(LookupCase{"ActiveOnly", false, {"y", "y1", "z", "t"}},
                                           LookupCase{"IncludingInactive", true, {"x", "x1", "y", "y1", "z", "s", "t"}}),
                         CaseName());

// A plain TEST_F on a parameterised fixture gets no parameter, so neither this body nor SetUp may
// call GetParam.
TEST_F(LookupTest, LookupStartingUnderAnInactiveAncestorFindsNothingUnlessAsked) {
  // The flag is needed because x1 is inactive through its parent; without it the search would
  // return null and the dereference would be invalid.
  GameObject& x1 = *scene().FindObject("x1", true);
  EXPECT_EQ(x1.GetComponentInChildren<Marker>(), nullptr);
  EXPECT_TRUE(x1.GetComponentsInChildren<Marker>().empty());
  ASSERT_NE(x1.GetComponentInChildren<Marker>(true), nullptr);
  // The one result is x1's own marker: the lookup includes the object it starts from.
  EXPECT_EQ(x1.GetComponentsInChildren<Marker>(true).size(), 1u);
}

// Chosen so that it cannot be mistaken for the ordinary negative index -5, which has to go through
// SetSiblingIndex to test the clamping.
constexpr int kAsLast = std::numeric_limits<int>::min();  // SetAsLastSibling instead of an index

struct SiblingCase {
  const char* name;
  const char* moved;
  int index;
  Entries order;
};

class SiblingOrderTest : public CoreTest, public ::testing::WithParamInterface<SiblingCase> {};

TEST_P(SiblingOrderTest, MovingAChildReordersChildrenAndLookups) {
  const SiblingCase& c = GetParam();
  GameObject& parent = scene().CreateObject("parent");
  for (const char* name : {"a", "b", "c", "d"}) scene().CreateObject(name, &parent.transform()).AddComponent<Marker>(name);
  Transform& moved = scene().FindObject(c.moved)->transform();

  if (c.index == kAsLast)
    moved.SetAsLastSibling();
  else
    moved.SetSiblingIndex(c.index);

  Entries children, found;
  for (int i = 0; i < parent.transform().childCount(); ++i) children.push_back(parent.transform().GetChild(i).gameObject().name);
  for (Marker* m : parent.GetComponentsInChildren<Marker>()) found.push_back(m->label);
  EXPECT_EQ(children, c.order);
  EXPECT_EQ(found, c.order);
  // Derived from the expected order, so the rows need no second number. For "b" moved to 9 the
  // order ends in b, and the index reported must be 3, not 9.
  const auto expectedIndex = std::find(c.order.begin(), c.order.end(), c.moved) - c.order.begin();
  EXPECT_EQ(moved.GetSiblingIndex(), expectedIndex);
}

// The index is the place in the finished list, not in the list before the move: a moved to 2 lands
// between c and d. Out-of-range values are clamped to the ends.
INSTANTIATE_TEST_SUITE_P(Moves, SiblingOrderTest,
                         ::testing::Values(SiblingCase{"FirstToMiddle", "a", 2, {"b", "c", "a", "d"}},
                                           SiblingCase{"LastToFirst", "d", 0, {"d", "a", "b", "c"}},
                                           SiblingCase{"SameIndex", "b", 1, {"a", "b", "c", "d"}},
                                           SiblingCase{"PastTheEndClamps", "b", 9, {"a", "c", "d", "b"}},
                                           SiblingCase{"NegativeClamps", "c", -5, {"c", "a", "b", "d"}},
                                           SiblingCase{"AsLast", "a", kAsLast, {"b", "c", "d", "a"}}),
                         CaseName());

// ---------------------------------------------------------------- frame time

struct FrameTimeCase {
  const char* name;
  float timeScale;
  double frameSeconds;
  long frames;
  int physicsSteps;
  float updateDelta;  // scaled deltaTime seen in Update
};

// Samples the delta time each hook sees.
class TimeSampler : public Component {
 public:
  std::vector<float> fixedDeltas, updateDeltas;
  // Both hooks read the same deltaTime(), which gives the fixed step inside FixedUpdate and the
  // scaled frame time inside Update.
  void FixedUpdate() override { fixedDeltas.push_back(scene().time().deltaTime()); }
  void Update() override { updateDeltas.push_back(scene().time().deltaTime()); }
};

class FrameTimeTest : public ::testing::TestWithParam<FrameTimeCase> {};

TEST_P(FrameTimeTest, PhysicsStepsFollowScaledTimeWithCatchUpCapped) {
  const FrameTimeCase& c = GetParam();
  AppConfig config = HeadlessConfig();
  // The length of a frame is simulated, so the number of steps does not depend on how fast the
  // machine runs the test.
  config.simulatedFrameSeconds = c.frameSeconds;
  HeadlessApp harness(config);
  Application& app = harness.app;
  app.time().SetTimeScale(c.timeScale);
  auto& sampler = *harness.scene().CreateObject("sampler").AddComponent<TimeSampler>();

  app.RunFrames(c.frames);

  EXPECT_EQ(static_cast<int>(sampler.fixedDeltas.size()), c.physicsSteps);
  EXPECT_EQ(app.time().physicsStepCount(), static_cast<std::uint64_t>(c.physicsSteps));
  for (float dt : sampler.fixedDeltas) EXPECT_FLOAT_EQ(dt, 0.02f);
  ASSERT_EQ(static_cast<long>(sampler.updateDeltas.size()), c.frames);
  for (float dt : sampler.updateDeltas) EXPECT_FLOAT_EQ(dt, c.updateDelta);
  // Real time is neither scaled nor capped. Three frames of one second give 3.0 here, while the
  // game time checked next gives only 3 x 0.333 = 0.999.
  EXPECT_NEAR(app.time().realtimeSinceStartup(), c.frameSeconds * static_cast<double>(c.frames), 1e-9);
  EXPECT_NEAR(app.time().time(), c.updateDelta * static_cast<double>(c.frames), 1e-5);
}

// Steps are the scaled, capped time divided by 0.02. One second gives 50 and half speed 25. A
// one-second frame is capped at 0.333, which holds 16 whole steps. Three of them make 0.999 and 49
// steps, not 3 x 16 = 48, because the unused remainder is carried into the next frame.
INSTANTIATE_TEST_SUITE_P(Clocks, FrameTimeTest,
                         ::testing::Values(FrameTimeCase{"OneSecondAt60Hz", 1.0f, 1.0 / 60.0, 60, 50, 1.0f / 60.0f},
                                           FrameTimeCase{"HalfSpeed", 0.5f, 1.0 / 60.0, 60, 25, 0.5f / 60.0f},
                                           FrameTimeCase{"Paused", 0.0f, 1.0 / 60.0, 60, 0, 0.0f},
                                           FrameTimeCase{"LongFrameIsCapped", 1.0f, 1.0, 1, 16, 0.333f},
                                           FrameTimeCase{"LongFramesKeepCapping", 1.0f, 1.0, 3, 49, 0.333f}),
                         CaseName());

}  // namespace
}  // namespace velto::test
