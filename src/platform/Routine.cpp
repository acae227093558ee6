/*
 * Runs coroutines across frames by parking each in a record until its wait is met. Start runs a
 * routine to its first wait, whose awaiter stores the suspended handle and the condition in the
 * record g_current points to. In each phase the scheduler tests records with Ready, continues the
 * due ones through Resume, and lets Compact drop the finished ones. Nested routines share the
 * outermost routine's record.
 */
#include "platform/Routine.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/Component.h"
#include "platform/Time.h"

namespace velto {

namespace {
// Both are set only while Resume runs a routine, so the timed and frame waits must be awaited from
// a routine the scheduler is resuming.
RoutineRecord* g_current = nullptr;
const Time* g_time = nullptr;

void BeginWait(std::coroutine_handle<> h, WaitKind kind) {
  RoutineRecord* r = g_current;
  // With nested routines this is the innermost suspended frame, the one to continue.
  r->leaf = h;
  r->wait = kind;
  r->mark = kind == WaitKind::PhysicsStep ? g_time->physicsStepCount() : g_time->frameCount();
}
}  // namespace

void TimedRoutine::promise_type::unhandled_exception() {
  std::fputs("velto: unhandled exception inside a TimedRoutine\n", stderr);
  std::terminate();
}

// Hands control straight to the awaiting routine, or back to the caller of resume() if there is
// none. The frame stays suspended at its end, so done() can still be read until the owner destroys
// it.
std::coroutine_handle<> TimedRoutine::FinalAwaiter::await_suspend(Handle h) noexcept {
  if (auto parent = h.promise().continuation) return parent;
  return std::noop_coroutine();
}

TimedRoutine& TimedRoutine::operator=(TimedRoutine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

// Destroying an outer frame also frees a nested routine it awaits, as the awaiter holding that
// routine lives in the outer frame.
TimedRoutine::~TimedRoutine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> TimedRoutine::NestedAwaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
  // Set before the child starts, because the child may end without ever suspending.
  routine.handle().promise().continuation = parent;
  return routine.handle();
}

bool RoutineHandle::IsRunning() const {
  auto r = record_.lock();
  return r && !r->IsFinished();
}

void RoutineHandle::Stop() const {
  // The life flag is tested before the raw owner pointer is used, since the component may be gone.
  if (auto r = record_.lock(); r && r->owner && r->ownerLife && *r->ownerLife) r->owner->StopRoutine(*this);
}

void WaitForNextFrame::await_suspend(std::coroutine_handle<> h) const noexcept { BeginWait(h, WaitKind::NextFrame); }
void WaitForPhysicsStep::await_suspend(std::coroutine_handle<> h) const noexcept { BeginWait(h, WaitKind::PhysicsStep); }
void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const noexcept {
  BeginWait(h, WaitKind::ScaledSeconds);
  g_current->until = g_time->time() + seconds;
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) const noexcept {
  BeginWait(h, WaitKind::RealSeconds);
  g_current->until = g_time->realtimeSinceStartup() + seconds;
}
void WaitFor::await_suspend(std::coroutine_handle<> h) const noexcept {
  BeginWait(h, WaitKind::Routine);
  g_current->awaited = routine.record();
}
void WaitForOperation::await_suspend(std::coroutine_handle<> h) const noexcept {
  BeginWait(h, WaitKind::Operation);
  g_current->operation = operation;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& r : records_) r->routine = TimedRoutine();
}

RoutineRecord* RoutineScheduler::Current() { return g_current; }

RoutineHandle RoutineScheduler::Start(Component& owner, TimedRoutine routine) {
  auto record = std::make_shared<RoutineRecord>();
  record->owner = &owner;
  record->ownerLife = owner.Life();
  record->routine = std::move(routine);
  if (!record->routine.valid()) return {};
  // Listed before the first resume, so that StopAllOf finds the routine even during its first
  // stretch.
  records_.push_back(record);
  Resume(record, record->routine.handle());
  return RoutineHandle(record);
}

void RoutineScheduler::Stop(RoutineRecord& record) {
  if (record.stopped) return;
  record.stopped = true;
  // A routine that stops itself (or deactivates its own object) is torn down once it
  // suspends; destroying its frame under its feet would be undefined.
  if (!record.running) record.routine = TimedRoutine();
}

void RoutineScheduler::StopAllOf(const Component& owner) {
  for (auto& r : records_)
    if (r->owner == &owner) Stop(*r);
}

bool RoutineScheduler::Ready(const RoutineRecord& r, bool physicsPhase) const {
  switch (r.wait) {
    case WaitKind::PhysicsStep:
      // A wait begun at count 7 is due once the count reaches 8.
      return physicsPhase && time_.physicsStepCount() > r.mark;
    case WaitKind::Operation:
      return physicsPhase && (!r.operation || r.operation->isDone());
    case WaitKind::NextFrame:
      return !physicsPhase && time_.frameCount() > r.mark;
    case WaitKind::ScaledSeconds:
      // The small slack absorbs rounding in summed time; the frame check makes even a zero wait
      // last a frame.
      return !physicsPhase && time_.frameCount() > r.mark && time_.time() + 1e-9 >= r.until;
    case WaitKind::RealSeconds:
      return !physicsPhase && time_.frameCount() > r.mark && time_.realtimeSinceStartup() + 1e-9 >= r.until;
    case WaitKind::Routine: {
      if (physicsPhase) return false;
      auto other = r.awaited.lock();
      // An expired record counts as finished, so the waiter isn't left hanging.
      return !other || other->IsFinished();
    }
    case WaitKind::None:
      return false;
  }
  return false;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineRecord>& record) { Resume(record, record->leaf); }

void RoutineScheduler::Resume(const std::shared_ptr<RoutineRecord>& record, std::coroutine_handle<> point) {
  // Resumes can nest when a routine starts another, so the outer values are restored for the outer
  // routine's next wait.
  RoutineRecord* previous = g_current;
  const Time* previousTime = g_time;
  g_current = record.get();
  g_time = &time_;
  // Cleared before resuming, because the routine may record its next wait before resume() returns.
  record->wait = WaitKind::None;
  record->operation.reset();
  record->running = true;
  point.resume();
  record->running = false;
  g_current = previous;
  g_time = previousTime;
  // Completes a Stop that arrived while the routine was running.
  if (record->stopped) record->routine = TimedRoutine();
}

void RoutineScheduler::ResumeAfterPhysicsStep() {
  // Resumed routines may start others and grow records_, so the pass walks a copy; new ones wait
  // for a later pass.
  const auto snapshot = records_;
  for (const auto& r : snapshot)
    if (!r->IsFinished() && Ready(*r, true)) Resume(r);
  Compact();
}

void RoutineScheduler::ResumeAfterUpdate() {
  // Routines that end here may release routines waiting on them in the same pass.
  const auto snapshot = records_;
  // List order matters: a waiter placed before the routine it awaits is tested too early and
  // resumes in the next pass.
  for (const auto& r : snapshot)
    if (!r->IsFinished() && Ready(*r, false)) Resume(r);
  Compact();
}

void RoutineScheduler::Compact() {
  std::erase_if(records_, [](const auto& r) {
    if (!r->IsFinished()) return false;
    // Frees the frame now, although the caller's snapshot still holds the record.
    r->routine = TimedRoutine();
    return true;
  });
}

// Finished records can linger until Compact, so they are filtered out here.
std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(), [](const auto& r) { return !r->IsFinished(); }));
}

}  // namespace velto
