#pragma once
// Dispatcher: typed events between layers. A lower layer raises an event where the thing
// happens (Trigger); whoever reacts above connects a handler for that event's type, so the
// lower layer never names its listeners. Any copyable struct is an event type.
// Rules:
//  - Trigger calls the type's handlers at once, on the caller's thread, in the order they
//    were connected, and returns when the last one has returned.
//  - A handler may connect and disconnect handlers (itself included) and trigger events
//    while it is called: a handler disconnected meanwhile is not called after that; one
//    connected meanwhile is first called by the next Trigger of its type.
//  - A Connection disconnects its handler when it is destroyed or reset, so a listener
//    that holds its connections is never called after its end. A Connection outliving its
//    dispatcher disconnects nothing and is harmless.
//  - Triggering a type nobody listens to does nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velto {

class Dispatcher;

namespace dispatch_detail {
// The handlers of one event type; shared with the connections so they can outlive it.
struct SinkBase {
  virtual ~SinkBase() = default;
  virtual void Disconnect(std::uint64_t id) = 0;
};

template <typename Event>
class Sink final : public SinkBase {
 public:
  std::uint64_t Connect(std::function<void(const Event&)> handler) {
    slots_.push_back({++lastId_, std::move(handler)});
    return lastId_;
  }
  void Disconnect(std::uint64_t id) override {
    for (auto& slot : slots_)
      if (slot.id == id) slot.handler = nullptr;
    if (depth_ == 0) Compact();
  }
  void Trigger(const Event& event) {
    const std::size_t count = slots_.size();  // handlers connected meanwhile wait for the next one
    ++depth_;
    for (std::size_t i = 0; i < count; ++i) {
      // Copied: the handler may disconnect itself, or connect others and grow the list.
      if (auto handler = slots_[i].handler) handler(event);
    }
    if (--depth_ == 0) Compact();
  }
  std::size_t size() const {
    std::size_t n = 0;
    for (const auto& slot : slots_) n += slot.handler ? 1 : 0;
    return n;
  }

 private:
  struct Slot {
    std::uint64_t id;
    std::function<void(const Event&)> handler;
  };
  void Compact() {
    std::erase_if(slots_, [](const Slot& slot) { return !slot.handler; });
  }
  std::vector<Slot> slots_;
  std::uint64_t lastId_ = 0;
  int depth_ = 0;
};
}  // namespace dispatch_detail

// Disconnects its handler when destroyed; movable, not copyable.
class Connection {
 public:
  Connection() = default;
  Connection(Connection&& other) noexcept { *this = std::move(other); }
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      Reset();
      sink_ = std::move(other.sink_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Reset(); }

  void Reset() {
    if (auto sink = sink_.lock()) sink->Disconnect(id_);
    sink_.reset();
    id_ = 0;
  }
  bool connected() const { return !sink_.expired() && id_ != 0; }

 private:
  friend class Dispatcher;
  Connection(std::weak_ptr<dispatch_detail::SinkBase> sink, std::uint64_t id) : sink_(std::move(sink)), id_(id) {}
  std::weak_ptr<dispatch_detail::SinkBase> sink_;
  std::uint64_t id_ = 0;
};

class Dispatcher {
 public:
  template <typename Event>
  [[nodiscard]] Connection Connect(std::function<void(const Event&)> handler) {
    auto sink = SinkOf<Event>();
    const std::uint64_t id = sink->Connect(std::move(handler));
    return Connection(sink, id);
  }
  template <typename Event>
  void Trigger(const Event& event) {
    const auto it = sinks_.find(typeid(Event));
    if (it == sinks_.end()) return;
    // Held for the call: a handler may connect a new type, which can move the map's entries.
    const auto sink = std::static_pointer_cast<dispatch_detail::Sink<Event>>(it->second);
    sink->Trigger(event);
  }
  // How many handlers listen to this event type now.
  template <typename Event>
  std::size_t HandlerCount() const {
    const auto it = sinks_.find(typeid(Event));
    return it == sinks_.end() ? 0 : static_cast<const dispatch_detail::Sink<Event>&>(*it->second).size();
  }

 private:
  template <typename Event>
  std::shared_ptr<dispatch_detail::Sink<Event>> SinkOf() {
    auto& slot = sinks_[typeid(Event)];
    if (!slot) slot = std::make_shared<dispatch_detail::Sink<Event>>();
    return std::static_pointer_cast<dispatch_detail::Sink<Event>>(slot);
  }
  std::unordered_map<std::type_index, std::shared_ptr<dispatch_detail::SinkBase>> sinks_;
};

}  // namespace velto
