/*
 * Checks how notification subscriptions end: by leaving scope, by an explicit reset, from inside a
 * handler, or after the notification itself is gone. A handle owns its subscription, so dropping
 * it stops the calls.
 */
#include "engine/services/Notification.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(Notification, DroppedSubscriptionIsNotCalledAndMayOutliveTheNotification) {
  std::vector<int> seen;
  engine::Subscription keep;
  {
    engine::Notification<int> n;
    keep = n.Subscribe([&](const int& v) { seen.push_back(v); });
    {
      engine::Subscription gone = n.Subscribe([&](const int& v) { seen.push_back(100 + v); });
      // Both handlers are alive here and log 1 and 101; the next dispatch reaches only the first
      // and logs 2.
      n.Dispatch(1);
    }
    n.Dispatch(2);
    EXPECT_EQ(n.SubscriberCount(), 1u);
  }
  keep.Reset();  // the notification is gone already: nothing to touch
  EXPECT_EQ(seen, (std::vector<int>{1, 101, 2}));
}

TEST(Notification, HandlerThatUnsubscribesALaterOneDuringDispatchStopsIt) {
  engine::Notification<> n;
  // Optional, so that the first handler can destroy the handle in the middle of a dispatch, before
  // the second handler's turn comes.
  std::optional<engine::Subscription> second;
  int firstCalls = 0, secondCalls = 0;
  engine::Subscription first = n.Subscribe([&] {
    ++firstCalls;
    second.reset();
  });
  second = n.Subscribe([&] { ++secondCalls; });
  n.Dispatch();
  n.Dispatch();
  EXPECT_EQ(firstCalls, 2);
  EXPECT_EQ(secondCalls, 0);
}

TEST(Notification, HandlerMayDropItsOwnSubscription) {
  engine::Notification<> n;
  engine::Subscription self;
  int calls = 0;
  self = n.Subscribe([&] {
    ++calls;
    self.Reset();
  });
  n.Dispatch();
  n.Dispatch();
  EXPECT_EQ(calls, 1);
}

}  // namespace
