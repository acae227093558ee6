#pragma once
// Action: the listeners a widget calls when something happens (a click, a new value).
// Rules: listeners run in the order they were added. A listener may add or remove
// listeners (its own included) while it runs: the call in progress goes on with the list
// it started with, and the change counts from the next call. Removing by id a listener
// that is gone does nothing.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace velto::ui {

template <typename... Args>
class Action {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Listener listener) {
    const int id = nextId_++;
    entries_ = Copy();
    entries_->push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
  }
  void RemoveListener(int id) {
    auto next = Copy();
    std::erase_if(*next, [id](const Entry& e) { return e.id == id; });
    entries_ = std::move(next);
  }
  void RemoveAllListeners() { entries_.reset(); }
  int listenerCount() const { return entries_ ? static_cast<int>(entries_->size()) : 0; }

  void Invoke(Args... args) const {
    const auto snapshot = entries_;  // keeps the list alive while listeners change it
    if (!snapshot) return;
    for (const Entry& e : *snapshot) (*e.listener)(args...);
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Listener> listener;
  };
  std::shared_ptr<std::vector<Entry>> Copy() const {
    return entries_ ? std::make_shared<std::vector<Entry>>(*entries_) : std::make_shared<std::vector<Entry>>();
  }

  std::shared_ptr<std::vector<Entry>> entries_;
  int nextId_ = 1;
};

}  // namespace velto::ui
