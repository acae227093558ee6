#pragma once
// Helpers for the engine-core tests: a component that writes each hook it receives into
// a shared journal (and can run a scripted action there), and a scene fixture.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "support/HeadlessApp.h"

namespace velto::test {

// Hook calls in the order they happened, each written "label.Hook".
struct HookJournal {
  std::vector<std::string> entries;

  void Add(const std::string& label, const char* hook) { entries.push_back(label + "." + hook); }
  int CountOf(const std::string& entry) const {
    return static_cast<int>(std::count(entries.begin(), entries.end(), entry));
  }
  // The entries whose hook is one of the given ones ("Start", "Update"), in order.
  std::vector<std::string> Only(std::initializer_list<const char*> hooks) const {
    std::vector<std::string> out;
    for (const auto& e : entries)
      for (const char* h : hooks)
        if (e.ends_with(std::string(".") + h)) out.push_back(e);
    return out;
  }
  std::vector<std::string> Take() { return std::exchange(entries, {}); }
};

enum class Hook { Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, OnDisable, OnDestroy };

// Journals every hook; an optional action runs inside one chosen hook each time it fires.
class HookProbe : public Component {
 public:
  HookProbe(HookJournal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

  const std::string& label() const { return label_; }
  void On(Hook hook, std::function<void(HookProbe&)> action) {
    actionHook_ = hook;
    action_ = std::move(action);
  }

  void Awake() override { Record(Hook::Awake, "Awake"); }
  void OnEnable() override { Record(Hook::OnEnable, "OnEnable"); }
  void Start() override { Record(Hook::Start, "Start"); }
  void FixedUpdate() override { Record(Hook::FixedUpdate, "FixedUpdate"); }
  void Update() override { Record(Hook::Update, "Update"); }
  void LateUpdate() override { Record(Hook::LateUpdate, "LateUpdate"); }
  void OnDisable() override { Record(Hook::OnDisable, "OnDisable"); }
  void OnDestroy() override { Record(Hook::OnDestroy, "OnDestroy"); }

 private:
  void Record(Hook hook, const char* name) {
    journal_.Add(label_, name);
    if (action_ && hook == actionHook_) action_(*this);
  }

  HookJournal& journal_;
  std::string label_;
  Hook actionHook_ = Hook::Awake;
  std::function<void(HookProbe&)> action_;
};

// Counts once at its start and once per frame, for ever.
inline TimedRoutine CountFrames(int& ticks) {
  for (;;) {
    ++ticks;
    co_await WaitForNextFrame{};
  }
}

// A component with no behaviour of its own: a place to start routines or to find by type.
class Marker : public Component {
 public:
  explicit Marker(std::string markerLabel = "") : label(std::move(markerLabel)) {}
  std::string label;
};

// Names the cases of a parameterised test after their `name` field.
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& testInfo) const {
    return testInfo.param.name;
  }
};

// A headless application with the simulated 60 Hz clock and a hook journal.
class CoreTest : public ::testing::Test {
 protected:
  explicit CoreTest(AppConfig config = HeadlessConfig()) : harness_(std::move(config)) { log::ClearRecent(); }

  Scene& scene() { return harness_.scene(); }
  Application& app() { return harness_.app; }
  void Frames(long n) { harness_.app.RunFrames(n); }

  // A probe on a new object (an active root unless a parent is given).
  HookProbe& Probe(const std::string& label, Transform* parent = nullptr) {
    return *scene().CreateObject(label, parent).AddComponent<HookProbe>(journal, label);
  }

  HookJournal journal;

 private:
  HeadlessApp harness_;
};

}  // namespace velto::test
