// The dispatcher: handlers run in connection order and at once; the list may change while
// a trigger runs through it; a connection ends its handler when it goes, even after the
// dispatcher itself is gone.
#include "platform/Dispatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velto {
namespace {

struct Scored {
  int points = 0;
};
struct Missed {};

TEST(Dispatcher, HandlersOfATypeRunAtOnceInConnectionOrderAndOthersNot) {
  Dispatcher dispatcher;
  std::vector<std::string> calls;
  Connection first = dispatcher.Connect<Scored>([&](const Scored& e) { calls.push_back("first " + std::to_string(e.points)); });
  Connection second = dispatcher.Connect<Scored>([&](const Scored& e) { calls.push_back("second " + std::to_string(e.points)); });
  Connection other = dispatcher.Connect<Missed>([&](const Missed&) { calls.push_back("missed"); });
  dispatcher.Trigger(Scored{50});
  EXPECT_EQ(calls, (std::vector<std::string>{"first 50", "second 50"}));
  dispatcher.Trigger(Missed{});
  EXPECT_EQ(calls.back(), "missed");
}

TEST(Dispatcher, ADroppedOrResetConnectionIsNeverCalledAgain) {
  Dispatcher dispatcher;
  int calls = 0;
  {
    Connection scoped = dispatcher.Connect<Scored>([&](const Scored&) { ++calls; });
    dispatcher.Trigger(Scored{});
  }
  dispatcher.Trigger(Scored{});
  Connection reset = dispatcher.Connect<Scored>([&](const Scored&) { ++calls; });
  reset.Reset();
  dispatcher.Trigger(Scored{});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(dispatcher.HandlerCount<Scored>(), 0u);
  EXPECT_FALSE(reset.connected());
}

TEST(Dispatcher, AMovedConnectionKeepsItsHandlerOnce) {
  Dispatcher dispatcher;
  int calls = 0;
  Connection moved;
  {
    Connection original = dispatcher.Connect<Scored>([&](const Scored&) { ++calls; });
    moved = std::move(original);
  }
  dispatcher.Trigger(Scored{});
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(moved.connected());
}

// Changes made by a handler while a trigger runs: what is disconnected is skipped at once,
// what is connected waits for the next trigger, and a nested trigger sees the same rules.
TEST(Dispatcher, HandlersMayChangeTheListWhileATriggerRunsThroughIt) {
  Dispatcher dispatcher;
  std::vector<std::string> calls;
  Connection self, later, added, nested;
  self = dispatcher.Connect<Scored>([&](const Scored&) {
    calls.push_back("self");
    self.Reset();   // itself, while being called
    later.Reset();  // one not yet called in this trigger
    added = dispatcher.Connect<Scored>([&](const Scored&) { calls.push_back("added"); });
    dispatcher.Trigger(Missed{});
  });
  later = dispatcher.Connect<Scored>([&](const Scored&) { calls.push_back("later"); });
  nested = dispatcher.Connect<Missed>([&](const Missed&) { calls.push_back("nested"); });
  dispatcher.Trigger(Scored{});
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "nested"}));
  dispatcher.Trigger(Scored{});
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "nested", "added"}));
  EXPECT_EQ(dispatcher.HandlerCount<Scored>(), 1u);
}

TEST(Dispatcher, AHandlerMayDropTheLastConnectionOfItsTypeAndConnectNewTypes) {
  Dispatcher dispatcher;
  std::optional<Connection> only;
  std::vector<Connection> more;
  int calls = 0;
  only = dispatcher.Connect<Scored>([&](const Scored&) {
    ++calls;
    only.reset();
    more.push_back(dispatcher.Connect<Missed>([](const Missed&) {}));
  });
  dispatcher.Trigger(Scored{});
  dispatcher.Trigger(Scored{});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(dispatcher.HandlerCount<Missed>(), 1u);
}

TEST(Dispatcher, AConnectionOutlivingItsDispatcherIsHarmless) {
  Connection survivor;
  {
    Dispatcher dispatcher;
    survivor = dispatcher.Connect<Scored>([](const Scored&) {});
  }
  EXPECT_FALSE(survivor.connected());
  survivor.Reset();
}

TEST(Dispatcher, TriggeringATypeNobodyListensToDoesNothing) {
  Dispatcher dispatcher;
  dispatcher.Trigger(Scored{1});
  EXPECT_EQ(dispatcher.HandlerCount<Scored>(), 0u);
}

}  // namespace
}  // namespace velto
