/*
 * Drives objects along keyframed timelines and fires actions at set moments. Play selects a state
 * and poses it at time 0; each Update then advances the clock, applies the tracks and runs the
 * events the clock has passed. The clock itself is never wrapped: Apply folds it into one loop for
 * sampling, while RunEvents needs the full value to tell which loops were crossed.
 */
#include "platform/Animator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace velto {

// Takes the last key as the latest, so keys must be in time order; events may stand in any order
// here. An event at 1.5 after a last key at 1.0 stretches each loop to 1.5 seconds.
float Animator::State::Length() const {
  float length = 0;
  for (const auto& track : tracks)
    if (!track.keys.empty()) length = std::max(length, track.keys.back().time);
  for (const auto& event : events) length = std::max(length, event.time);
  return length;
}

// std::hash promises equal results only within one run of the program, so an id must not be stored
// or sent elsewhere.
int Animator::StringToHash(const std::string& name) { return static_cast<int>(std::hash<std::string>{}(name)); }

float Animator::GetFloat(int id) const {
  auto it = floats_.find(id);
  return it == floats_.end() ? 0.0f : it->second;
}

const Animator::State* Animator::Find(const std::string& name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// An unknown name is still remembered as the current state, but nothing is posed and Update does
// nothing while no state has that name.
void Animator::Play(const std::string& stateName) {
  current_ = stateName;
  time_ = 0;
  if (const State* s = Find(current_)) Apply(*s);
}

void Animator::OnEnable() { Play(defaultState); }

void Animator::Update() {
  if (current_.empty() && !defaultState.empty()) Play(defaultState);  // states given after enabling
  const State* s = Find(current_);
  if (!s) return;
  // A parameter that was never set reads as 0, which freezes the state until SetFloat gives it a
  // value.
  const float rate = s->speedParameter.empty() ? 1.0f : GetFloat(s->speedParameter) * s->speedScale;
  const float from = time_;
  time_ += (unscaledTime ? scene().time().unscaledDeltaTime() : scene().time().deltaTime()) * rate;
  // Posing comes before the events, so an action sees the objects where this frame puts them.
  Apply(*s);
  RunEvents(*s, from, time_);
}

// Events whose moment lies in [from, to) of the state's clock, in time order per loop.
void Animator::RunEvents(const State& state, float from, float to) {
  // A stopped or backward clock runs no events.
  if (state.events.empty() || to <= from) return;
  const float length = state.Length();
  const bool loops = state.loop && length > 0;
  const long firstLoop = loops ? static_cast<long>(std::floor(from / length)) : 0;
  // With a length of 1 and a step from 0.75 to 1.5, loops 0 and 1 are visited. An event at 0.25 is
  // skipped in loop 0 and runs in loop 1, at 1.25. One falling exactly on the end of the step
  // waits for the next frame, so it does not run twice.
  const long lastLoop = loops ? static_cast<long>(std::floor(to / length)) : 0;
  // A copy, because an action may call Play and overwrite current_.
  const std::string playing = current_;
  for (long loop = firstLoop; loop <= lastLoop; ++loop) {
    const float base = loops ? static_cast<float>(loop) * length : 0.0f;
    for (const Event& event : state.events) {
      const float at = base + event.time;
      if (at < from || at >= to || !event.action) continue;
      event.action();
      if (current_ != playing || !IsActiveAndEnabled()) return;
    }
  }
}

namespace {
// Walks the path one child name at a time, reading the names in place: this runs for
// every track of every playing animator each frame.
Transform* Resolve(Transform& root, std::string_view path) {
  // An empty path yields the root itself, a name that is not found yields null, and among children
  // of the same name the first wins.
  Transform* t = &root;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    Transform* next = nullptr;
    for (int i = 0; i < t->childCount() && !next; ++i)
      if (t->GetChild(i).gameObject().name == part) next = &t->GetChild(i);
    if (!next) return nullptr;
    t = next;
  }
  return t;
}

Vec3 Sample(const std::vector<Animator::Key>& keys, float time) {
  if (time <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (time <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      const float t = span > 0 ? (time - keys[i - 1].time) / span : 1.0f;
      return glm::mix(keys[i - 1].value, keys[i].value, t);
    }
  }
  return keys.back().value;
}

void SetAlpha(GameObject& target, float alpha) {
  // With a CanvasGroup present, the graphic's own colour is left untouched.
  if (auto* group = target.GetComponent<ui::CanvasGroup>())
    group->alpha = alpha;
  else if (auto* graphic = target.GetComponent<ui::Graphic>())
    graphic->color.a = alpha;
}

void ApplyUI(Animator::Property property, GameObject& target, const Vec3& v) {
  if (property == Animator::Property::Alpha) return SetAlpha(target, v.x);
  if (property == Animator::Property::FillAmount) {
    if (auto* image = target.GetComponent<ui::Image>()) image->SetFillAmount(v.x);
    return;
  }
  auto* rect = target.GetComponent<ui::RectTransform>();
  if (!rect) return;
  if (property == Animator::Property::AnchoredPosition) rect->SetAnchoredPosition(Vec2(v));
  if (property == Animator::Property::SizeDelta) rect->SetSizeDelta(Vec2(v));
}
}  // namespace

void Animator::Apply(const State& state) {
  const float length = state.Length();
  // A looping state of length 2 at clock 5 is sampled at 1. The length test avoids fmod by zero,
  // which would give NaN; a non-looping state runs past its end and Sample holds the last key.
  const float t = state.loop && length > 0 ? std::fmod(time_, length) : time_;
  for (const auto& track : state.tracks) {
    if (track.keys.empty()) continue;
    Transform* target = Resolve(transform(), track.path);
    if (!target) continue;
    const Vec3 v = Sample(track.keys, t);
    switch (track.property) {
      case Property::LocalPosition: target->SetLocalPosition(v); break;
      case Property::LocalEulerAngles: target->SetLocalEulerAngles(v); break;
      case Property::LocalScale: target->SetLocalScale(v); break;
      default: ApplyUI(track.property, target->gameObject(), v); break;
    }
  }
}

}  // namespace velto
