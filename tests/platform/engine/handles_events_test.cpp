#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/random.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

class Tag : public Component {};

using HandleTest = test::EngineTest;

TEST_F(HandleTest, ARefReadsEmptyAfterDestroyEvenWhenItsSlotIsReused) {
    Tag* first = GameObject::Create("first")->AddComponent<Tag>();
    Ref<Tag> ref = first;
    ObjectId oldId = first->id();
    Destroy(first->gameObject());
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    // New objects take the freed slots; the old handle must not see them.
    std::set<std::uint32_t> slots;
    for (int i = 0; i < 4; ++i) {
        Tag* t = GameObject::Create("again")->AddComponent<Tag>();
        slots.insert(t->id().slot);
        slots.insert(t->gameObject()->id().slot);
    }
    EXPECT_TRUE(slots.count(oldId.slot));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(Ref<Tag>(nullptr));
}

TEST(Event, DeliversInSubscriptionOrderAndAllowsUnsubscribingDuringDelivery) {
    Event<int> ev;
    std::vector<std::string> calls;
    EventToken second = 0;
    EventToken first = ev.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        ev.Unsubscribe(first);  // removes itself while being delivered
    });
    second = ev.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
    ev.Subscribe([&](int) { calls.push_back("third"); });
    ev.Raise(1);
    ev.Raise(2);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"first 1", "second 1", "third", "second 2", "third"}));
    EXPECT_TRUE(ev.Unsubscribe(second));
    EXPECT_FALSE(ev.Unsubscribe(second));
    EXPECT_EQ(ev.SubscriberCount(), 1u);
}

TEST(Event, RaisingWithoutSubscribersDoesNothingAndSubscriptionsUnsubscribeWhenGone) {
    Event<> ev;
    ev.Raise();
    int hits = 0;
    {
        Subscription<> sub(ev, [&] { ++hits; });
        ev.Raise();
    }
    ev.Raise();
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(ev.HasSubscribers());
}

TEST(Event, ASubscriptionMayOutliveItsEvent) {
    Subscription<int> sub;
    {
        auto owner = std::make_unique<Event<int>>();  // a service that gets replaced
        sub = Subscription<int>(*owner, [](int) {});
        EXPECT_TRUE(sub.active());
    }
    EXPECT_FALSE(sub.active());
    sub.Reset();  // nothing left to unsubscribe from (ASan checks there is no stale access)
}

TEST(RandomRanges, IntegerRangesExcludeTheUpperBoundFloatRangesIncludeIt) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(0, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 2000; ++i) {
        float f = Random::Range(1.0f, 1.5f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 1.5f);
    }
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    Random::InitState(99);
    int a = Random::Range(0, 1000000);
    Random::InitState(99);
    EXPECT_EQ(Random::Range(0, 1000000), a);  // same seed, same game
}

}  // namespace
}  // namespace ww
