// The pairs the world keeps between steps: Bullet's overlapping pairs and the
// trigger pairs the callbacks come from. A collider that leaves the world or is
// filed again as another kind takes its own pairs along and leaves every other
// pair as it was.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_helpers.h"

namespace ww {
namespace {

using namespace ww::test;
using PairBookkeepingTest = EngineTest;

int BulletPairs() {
    return PhysicsWorld::Get().bulletWorld().getPairCache()->getNumOverlappingPairs();
}

// Trigger boxes on one spot, each set down by code once (as waypoint areas
// are), so that every two of them pair up as a moved trigger does.
std::vector<GameObject*> StackedZones(int count) {
    std::vector<GameObject*> zones;
    for (int i = 0; i < count; ++i) {
        GameObject* zone = Place("zone " + std::to_string(i), {0, 0, 0}, 0);
        AddBox(zone, {4, 2, 4}, true);
        zone->AddComponent<ContactLog>();
        zone->transform().SetPosition({0, 0.5f, 0});
        zones.push_back(zone);
    }
    return zones;
}

TEST_F(PairBookkeepingTest, OneZoneLeavingAndComingBackTouchesNoOtherPair) {
    constexpr int kZones = 12;
    std::vector<GameObject*> zones = StackedZones(kZones);
    GameObject* visitor = Place("visitor", {0, 0.5f, 0}, 0);
    AddSphere(visitor, 0.5f);
    visitor->AddComponent<Rigidbody>()->isKinematic = true;
    auto* visitorLog = visitor->AddComponent<ContactLog>();
    Step(3);
    // Every zone with every other one and with the visitor.
    const int all = kZones * (kZones - 1) / 2 + kZones;
    ASSERT_EQ(BulletPairs(), all);
    ASSERT_EQ(visitorLog->enters.size(), std::size_t(kZones));
    for (GameObject* zone : zones)
        ASSERT_EQ(zone->GetComponent<ContactLog>()->enters.size(), std::size_t(kZones))
            << zone->name();

    GameObject* leaving = zones[5];
    leaving->SetActive(false);
    EXPECT_EQ(BulletPairs(), all - kZones) << "its pairs left with it, and only those";
    Step(3);
    EXPECT_EQ(BulletPairs(), all - kZones);
    EXPECT_TRUE(visitorLog->exits.empty()) << "a collider that leaves the world sends no exit";
    for (GameObject* zone : zones) {
        if (zone == leaving) continue;
        const ContactLog* log = zone->GetComponent<ContactLog>();
        EXPECT_EQ(log->enters.size(), std::size_t(kZones)) << zone->name();
        EXPECT_TRUE(log->exits.empty()) << zone->name();
    }

    leaving->SetActive(true);
    Step(3);
    EXPECT_EQ(BulletPairs(), all);
    ASSERT_EQ(visitorLog->enters.size(), std::size_t(kZones + 1));
    EXPECT_EQ(visitorLog->enters.back(), "zone 5");
    const ContactLog* back = leaving->GetComponent<ContactLog>();
    EXPECT_EQ(back->enters.size(), std::size_t(2 * kZones)) << "it meets everyone again";
    for (GameObject* zone : zones) {
        if (zone == leaving) continue;
        const ContactLog* log = zone->GetComponent<ContactLog>();
        ASSERT_EQ(log->enters.size(), std::size_t(kZones + 1)) << zone->name();
        EXPECT_EQ(log->enters.back(), "zone 5") << zone->name();
    }

    // Walking away ends each overlap once, on both sides.
    visitor->transform().SetPosition({50, 0.5f, 0});
    Step(3);
    EXPECT_EQ(visitorLog->exits.size(), std::size_t(kZones));
    for (GameObject* zone : zones)
        EXPECT_EQ(zone->GetComponent<ContactLog>()->exits, std::vector<std::string>{"visitor"})
            << zone->name();
}

TEST_F(PairBookkeepingTest, FilingAZoneAgainAsAnotherKindKeepsTheOthersPairs) {
    constexpr int kZones = 8;
    std::vector<GameObject*> zones = StackedZones(kZones);
    Step(3);
    const int all = kZones * (kZones - 1) / 2;
    ASSERT_EQ(BulletPairs(), all);
    // A solid zone pairs with no static or moved solid and with every trigger.
    zones[0]->GetComponent<BoxCollider>()->isTrigger = false;
    Step(3);
    EXPECT_EQ(BulletPairs(), all);
    for (int i = 1; i < kZones; ++i) {
        const ContactLog* log = zones[std::size_t(i)]->GetComponent<ContactLog>();
        EXPECT_EQ(log->enters.size(), std::size_t(kZones - 1)) << "no pair ended or began";
        EXPECT_TRUE(log->exits.empty());
    }
    // Moved apart, it leaves each of them once.
    zones[0]->transform().SetPosition({40, 0.5f, 0});
    Step(3);
    for (int i = 1; i < kZones; ++i)
        EXPECT_EQ(zones[std::size_t(i)]->GetComponent<ContactLog>()->exits,
                  std::vector<std::string>{"zone 0"});
}

TEST_F(PairBookkeepingTest, DestroyingEveryZoneEmptiesThePairCache) {
    std::vector<GameObject*> zones = StackedZones(30);
    Step(3);
    ASSERT_EQ(BulletPairs(), 30 * 29 / 2);
    for (std::size_t i = 0; i < zones.size(); ++i) {
        DestroyImmediate(zones[i]);
        const int left = int(zones.size() - i - 1);
        ASSERT_EQ(BulletPairs(), left * (left - 1) / 2) << "after " << i + 1 << " destroyed";
    }
    Step(2);
    EXPECT_EQ(BulletPairs(), 0);
}

}  // namespace
}  // namespace ww
