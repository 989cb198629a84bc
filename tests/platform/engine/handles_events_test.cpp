#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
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

// Listens to an event for as long as it lives, and says who heard it.
class Listener : public Component {
public:
    void Listen(Event<>& event, std::vector<std::string>& heard,
                std::function<void()> also = nullptr) {
        subscription = Subscription<>(event, [this, &heard, also] {
            heard.push_back(gameObject()->name());  // reads the listener: freed memory if gone
            if (also) also();
        });
    }
    Subscription<> subscription;
};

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

TEST_F(HandleTest, AListenerDestroyedByAnEarlierListenerOfTheSameRaiseIsNotCalled) {
    Event<> event;
    std::vector<std::string> heard;
    GameObject* victim = GameObject::Create("victim");
    Ref<GameObject> victimRef = victim;
    GameObject::Create("first")->AddComponent<Listener>()->Listen(event, heard, [victimRef] {
        if (victimRef) DestroyImmediate(victimRef.get());
    });
    victim->AddComponent<Listener>()->Listen(event, heard);
    GameObject::Create("last")->AddComponent<Listener>()->Listen(event, heard);
    event.Raise();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "last"}));
    EXPECT_FALSE(victimRef);
    event.Raise();
    EXPECT_EQ(heard.size(), 4u);
}

TEST(Event, AListReplacedDuringARaiseFinishesTheRaiseAndServesTheNextOne) {
    Event<> event;
    std::vector<std::string> calls;
    event.Subscribe([&] {
        calls.push_back("replacer");
        event.Clear();
        event.Subscribe([&] { calls.push_back("newcomer"); });
    });
    event.Subscribe([&] { calls.push_back("old"); });
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"replacer", "old", "newcomer"}));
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

// A raise inside a raise is a raise of its own: it reaches whoever is
// subscribed when it starts (a newcomer of the outer delivery too) and none
// that the outer one has seen removed.
TEST(Event, ARaiseFromAHandlerDeliversToTheListAsItStandsThen) {
    Event<int> event;
    std::vector<std::string> calls;
    EventToken second = 0;
    event.Subscribe([&](int depth) {
        calls.push_back("first " + std::to_string(depth));
        if (depth == 0) {
            event.Unsubscribe(second);
            event.Subscribe([&](int d) { calls.push_back("newcomer " + std::to_string(d)); });
            event.Raise(1);
        }
    });
    second = event.Subscribe([&](int d) { calls.push_back("second " + std::to_string(d)); });
    event.Subscribe([&](int d) { calls.push_back("third " + std::to_string(d)); });
    event.Raise(0);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"first 0", "first 1", "third 1", "newcomer 1", "third 0"}));
    EXPECT_EQ(event.SubscriberCount(), 3u);
    calls.clear();
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "third 2", "newcomer 2"}));
}

// The handlers' owner may take the event with it: the raise under way ends
// without touching what is gone (ASan checks), and the counts are right
// while a delivery is under way.
TEST(Event, AnEventDestroyedByItsOwnHandlerEndsTheRaiseSafely) {
    auto event = std::make_unique<Event<>>();
    int after = 0;
    std::size_t countInside = 0;
    EventToken self = event->Subscribe([&] {
        event->Unsubscribe(self);
        countInside = event->SubscriberCount();
        event.reset();
    });
    event->Subscribe([&] { ++after; });
    event->Raise();
    EXPECT_EQ(countInside, 1u);
    EXPECT_EQ(after, 1) << "the list was taken when the raise began";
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
    EXPECT_EQ(Random::Range(0, 1000000), a);                    // same seed, same game
    EXPECT_LT(Random::Range(INT32_MIN, INT32_MAX), INT32_MAX);  // the widest span: no overflow
}

// The draws of one seed, computed by a separate implementation of the
// Mersenne Twister and of our range mappings: any toolchain must give these.
TEST(RandomRanges, ASeedGivesTheSameSequenceOnEveryToolchain) {
    std::mt19937 reference;
    reference.discard(9999);
    EXPECT_EQ(reference(), 4123659995u);  // the engine's own published check value

    Random::InitState(20240611);
    const int bounds[][2] = {{0, 10}, {-5, 5}, {0, 3}, {100, 1000}, {0, 7}};
    std::vector<int> ints;
    for (int round = 0; round < 2; ++round)
        for (const auto& b : bounds) ints.push_back(Random::Range(b[0], b[1]));
    EXPECT_EQ(ints, (std::vector<int>{4, -1, 1, 565, 2, 9, 0, 1, 326, 1}));
    const float floatBounds[][2] = {{0, 1}, {-2.5f, 2.5f}, {10, 20}};
    std::vector<float> floats;
    for (int round = 0; round < 2; ++round)
        for (const auto& b : floatBounds) floats.push_back(Random::Range(b[0], b[1]));
    EXPECT_EQ(floats,
              (std::vector<float>{0.3183915615081787f, 1.025801658630371f, 12.554189682006836f,
                                  0.10340657830238342f, 2.3834235668182373f, 19.87070083618164f}));
}

}  // namespace
}  // namespace ww
