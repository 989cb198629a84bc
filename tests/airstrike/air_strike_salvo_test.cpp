// The strike on a shipped level: the pace of the salvo in game time, rocks
// that wait while the battle is paused, the armed rocks over the strike area,
// the light and the screen flow around it, and the saved count.
#include <gtest/gtest.h>

#include <string>

#include "airstrike/air_strike_controller.h"
#include "battle/battle_stats.h"
#include "defenders/stone_projectile.h"
#include "platform/render/render.h"
#include "platform/services/key_value_store.h"
#include "platform/ui/ui_flow.h"
#include "profile/my_encriptation.h"
#include "support/level_battle_fixture.h"

namespace ww::test {
namespace {

using ASC = AirStrikeController;

// Runs one strike on a real level and measures it in game time from strikeStart. Ready() loads the
// level and grants one strike, Strike() starts it, and StepToGameTime() moves on to a moment
// counted from that start, so the order of the three matters. Ready() may be called again within a
// test to begin with a fresh level.
class AirStrikeSalvoTest : public LevelBattleTest {
protected:
    ASC* strike = nullptr;
    double strikeStart = 0;

    void Ready() {
        LoadLevel();
        // No waves are sent, so the strike runs without enemies or a battle's end getting in its
        // way.
        PlayWithoutWaves();
        strike = ASC::instance;
        ASSERT_NE(strike, nullptr);
        ASSERT_FALSE(ASC::triangules.empty()) << "the level has no strike area";
        // Set after loading, so it replaces whatever count the level's start read from the store.
        ASC::totalAirstrikes = 1;
    }
    void Strike() {
        // Noted before the call, because the first rock falls during the call itself.
        strikeStart = Time::time;
        controller->UseAirstrike();
    }
    // Steps (at `speed`, one game frame of 1/60 s each) until `gameSeconds`
    // of game time have passed since the strike started.
    void StepToGameTime(double gameSeconds, float speed) {
        while (Time::time - strikeStart < gameSeconds - 1e-6) Step(1, kFrame / speed);
    }
    std::string node() const { return controller->playingUI->currentNode(); }
};

// Sixteen rocks fall from 0 s to 15 * 0.25 = 3.75 s, and the strike's screen stays until about 5
// s. At speed 2 the same game times must hold although half the real time passes.
TEST_F(AirStrikeSalvoTest, OneRockEveryQuarterSecondOfGameTimeAndAboutFiveSecondsInAll) {
    for (float speed : {1.0f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        Ready();
        controller->SetTimeScale(speed);
        Strike();
        EXPECT_EQ(strike->rocksDropped(), 1);  // the first falls at once
        EXPECT_EQ(node(), "Airstrike");
        // Half way between two drops, rock k + 1 has fallen at k * 0.25 s.
        for (int k = 0; k < 16; ++k) {
            // Checking half way leaves 0.125 s on either side, so a frame of rounding cannot
            // change the count: k = 2 checks at 0.625 s, after the drops at 0, 0.25 and 0.5 s.
            StepToGameTime(0.25 * k + 0.125, speed);
            EXPECT_EQ(strike->rocksDropped(), k + 1) << "at " << 0.25 * k + 0.125 << " s";
        }
        // More than a second after the last drop there is no seventeenth rock, yet the screen has
        // not gone back.
        StepToGameTime(4.9, speed);
        EXPECT_EQ(strike->rocksDropped(), 16);
        EXPECT_EQ(node(), "Airstrike");
        StepToGameTime(5.05, speed);
        EXPECT_EQ(node(), "Game");
    }
}

TEST_F(AirStrikeSalvoTest, RocksWaitWhileTheBattleIsPaused) {
    Ready();
    Strike();
    StepToGameTime(0.6, 1);
    // Drops at 0, 0.25 and 0.5 s make three; the fourth is due at 0.75 s, inside the pause.
    ASSERT_EQ(strike->rocksDropped(), 3);
    controller->PauseGame();
    StepSeconds(2);
    EXPECT_EQ(strike->rocksDropped(), 3);
    controller->ContinueGame();
    Step();
    // The overdue rock falls on the first frame after the pause. The 2 s pause would have had room
    // for eight drops, but they are not made up in a burst.
    EXPECT_EQ(strike->rocksDropped(), 4);
    StepSeconds(0.25f);
    // The next quarter second counts from the held rock, so the usual spacing returns at once.
    EXPECT_EQ(strike->rocksDropped(), 5);
}

TEST_F(AirStrikeSalvoTest, EachRockIsArmedWithThirtyAndFallsFromThirtyUnitsOverTheArea) {
    Ready();
    for (int drop = 0; drop < 8; ++drop) {
        // The first rock comes from Strike() itself; for later ones the loop steps single frames
        // until the counter moves, which catches each rock on the frame of its drop.
        const int before = strike->rocksDropped();
        if (drop == 0)
            Strike();
        else
            while (strike->rocksDropped() == before) Step();
        // The rock the pool handed out last is the one highest up.
        StoneProjectile* rock = nullptr;
        for (const Ref<GameObject>& object : PoolingSystem::instance->pooled_Airstrike) {
            // The pool also holds empty slots and rocks not in use, which must not be taken for
            // the newest one.
            if (!object || !object->activeSelf()) continue;
            auto* stone = object->GetComponent<StoneProjectile>();
            if (stone &&
                (!rock || object->transform().position().y > rock->transform().position().y))
                rock = stone;
        }
        ASSERT_NE(rock, nullptr) << "rock " << drop;
        EXPECT_TRUE(rock->isActive);
        EXPECT_FLOAT_EQ(rock->damage, 30);
        const Vec3 at = rock->transform().position();
        // The tolerance leaves room for the little a rock may fall within the frame of its drop.
        EXPECT_NEAR(at.y, 30, 0.5f);
        EXPECT_TRUE(ASC::IsPointOverStrikeArea(at)) << at.x << ", " << at.z;
    }
}

TEST_F(AirStrikeSalvoTest, TheCountDropsAtOnceAndIsSavedWhenTheStrikeEnds) {
    Ready();
    ASC::totalAirstrikes = 3;
    ASC::Save();
    int shown = -1;
    // Subscribed after the count is set and saved, so the 2 seen below can come only from the
    // strike. It is declared after shown and so is destroyed before the variable its callback
    // writes to.
    Subscription<int> display(ASC::onUpgradeAirstrikes, [&shown](int n) { shown = n; });
    Strike();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(ASC::totalAirstrikes, 2);
    EXPECT_EQ(BattleStats::airstrikesUsed, 1);
    KeyValueStore& store = Services::store();
    // The store still holds the old count during the strike; only the value in memory has dropped.
    EXPECT_EQ(MyEncriptation::Decript(store.GetString(ASC::airstrikePrefs)), "3");
    StepToGameTime(5.1, 1);
    EXPECT_EQ(MyEncriptation::Decript(store.GetString(ASC::airstrikePrefs)), "2");
}

TEST_F(AirStrikeSalvoTest, TheLightTakesTheStrikeColourAndComesBack) {
    Ready();
    Light* sun = nullptr;
    for (GameObject* object : engine->allObjects())
        if (auto* light = object->GetComponent<Light>()) sun = light;
    ASSERT_NE(sun, nullptr);
    const Color before = sun->color;
    // If the two colours were equal, the checks below would pass without the light ever changing.
    ASSERT_NE(before, strike->lightColor);
    Strike();
    StepToGameTime(2.1, 1);
    EXPECT_EQ(sun->color, strike->lightColor);
    // The light returns later than the screen: the node is back by 5.05 s, the colour is checked
    // at 6.2 s.
    StepToGameTime(6.2, 1);
    EXPECT_EQ(sun->color, before);
}

TEST_F(AirStrikeSalvoTest, AStrikeWithNoneLeftDoesNothing) {
    Ready();
    ASC::totalAirstrikes = 0;
    LogCapture log;
    // Started directly instead of through UseAirstrike(), so the routine's own check of the count
    // is what stops it.
    controller->StartCoroutine(strike->AirstrikeRotine());
    Step();
    EXPECT_EQ(strike->rocksDropped(), 0);
    EXPECT_EQ(ASC::totalAirstrikes, 0);
    EXPECT_NE(node(), "Airstrike");
}

}  // namespace
}  // namespace ww::test
