#pragma once
// TimedRoutine: a C++20 coroutine that runs on the main thread across frames.
// Rules:
//  - Starting a routine on a component runs it at once up to its first wait; the
//    component owns it, and it stops when that component's object is deactivated or
//    destroyed, or when its starter stops it through its handle.
//  - Waits and when they resume: WaitForNextFrame after the next frame's Update;
//    WaitForPhysicsStep after the next physics step's contact callbacks; WaitForSeconds
//    after Update once scaled time has advanced N (never while the time scale is 0);
//    WaitForSecondsRealtime the same on real time; co_await of another TimedRoutine runs
//    it nested and resumes when it ends; WaitFor(handle) waits for a started routine;
//    co_await of an AsyncOperation resumes after the physics step that completes it.
//  - Every wait lasts at least until the next phase of its kind, even for zero seconds.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace velto {

class Component;
class Time;
struct RoutineRecord;

// Something that completes later, such as an asynchronous asset load.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  bool isDone() const { return done_; }
  void Complete() { done_ = true; }

 private:
  bool done_ = false;
};

class TimedRoutine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    std::coroutine_handle<> continuation;
    TimedRoutine get_return_object() { return TimedRoutine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    [[noreturn]] void unhandled_exception();
  };

  TimedRoutine() = default;
  explicit TimedRoutine(Handle h) : handle_(h) {}
  TimedRoutine(TimedRoutine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  TimedRoutine& operator=(TimedRoutine&& other) noexcept;
  TimedRoutine(const TimedRoutine&) = delete;
  TimedRoutine& operator=(const TimedRoutine&) = delete;
  ~TimedRoutine();

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }

  // Nested await: runs this routine inside the awaiting one until it ends.
  struct NestedAwaiter;
  NestedAwaiter operator co_await() &&;

 private:
  Handle handle_;
};

struct TimedRoutine::NestedAwaiter {
  TimedRoutine routine;
  bool await_ready() const noexcept { return routine.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
  void await_resume() const noexcept {}
};
inline TimedRoutine::NestedAwaiter TimedRoutine::operator co_await() && { return NestedAwaiter{std::move(*this)}; }

// A started routine, as seen by the code that started it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineRecord> record) : record_(std::move(record)) {}
  bool IsRunning() const;
  void Stop() const;
  const std::weak_ptr<RoutineRecord>& record() const { return record_; }

 private:
  std::weak_ptr<RoutineRecord> record_;
};

enum class WaitKind { None, NextFrame, PhysicsStep, ScaledSeconds, RealSeconds, Routine, Operation };

struct WaitForNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitForPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitForSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};
// The two waits below that hold a pointer have constructors on purpose: g++ 12 destroys
// a braced aggregate temporary awaited with co_await twice, which corrupts the pointer.
struct WaitFor {
  WaitFor(RoutineHandle awaited) : routine(std::move(awaited)) {}
  RoutineHandle routine;
  bool await_ready() const noexcept { return !routine.IsRunning(); }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitForOperation {
  WaitForOperation(std::shared_ptr<AsyncOperation> op) : operation(std::move(op)) {}
  std::shared_ptr<AsyncOperation> operation;
  bool await_ready() const noexcept { return !operation || operation->isDone(); }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};

struct RoutineRecord {
  TimedRoutine routine;
  Component* owner = nullptr;
  std::shared_ptr<bool> ownerLife;
  std::coroutine_handle<> leaf;
  WaitKind wait = WaitKind::None;
  double until = 0.0;
  std::uint64_t mark = 0;  // frame or physics-step count when the wait began
  std::weak_ptr<RoutineRecord> awaited;
  std::shared_ptr<AsyncOperation> operation;
  bool running = false;
  bool stopped = false;
  bool IsFinished() const { return stopped || routine.done(); }
};

// Owns every started routine of a scene and resumes them at their phase.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();

  RoutineHandle Start(Component& owner, TimedRoutine routine);
  void Stop(RoutineRecord& record);
  void StopAllOf(const Component& owner);

  // After each physics step: physics-step waits and completed operations.
  void ResumeAfterPhysicsStep();
  // After Update: frame, time and routine waits.
  void ResumeAfterUpdate();

  std::size_t RunningCount() const;
  // The routine being resumed right now (used by the wait awaiters).
  static RoutineRecord* Current();

 private:
  bool Ready(const RoutineRecord& r, bool physicsPhase) const;
  void Resume(const std::shared_ptr<RoutineRecord>& record);
  void Resume(const std::shared_ptr<RoutineRecord>& record, std::coroutine_handle<> point);
  void Compact();

  const Time& time_;
  std::vector<std::shared_ptr<RoutineRecord>> records_;
};

}  // namespace velto
