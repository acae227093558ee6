// TimedRoutine: when each wait resumes, nesting, waiting on another routine, and every
// way a routine ends early.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Assets.h"
#include "platform/Routine.h"
#include "support/CoreFixtures.h"

namespace velto::test {
namespace {

using Entries = std::vector<std::string>;

// Entries land in the journal as "routine." plus the given text, which is the form the searches
// and exact lists in these tests compare against.
void Note(HookJournal& journal, const std::string& what) { journal.Add("routine", what.c_str()); }

// Works for each kind of wait, including a whole TimedRoutine. The wait is taken by value, so it
// lives in the coroutine's own frame across the suspension. The journal reference and the text
// pointer are not kept alive by it, so both must outlast the routine; the callers pass string
// literals.
template <typename Wait>
TimedRoutine NoteAfter(HookJournal& journal, Wait wait, const char* what) {
  co_await std::move(wait);
  Note(journal, what);
}

// Adds one level of awaiting round another routine, so that a stop has to reach the inner routine
// through the outer one.
TimedRoutine Nest(TimedRoutine inner) { co_await std::move(inner); }

// Writes nothing to the journal, so in the nested case the entry just before "routine.resumed" is
// still a hook of the probe.
TimedRoutine NextFrameQuietly() { co_await WaitForNextFrame{}; }

class RoutineTest : public CoreTest {};

// ---------------------------------------------------------------- when waits resume

struct WaitCase {
  const char* name;
  // A maker instead of a finished routine: each test builds its own coroutine on its fixture's
  // journal. The lambdas in the table capture nothing, which lets them convert to this plain
  // function pointer.
  TimedRoutine (*make)(HookJournal&);
  long resumeFrame;          // frames after the start until the code after the wait runs
  const char* resumesAfter;  // the hook that comes just before it
};

class WaitTest : public CoreTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, RunsToTheFirstWaitAtOnceAndResumesInItsPhase) {
  const WaitCase& c = GetParam();
  HookProbe& probe = Probe("p");
  Frames(1);  // so that the next frame has a physics step, which a frame wait must not take
  const RoutineHandle handle = probe.StartRoutine(c.make(journal));
  EXPECT_TRUE(handle.IsRunning());
  // Checked before any further frame runs: a wait that fell straight through would already have
  // written its entry here.
  EXPECT_EQ(journal.CountOf("routine.resumed"), 0) << "the wait did not suspend";

  long frames = 0;
  // The limit of 120 frames turns a wait that never resumes into a failed comparison below instead
  // of an endless loop.
  while (journal.CountOf("routine.resumed") == 0 && frames < 120) {
    Frames(1);
    ++frames;
  }

  EXPECT_EQ(frames, c.resumeFrame);
  const auto resumed = std::find(journal.entries.begin(), journal.entries.end(), "routine.resumed");
  // The next line reads the entry before the one found, so an entry at the very front, or an empty
  // journal, has to end the test here.
  ASSERT_NE(resumed, journal.entries.begin());
  // The neighbouring entry tells the phase: a routine resumed after physics follows p.FixedUpdate,
  // one resumed after the frame's updates follows p.Update.
  EXPECT_EQ(*(resumed - 1), c.resumesAfter);
  // Nothing follows the note in NoteAfter, so the routine has ended by the time its entry is
  // visible.
  EXPECT_FALSE(handle.IsRunning());
}

// At 60 Hz the first physics step falls in frame 2, the first after the start; 0.1 s is
// six frames.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitTest,
    ::testing::Values(
        WaitCase{"NextFrame", [](HookJournal& j) { return NoteAfter(j, WaitForNextFrame{}, "resumed"); }, 1, "p.Update"},
        WaitCase{"PhysicsStep", [](HookJournal& j) { return NoteAfter(j, WaitForPhysicsStep{}, "resumed"); }, 1,
                 "p.FixedUpdate"},
        WaitCase{"ScaledSeconds", [](HookJournal& j) { return NoteAfter(j, WaitForSeconds{0.1}, "resumed"); }, 6,
                 "p.Update"},
        WaitCase{"ZeroSecondsStillWaitsAFrame",
                 [](HookJournal& j) { return NoteAfter(j, WaitForSeconds{0.0}, "resumed"); }, 1, "p.Update"},
        WaitCase{"RealSeconds", [](HookJournal& j) { return NoteAfter(j, WaitForSecondsRealtime{0.1}, "resumed"); }, 6,
                 "p.Update"},
        WaitCase{"NestedRoutine", [](HookJournal& j) { return NoteAfter(j, NextFrameQuietly(), "resumed"); }, 1,
                 "p.Update"}),
    CaseName());

// Two waits of the same length run side by side with scaled time stopped, then scaled time alone
// is released to see how much of its wait is left.
TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroWhileRealTimeWaitsRun) {
  HookProbe& probe = Probe("p");
  app().time().SetTimeScale(0.0f);
  const RoutineHandle scaled = probe.StartRoutine(NoteAfter(journal, WaitForSeconds{0.5}, "scaled"));
  probe.StartRoutine(NoteAfter(journal, WaitForSecondsRealtime{0.5}, "real"));

  // Sixty frames are one real second, twice what the real-time wait needs, while scaled time has
  // gained nothing.
  Frames(60);
  EXPECT_EQ(journal.CountOf("routine.real"), 1);
  EXPECT_EQ(journal.CountOf("routine.scaled"), 0);
  EXPECT_TRUE(scaled.IsRunning());

  app().time().SetTimeScale(1.0f);
  // At 60 Hz half a second is 30 frames. After 29 the scaled wait still lacks one, so any credit
  // for the paused second would show up here as an early resume.
  Frames(29);
  EXPECT_EQ(journal.CountOf("routine.scaled"), 0) << "the paused second counted towards the wait";
  Frames(1);
  EXPECT_EQ(journal.CountOf("routine.scaled"), 1);
}

// ---------------------------------------------------------------- nesting and waiting on others

TimedRoutine Quick(HookJournal& notes) {
  // There is no wait in this routine, so awaiting it must carry on within the same call. The
  // co_return is what makes the function a coroutine at all.
  Note(notes, "quick");
  co_return;
}

// Leaves one mark per stretch between waits, so a test can tell exactly which frame ran which
// part.
TimedRoutine TwoFrames(HookJournal& notes) {
  Note(notes, "child.begin");
  co_await WaitForNextFrame{};
  Note(notes, "child.middle");
  co_await WaitForNextFrame{};
  Note(notes, "child.end");
}

// Awaits a routine that ends at once and then one that lasts two frames, covering both ways an
// awaited routine can hand control back.
TimedRoutine Parent(HookJournal& notes) {
  Note(notes, "parent.begin");
  co_await Quick(notes);
  co_await TwoFrames(notes);
  Note(notes, "parent.end");
}

TEST_F(RoutineTest, AwaitedRoutineRunsToItsEndBeforeTheAwaiterGoesOn) {
  // A journal apart from the fixture's keeps the probe's own hook entries out, so whole lists can
  // be compared exactly.
  HookJournal notes;
  const RoutineHandle handle = Probe("p").StartRoutine(Parent(notes));
  // All three entries exist before any frame has run: starting goes through the parent and the
  // finished Quick, down to the child's first wait. Take also empties the journal, so each later
  // list holds new entries alone.
  EXPECT_EQ(notes.Take(), (Entries{"routine.parent.begin", "routine.quick", "routine.child.begin"}));
  Frames(1);
  EXPECT_EQ(notes.Take(), (Entries{"routine.child.middle"}));
  Frames(1);
  // The parent goes on in the very frame its child ends; handing back control costs no extra
  // frame.
  EXPECT_EQ(notes.Take(), (Entries{"routine.child.end", "routine.parent.end"}));
  EXPECT_FALSE(handle.IsRunning());
}

// With a count of zero the loop is skipped and the note is written at the start, without
// suspending.
TimedRoutine AfterFrames(HookJournal& notes, int frames, const char* what) {
  for (int i = 0; i < frames; ++i) co_await WaitForNextFrame{};
  Note(notes, what);
}

// Awaits the braced wait directly, the way game code writes it.
TimedRoutine AwaitHandle(HookJournal& notes, RoutineHandle awaited, const char* what) {
  co_await WaitFor{awaited};
  Note(notes, what);
}

TEST_F(RoutineTest, WaitForHandleResumesInTheFrameTheAwaitedRoutineEnds) {
  HookJournal notes;
  HookProbe& probe = Probe("p");
  const RoutineHandle worker = probe.StartRoutine(AfterFrames(notes, 3, "worker.done"));
  probe.StartRoutine(AwaitHandle(notes, worker, "waiter.resumed"));

  // The worker needs three frames, so after two neither routine may have written anything.
  Frames(2);
  EXPECT_TRUE(notes.entries.empty());
  Frames(1);
  // Both entries come from the same third frame, the worker's first: the waiter is released by the
  // worker's end, not by a check one frame later.
  EXPECT_EQ(notes.Take(), (Entries{"routine.worker.done", "routine.waiter.resumed"}));
  EXPECT_FALSE(worker.IsRunning());

  // A finished or empty handle does not hold the waiter at all.
  probe.StartRoutine(AwaitHandle(notes, worker, "late"));
  probe.StartRoutine(AwaitHandle(notes, RoutineHandle(), "empty"));
  // No frame ran between the two starts and this line, so both routines must have passed their
  // wait inside StartRoutine.
  EXPECT_EQ(notes.Take(), (Entries{"routine.late", "routine.empty"}));
}

// Hands the request out through the reference before its first suspension, so the caller can
// inspect it as soon as StartRoutine returns. The step count goes into the entry to show which
// physics step completed the load.
TimedRoutine LoadThenNote(HookJournal& journal, AssetStore& store, std::shared_ptr<AssetRequest>& request) {
  request = store.LoadAsync("Prefabs/Thing");
  co_await WaitForOperation{request};
  Note(journal, "loaded@step" + std::to_string(Application::Current().time().physicsStepCount()));
}

TEST_F(RoutineTest, WaitForOperationResumesAfterThePhysicsStepThatCompletesTheLoad) {
  // The template has no build function because it is never instantiated here; the test just
  // compares the pointer that comes back.
  const auto thing = std::make_shared<const Template>(Template{"Thing", nullptr});
  app().assets().Register("Prefabs/Thing", thing);
  HookProbe& probe = Probe("p");
  std::shared_ptr<AssetRequest> request;
  probe.StartRoutine(LoadThenNote(journal, app().assets(), request));
  ASSERT_TRUE(request);
  EXPECT_FALSE(request->isDone());

  Frames(1);  // no physics step in the first 60 Hz frame
  EXPECT_FALSE(request->isDone());
  Frames(1);
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->asset, thing);
  const auto loaded = std::find(journal.entries.begin(), journal.entries.end(), "routine.loaded@step1");
  ASSERT_NE(loaded, journal.entries.end()) << "the routine did not resume after the first step";
  // The neighbours on both sides pin the moment down: after the physics step's FixedUpdate and
  // before the same frame's Update.
  EXPECT_EQ(*(loaded - 1), "p.FixedUpdate");
  EXPECT_EQ(*(loaded + 1), "p.Update");
}

// The successor is started while this routine is still running, so the owner briefly has two. The
// counter goes up at each start, before the wait, and the reference must outlive the whole chain.
TimedRoutine RestartsItself(Component& owner, int& cycles) {
  ++cycles;
  co_await WaitForNextFrame{};
  owner.StartRoutine(RestartsItself(owner, cycles));
}

TEST_F(RoutineTest, RoutineThatStartsItsSuccessorBeforeEndingKeepsCycling) {
  HookProbe& probe = Probe("p");
  int cycles = 0;
  probe.StartRoutine(RestartsItself(probe, cycles));
  Frames(5);
  // One start from the test plus one in each of the five frames makes six. A successor that
  // resumed in the frame it was started in would push the count higher.
  EXPECT_EQ(cycles, 6);
  EXPECT_EQ(scene().routines().RunningCount(), 1u);
}

// ---------------------------------------------------------------- stopping

struct Worksite {
  // Gathers what the different ways of stopping act on, so that each can be a plain function with
  // one argument.
  Scene& scene;
  GameObject& holder;
  GameObject& worker;
  Marker& marker;
  RoutineHandle handle;
};

struct StopCase {
  const char* name;
  void (*stop)(Worksite&);
  int ticksAfterStop;  // a destroyed object still runs out the frame it was destroyed in
  bool nested;         // the counting runs inside an awaited routine
};

class StopTest : public CoreTest, public ::testing::WithParamInterface<StopCase> {};

// The routine runs on the worker, a child of the holder, so that stopping can come from its
// handle, its component, its object or the parent object.
TEST_P(StopTest, StoppedRoutineNeverRunsPastItsWait) {
  const StopCase& c = GetParam();
  GameObject& holder = scene().CreateObject("holder");
  GameObject& worker = scene().CreateObject("worker", &holder.transform());
  Marker& marker = *worker.AddComponent<Marker>();
  int ticks = 0;
  Worksite site{scene(), holder, worker, marker,
                marker.StartRoutine(c.nested ? Nest(CountFrames(ticks)) : CountFrames(ticks))};
  Frames(2);
  // One tick at the start and one for each of the two frames. This fixes the baseline before the
  // stop is tried.
  ASSERT_EQ(ticks, 3);

  c.stop(site);
  Frames(3);

  // For example, destroying the object allows one more tick, 3 + 1 = 4, and the two frames after
  // that must add none; deactivating it leaves the count at 3.
  EXPECT_EQ(ticks, 3 + c.ticksAfterStop);
  EXPECT_FALSE(site.handle.IsRunning());
  // The scene's count is checked as well as the handle, so an inner routine left behind by a
  // nested stop would be noticed.
  EXPECT_EQ(scene().routines().RunningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StopTest,
    ::testing::Values(StopCase{"DeactivateObject", [](Worksite& w) { w.worker.SetActive(false); }, 0, false},
                      StopCase{"DeactivateAncestor", [](Worksite& w) { w.holder.SetActive(false); }, 0, false},
                      StopCase{"DeactivateWhileNested", [](Worksite& w) { w.worker.SetActive(false); }, 0, true},
                      StopCase{"DestroyObject", [](Worksite& w) { w.scene.Destroy(w.worker); }, 1, false},
                      StopCase{"DestroyAncestor", [](Worksite& w) { w.scene.Destroy(w.holder); }, 1, false},
                      StopCase{"HandleStop", [](Worksite& w) { w.handle.Stop(); }, 0, false},
                      StopCase{"HandleStopWhileNested", [](Worksite& w) { w.handle.Stop(); }, 0, true},
                      StopCase{"ComponentStopRoutine", [](Worksite& w) { w.marker.StopRoutine(w.handle); }, 0, false},
                      StopCase{"StopAllRoutines", [](Worksite& w) { w.marker.StopAllRoutines(); }, 0, false}),
    CaseName());

struct SelfStopCase {
  const char* name;
  void (*act)(Component& owner, const RoutineHandle& self);
};

// The handle comes in by reference because it is still empty when the coroutine is created; a copy
// would stay empty. The first wait gives the caller time to store the real handle before act uses
// it.
TimedRoutine StopsItselfMidRun(HookJournal& notes, Component& owner, const RoutineHandle& self,
                               void (*act)(Component&, const RoutineHandle&)) {
  co_await WaitForNextFrame{};
  act(owner, self);
  // The stop was asked for while this routine was running, so it gets as far as this wait and must
  // not come back from it.
  co_await WaitForNextFrame{};
  Note(notes, "after the wait");
}

class SelfStopTest : public CoreTest, public ::testing::WithParamInterface<SelfStopCase> {};

TEST_P(SelfStopTest, RoutineThatEndsItsOwnObjectStopsSafely) {
  HookJournal notes;
  HookProbe& owner = Probe("owner");
  RoutineHandle self;
  self = owner.StartRoutine(StopsItselfMidRun(notes, owner, self, GetParam().act));

  Frames(4);

  EXPECT_TRUE(notes.entries.empty());
  EXPECT_FALSE(self.IsRunning());
  // Whether the object was destroyed or deactivated, it is disabled exactly once, even when the
  // routine had already stopped itself.
  EXPECT_EQ(journal.CountOf("owner.OnDisable"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SelfStopTest,
    ::testing::Values(
        SelfStopCase{"DeactivatesItsObject", [](Component& c, const RoutineHandle&) { c.gameObject().SetActive(false); }},
        SelfStopCase{"DestroysItsObject", [](Component& c, const RoutineHandle&) { c.scene().Destroy(c.gameObject()); }},
        SelfStopCase{"StopsItsHandleThenDeactivates",
                     [](Component& c, const RoutineHandle& self) {
                       // The deactivation that follows then meets a routine that is already
                       // stopped but still on the call stack.
                       self.Stop();
                       c.gameObject().SetActive(false);
                     }}),
    CaseName());

// ---------------------------------------------------------------- where a routine may start

struct AwakeStartCase {
  const char* name;
  bool deactivateInAwake;
  int resumes;
};

class AwakeStartTest : public CoreTest, public ::testing::WithParamInterface<AwakeStartCase> {};

TEST_P(AwakeStartTest, RoutineStartedInAwakeBelongsToTheComponent) {
  const AwakeStartCase& c = GetParam();
  RoutineHandle handle;
  // The Awake action is attached after AddComponent returns, so the test relies on Awake running
  // later during Instantiate. The lambdas refer to locals of this test and must not be called
  // after it ends.
  const Template tpl{"Starter", [&](GameObject& root) {
                       root.AddComponent<HookProbe>(journal, "p")->On(Hook::Awake, [&](HookProbe& self) {
                         handle = self.StartRoutine(NoteAfter(journal, WaitForNextFrame{}, "resumed"));
                         if (c.deactivateInAwake) self.gameObject().SetActive(false);
                       });
                     }};
  GameObject& made = scene().Instantiate(tpl);
  EXPECT_EQ(handle.IsRunning(), !c.deactivateInAwake);

  Frames(2);
  // Does no more than confirm the state in the first case; in the second it switches the object
  // back on, which must not revive the routine stopped during Awake.
  made.SetActive(true);
  Frames(2);
  EXPECT_EQ(journal.CountOf("routine.resumed"), c.resumes);
}

INSTANTIATE_TEST_SUITE_P(Cases, AwakeStartTest,
                         ::testing::Values(AwakeStartCase{"Runs", false, 1},
                                           AwakeStartCase{"StoppedWhenAwakeDeactivates", true, 0}),
                         CaseName());

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
  HookProbe& probe = Probe("sleepy");
  probe.gameObject().SetActive(false);
  // The routine object is still created and passed in, but its body must not run, not even up to
  // the first wait.
  const RoutineHandle handle = probe.StartRoutine(NoteAfter(journal, WaitForNextFrame{}, "resumed"));
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(log::Contains("'sleepy'"));
  probe.gameObject().SetActive(true);
  // Activating the object afterwards must not start the refused routine late.
  Frames(2);
  EXPECT_EQ(journal.CountOf("routine.resumed"), 0);
}

}  // namespace
}  // namespace velto::test
