// A wall section: blows, breaking open, the life bar, and repairs in build mode.
#include <gtest/gtest.h>

#include "platform/services/toast.h"
#include "support/world_fixture.h"

namespace ww::test {
namespace {

using GC = GameController;

// Follows one wall section through damage, breaking and repair. The fixture loads a field in the
// PLAYING state, adds a section and counts onWallDestroyed. The section starts on the first Step,
// so tests set its fields before that and strike it afterwards. ReciveDamage lowers life and
// breaks the section, the static build mode events show or hide the repair panel, and
// OnPointerDown or Rapair brings it back. Tests that loop over cases add a fresh section for each
// case when its starting state matters.
class WallColliderTest : public WorldTest {
protected:
    WallSectionParts p;
    int breaks = 0;
    Subscription<> counting;

    void SetUp() override {
        WorldTest::SetUp();
        LoadField(GC::PLAYING);
        p = AddWallSection();
        counting = Subscription<>(WallCollider::onWallDestroyed, [this] { ++breaks; });
    }
    void TearDown() override {
        // The event is static and the callback captures this fixture, so it is unhooked before the
        // world goes down.
        counting.Reset();
        WorldTest::TearDown();
    }

    // A blow equal to maxLife is enough, because life of exactly 0 counts as broken. It needs a
    // started section and a state in which blows count. A failed ASSERT leaves only this helper,
    // and the calling test goes on.
    void Break() {
        ASSERT_TRUE(p.wall->ReciveDamage(p.wall->maxLife));
        ASSERT_TRUE(p.wall->isBroken());
    }
};

// Values set before the first step show what start does: life 3 is overwritten with the maximum of
// 80, and the open repair panel is closed.
TEST_F(WallColliderTest, StartsWholeWithItsObstacleBarAndPrice) {
    p.wall->maxLife = 80;
    p.wall->life = 3;
    p.lifeBar->size = {6, 0.5f};
    p.repairPanel->SetActive(true);
    Step();
    EXPECT_EQ(p.wall->life, 80);
    EXPECT_EQ(p.wall->navObstacule.get(), p.obstacle) << "the section's carving obstacle";
    EXPECT_FALSE(p.repairPanel->activeSelf());
    EXPECT_NE(p.priceLabel->text.find("60"), std::string::npos) << p.priceLabel->text;
    EXPECT_NE(p.priceLabel->text.find("coins"), std::string::npos) << p.priceLabel->text;
    p.wall->ReciveDamage(20);
    // Start recorded 6 as the full width, so 60 of 80 lives gives 4.5.
    EXPECT_FLOAT_EQ(p.lifeBar->size.x, 6 * 60.f / 80)
        << "the bar's width at start is its full width";
}

// Both BUILDING and PLAYING let blows through. In the other states ReciveDamage returns false and
// changes nothing, even for a blow of 500 that would break the section outright.
TEST_F(WallColliderTest, BlowsCountOnlyWhileTheBattleRuns) {
    struct Case {
        GC::GameState state;
        bool runs;
    };
    const Case cases[] = {{GC::PRE_PLAYING, false}, {GC::BUILDING, true},   {GC::PLAYING, true},
                          {GC::PAUSE, false},       {GC::GAME_OVER, false}, {GC::ON_MENU, false}};
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        controller->state = c.state;
        EXPECT_FALSE(p.wall->ReciveDamage(30));
        EXPECT_EQ(p.wall->life, c.runs ? 70 : 100);
        const int before = breaks;
        // The return value is true only for the blow that breaks the section, unlike the blow of
        // 30 above, which took life but returned false.
        EXPECT_EQ(p.wall->ReciveDamage(500), c.runs);
        EXPECT_EQ(breaks - before, c.runs ? 1 : 0);
        EXPECT_EQ(p.obstacle->enabled(), !c.runs);
        // Restores full life for the next row. A section left broken would ignore further blows,
        // and the rows expect to begin at 100.
        if (c.runs) p.wall->Rapair();
    }
}

TEST_F(WallColliderTest, LifeBarWidthFollowsLife) {
    Step();
    struct Case {
        float blow, life, width;
    };
    // The section is 2 wide, and so is its full bar.
    ASSERT_FLOAT_EQ(p.lifeBar->size.x, 2);
    // Width is life / 100 * 2, so 15 lives gives 0.3. The last row strikes with 0 and must leave
    // life and bar as they were.
    const Case cases[] = {{25, 75, 1.5f}, {50, 25, 0.5f}, {10, 15, 0.3f}, {0, 15, 0.3f}};
    const float height = p.lifeBar->size.y;
    ASSERT_GT(height, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blow);
        EXPECT_FALSE(p.wall->ReciveDamage(c.blow));
        EXPECT_FLOAT_EQ(p.wall->life, c.life);
        EXPECT_NEAR(p.lifeBar->size.x, c.width, 1e-5f);
        EXPECT_EQ(p.lifeBar->size.y, height) << "height unchanged";
    }
}

// Two blows of 60 against 100 lives: the first only wounds, the second breaks. All effects of
// breaking must then happen once, however many blows follow.
TEST_F(WallColliderTest, BreakingOpensTheSectionOnce) {
    Step();
    bool obstacleOffWhenRaised = false;
    int effectsWhenRaised = -1;
    // Records the state at the moment the event is raised. Listeners must already find the
    // obstacle off and the effect made, so the event has to come after both.
    Subscription<> probe(WallCollider::onWallDestroyed, [&] {
        obstacleOffWhenRaised = !p.obstacle->enabled();
        effectsWhenRaised = breakEffects.made();
    });
    EXPECT_FALSE(p.wall->ReciveDamage(60));
    EXPECT_EQ(breaks, 0);
    EXPECT_TRUE(p.wall->ReciveDamage(60));
    EXPECT_EQ(breaks, 1);
    EXPECT_TRUE(obstacleOffWhenRaised);
    EXPECT_EQ(effectsWhenRaised, 1);

    EXPECT_FALSE(p.obstacle->enabled());
    EXPECT_FALSE(p.solid->enabled());
    EXPECT_TRUE(p.trigger->enabled()) << "a broken section can still be tapped";
    EXPECT_FALSE(p.intact->activeSelf());
    EXPECT_TRUE(p.rubble->activeSelf());
    EXPECT_FALSE(p.lifeBarHolder->activeSelf());
    EXPECT_EQ(p.breakSound->playCount(), 1);
    EXPECT_TRUE(controller->isCameraShaking);
    ASSERT_TRUE(breakEffects.last());
    EXPECT_EQ(breakEffects.last()->transform().position(), p.wall->transform().position());
    // The effect stands at the scene root, so hiding or destroying the section does not take it
    // along.
    EXPECT_EQ(breakEffects.last()->transform().parent(), nullptr);
    EXPECT_TRUE(breakEffects.last()->GetComponent<ParticleSystem>()->isPlaying());

    for (float blow : {1.f, 100.f}) {
        EXPECT_FALSE(p.wall->ReciveDamage(blow));
        // Life is not clamped at 0: 100 - 60 - 60 leaves -20, and later blows neither lower it nor
        // raise the event again.
        EXPECT_EQ(p.wall->life, -20) << "a broken section takes no damage";
    }
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(breakEffects.made(), 1);
    EXPECT_EQ(p.breakSound->playCount(), 1);
}

// The panel needs three things together: a broken section, canRepair, and the build mode event.
// Breaking alone leaves it hidden, and leaving build mode hides it again.
TEST_F(WallColliderTest, RepairPanelShowsInBuildModeOnlyOverARepairableBreak) {
    struct Case {
        const char* name;
        bool broken, canRepair, shown;
    };
    const Case cases[] = {{"broken", true, true, true},
                          {"broken, not repairable", true, false, false},
                          {"whole", false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the fixture's section in p. That first one stays whole in the field, so its own
        // panel plays no part.
        p = AddWallSection();
        p.wall->canRepair = c.canRepair;
        Step();
        if (c.broken) Break();
        EXPECT_FALSE(p.repairPanel->activeSelf());
        GC::onGoToBuildMode.Raise();
        EXPECT_EQ(p.repairPanel->activeSelf(), c.shown);
        GC::onExitBuildMode.Raise();
        EXPECT_FALSE(p.repairPanel->activeSelf());
        // The build mode events are static and reach every listening section, so each case removes
        // its own before the next raise.
        DestroyImmediate(p.wall->gameObject());
    }
}

// A disabled section misses the event altogether. Once enabled it answers the next raise, still
// broken and still repairable.
TEST_F(WallColliderTest, DisabledSectionIgnoresBuildMode) {
    Step();
    Break();
    p.wall->SetEnabled(false);
    GC::onGoToBuildMode.Raise();
    EXPECT_FALSE(p.repairPanel->activeSelf());
    p.wall->SetEnabled(true);
    GC::onGoToBuildMode.Raise();
    EXPECT_TRUE(p.repairPanel->activeSelf());
}

// A tap repairs only when the panel is showing and the purse covers the price. Exactly kRepairCost
// is enough and leaves 0 coins; one coin less, or a hidden panel with 500 coins, changes neither
// purse nor wall.
TEST_F(WallColliderTest, TapOnTheShownPanelPaysAndRepairs) {
    struct Case {
        const char* name;
        bool inBuildMode;
        int coins;
        bool repaired;
    };
    const Case cases[] = {{"affordable", true, kRepairCost, true},
                          {"one coin short", true, kRepairCost - 1, false},
                          {"panel hidden", false, 500, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p = AddWallSection();
        // The effect counter is shared by all the cases, so only the difference is compared. The
        // repair sound belongs to the new section and starts from 0.
        const int repairEffectsBefore = repairEffects.made();
        Step();
        Break();
        if (c.inBuildMode) GC::onGoToBuildMode.Raise();
        GameCurrency::totalCoins = c.coins;
        p.wall->OnPointerDown();
        EXPECT_EQ(GameCurrency::totalCoins, c.repaired ? c.coins - kRepairCost : c.coins);
        EXPECT_EQ(p.wall->isBroken(), !c.repaired);
        EXPECT_EQ(p.obstacle->enabled(), c.repaired);
        EXPECT_EQ(p.solid->enabled(), c.repaired);
        EXPECT_TRUE(p.trigger->enabled()) << "the trigger stays on";
        EXPECT_EQ(p.intact->activeSelf(), c.repaired);
        EXPECT_EQ(p.rubble->activeSelf(), !c.repaired);
        EXPECT_EQ(p.lifeBarHolder->activeSelf(), c.repaired);
        EXPECT_EQ(repairEffects.made() - repairEffectsBefore, c.repaired ? 1 : 0);
        EXPECT_EQ(p.repairSound->playCount(), c.repaired ? 1 : 0);
        if (c.repaired) {
            EXPECT_EQ(p.wall->life, p.wall->maxLife);
            EXPECT_FLOAT_EQ(p.lifeBar->size.x, kBarWidth);
            EXPECT_FALSE(p.repairPanel->activeSelf());
            EXPECT_EQ(repairEffects.last()->transform().position(), p.wall->transform().position());
        } else {
            // After a refused tap the panel keeps its state: open in build mode, hidden outside
            // it.
            EXPECT_EQ(p.repairPanel->activeSelf(), c.inBuildMode);
        }
        GC::onExitBuildMode.Raise();
        DestroyImmediate(p.wall->gameObject());
    }
}

TEST_F(WallColliderTest, UnaffordableRepairOnlyShowsTheWalletsToast) {
    // The service takes ownership of the recorder; the returned reference is kept to read its
    // count after the tap.
    auto& toast = Services::Install(std::make_unique<RecordingToast>());
    Step();
    StepSeconds(1.5f);  // the wallet keeps quiet in a scene's first second
    Break();
    GC::onGoToBuildMode.Raise();
    GameCurrency::totalCoins = kRepairCost - 1;
    p.wall->OnPointerDown();
    EXPECT_EQ(toast.shownCount(), 1);
    EXPECT_TRUE(p.wall->isBroken());
    EXPECT_EQ(GameCurrency::totalCoins, kRepairCost - 1);
    EXPECT_TRUE(p.repairPanel->activeSelf()) << "the offer stays";
}

// Repair must restore life and clear the broken state fully, or the second blow of maxLife would
// be ignored and breaks would stay at 1.
TEST_F(WallColliderTest, RepairedSectionCanBreakAgain) {
    Step();
    Break();
    p.wall->Rapair();
    EXPECT_FALSE(p.wall->isBroken());
    Break();
    EXPECT_EQ(breaks, 2);
    EXPECT_FALSE(p.obstacle->enabled());
}

// Calls Rapair directly, without the panel, to show that the method itself honours canRepair and
// makes no repair effect when it declines.
TEST_F(WallColliderTest, UnrepairableSectionStaysBroken) {
    p.wall->canRepair = false;
    Step();
    Break();
    p.wall->Rapair();
    EXPECT_TRUE(p.wall->isBroken());
    EXPECT_FALSE(p.obstacle->enabled());
    EXPECT_EQ(repairEffects.made(), 0);
}

}  // namespace
}  // namespace ww::test
