// The spawner: wave sizes and spacing from the tuning values, and the wave
// routine played on the first level's battle scene (banner, enemies, the
// fast-wave button, the end-of-wave bonus and the victory), on game and
// real time.
#include "waves/spawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "battle/game_controller.h"
#include "economy/game_currency.h"
#include "levels/level_info.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/services/remote_config.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"
#include "scenes/battle_scene.h"
#include "scenes/level_catalog.h"
#include "scenes/level_data.h"
#include "support/battle_fixture.h"
#include "units/enemy.h"

namespace ww::test {
namespace {

using Tuning = RemoteConfigDownloader;

// The built-in defaults of the values the spawner reads.
void UseDefaultWaveTuning() {
    // These are static values that single tests overwrite, so each fixture calls this in SetUp to
    // keep one test's tuning from reaching the next. The expected tables below hold only for these
    // numbers.
    Tuning::EnemiesPerWavePowFactor = 1.75f;
    Tuning::EnemiesPerWaveSumFactor = 2;
    Tuning::EnemiesPerWaveLevelDivFactor = 30;
    Tuning::BaseTimeBetweenSpawnTime = 4;
    Tuning::fastWaveMaxCoins = 50;
}

// ---- wave sizes

class WaveSizes : public EngineTest {
protected:
    void SetUp() override { UseDefaultWaveTuning(); }

    // Waves count from zero here, as in GetWaveTotalEnemies, so the first entry is the wave the
    // player sees as Wave 1.
    static std::vector<int> Sizes(int level, int waves = 10) {
        std::vector<int> sizes;
        for (int wave = 0; wave < waves; ++wave)
            sizes.push_back(Spawner::GetWaveTotalEnemies(wave, level));
        return sizes;
    }
};

// Each size is the wave index to the power 1.75 with the fraction dropped, plus the sum factor 2.
// Wave 3 gives 3^1.75 = 6.84, so 6 + 2 = 8; wave 9 gives 46.77, so 48. Rounding to nearest would
// break this table.
const std::vector<int> kLowLevelWaves{2, 3, 5, 8, 13, 18, 25, 32, 40, 48};

TEST_F(WaveSizes, TheExponentStepsUpEveryThirtyLevels) {
    struct Case {
        int level;
        std::vector<int> sizes;
    };
    // The level adds its whole-number quotient by 30 to the exponent: 29 / 30 adds 0 and 30 / 30
    // adds 1. At level 30 the exponent is 2.75, so wave 2 has 2^2.75 = 6.73, cut to 6, plus 2 = 8
    // enemies.
    const Case cases[] = {
        {1, kLowLevelWaves},
        {29, kLowLevelWaves},
        {30, {2, 3, 8, 22, 47, 85, 140, 212, 306, 422}},
    };
    for (const Case& c : cases) EXPECT_EQ(Sizes(c.level), c.sizes) << "level " << c.level;
    EXPECT_EQ(std::accumulate(kLowLevelWaves.begin(), kLowLevelWaves.end(), 0), 194);
}

TEST_F(WaveSizes, TheLevelRecordCountsItsEnemiesWithTheSameRule) {
    LevelInfoData data;
    data.levelNumber = 1;
    data.totalWaves = 10;
    // 194 is the sum of the ten low-level sizes checked above. The record must agree with the
    // spawner's own rule, or its total would differ from the number of enemies that come out.
    EXPECT_EQ(LevelInfo(data).GetTotalEnemies(), 194);
    data.totalWaves = 3;
    EXPECT_EQ(LevelInfo(data).GetTotalEnemies(), 2 + 3 + 5);
}

TEST_F(WaveSizes, ADivisorOfZeroKeepsTheBaseExponentOnEveryLevel) {
    // With no divisor the level term drops out altogether, so even level 1000 keeps the exponent
    // 1.75 and the low-level sizes.
    Tuning::EnemiesPerWaveLevelDivFactor = 0;
    for (int level : {1, 30, 90, 1000}) EXPECT_EQ(Sizes(level), kLowLevelWaves) << level;
}

TEST_F(WaveSizes, WaveZeroHasOneMoreEnemyOnlyWhenTheExponentIsZero) {
    struct Case {
        float powFactor;
        int level;
        int waveZero;
    };
    // Wave zero shows whether the exponent is exactly zero, since 0 to a positive power is 0 but
    // 0^0 counts as 1. The sum factor 2 is added in each case, giving 2 or 3.
    const Case cases[] = {
        {1.75f, 1, 2},  // 0^1.75 = 0
        {0, 1, 3},      // 0^0 = 1
        {0, 30, 2},     // the level term makes the exponent 1
        {-1, 30, 3},    // -1 + 1 = 0
    };
    for (const Case& c : cases) {
        Tuning::EnemiesPerWavePowFactor = c.powFactor;
        EXPECT_EQ(Spawner::GetWaveTotalEnemies(0, c.level), c.waveZero)
            << "pow factor " << c.powFactor << ", level " << c.level;
    }
    Tuning::EnemiesPerWavePowFactor = 0;
    EXPECT_EQ(Sizes(1), std::vector<int>(10, 3)) << "every wave is 1 + the sum factor";
}

TEST_F(WaveSizes, WavesTooLargeForAnIntSaturateInsteadOfOverflowing) {
    // Level 3000 raises the exponent to 101.75: 9^101.75 is far past INT_MAX.
    EXPECT_EQ(Spawner::GetWaveTotalEnemies(9, 3000), INT_MAX);
    // 1 to any power stays 1, so the huge exponent alone does not saturate the result: 1 + 2 = 3.
    // The limit applies to the computed size, not to the level.
    EXPECT_EQ(Spawner::GetWaveTotalEnemies(1, 3000), 3);
    EXPECT_EQ(Spawner::GetWaveTotalEnemies(-1, 1), 2) << "no real power: only the sum factor";
}

// ---- spacing

class SpawnIntervals : public EngineTest {
protected:
    void SetUp() override { UseDefaultWaveTuning(); }
};

TEST_F(SpawnIntervals, ShrinkOverTheWavesAndByASecondPerHundredLevels) {
    struct Case {
        int level;
        float waits[10];
    };
    // The table fits 4 x (1.1 - wave / 10) minus the whole hundreds of the level. Level 99
    // therefore matches level 1, while level 100 loses a full second. At level 100 wave 9 would
    // come to 0.8 - 1 = -0.2 s and is raised to the 0.01 s floor.
    const Case cases[] = {
        {1, {4.4f, 4.0f, 3.6f, 3.2f, 2.8f, 2.4f, 2.0f, 1.6f, 1.2f, 0.8f}},
        {99, {4.4f, 4.0f, 3.6f, 3.2f, 2.8f, 2.4f, 2.0f, 1.6f, 1.2f, 0.8f}},
        {100, {3.4f, 3.0f, 2.6f, 2.2f, 1.8f, 1.4f, 1.0f, 0.6f, 0.2f, 0.01f}},
        {250, {2.4f, 2.0f, 1.6f, 1.2f, 0.8f, 0.4f, 0.01f, 0.01f, 0.01f, 0.01f}},
    };
    for (const Case& c : cases)
        for (int wave = 0; wave < 10; ++wave)
            EXPECT_NEAR(Spawner::TimeBetweenSpawn(wave, 10, c.level), c.waits[wave], 1e-5f)
                << "level " << c.level << ", wave " << wave;
}

TEST_F(SpawnIntervals, StayWithinAHundredthAndEightSeconds) {
    // A base of 20 asks for 20 x 1.1 = 22 s on the first wave and is cut to the ceiling of 8. A
    // base of 0 lands on the floor instead, so the wait stays above zero.
    Tuning::BaseTimeBetweenSpawnTime = 20;
    EXPECT_FLOAT_EQ(Spawner::TimeBetweenSpawn(0, 10, 1), 8);  // 22 s asked
    Tuning::BaseTimeBetweenSpawnTime = 0;
    EXPECT_FLOAT_EQ(Spawner::TimeBetweenSpawn(0, 10, 1), 0.01f);
    EXPECT_FLOAT_EQ(Spawner::TimeBetweenSpawn(0, 0, 1), 8) << "a level without waves";
}

// ---- the wave routine on Level 1

class SpawnerBattle : public BattleTest {
protected:
    // Pointers into the loaded scene, which the fixture does not own. They are null until
    // LoadLevel1 fills them, so a test has to call it or Play before using them.
    Spawner* spawner = nullptr;
    UIView* banner = nullptr;
    Text* counter = nullptr;
    Text* bannerText = nullptr;
    UIView* fastWave = nullptr;
    Button* fastWaveButton = nullptr;
    Image* fastWaveBar = nullptr;
    Text* earnedCoins = nullptr;
    Image* enemyIcon = nullptr;

    // One frame of slack either way: a wait ends on the frame it runs out.
    static constexpr float kSlack = 2 * kFrame;

    void SetUp() override {
        BattleTest::SetUp();
        // A fixed seed makes the random draws repeat from run to run. The test of shortened waits
        // relies on this, because it expects at least one short wait among seven draws.
        Random::InitState(11);
        // Never answers: the tuning values stay as the test sets them.
        Services::Install(std::make_unique<FakeRemoteConfig>());
        UseDefaultWaveTuning();
        // This only registers the builder under its name; LoadLevel1 then loads the scene by that
        // same name.
        engine->scenes().Register("Level 1", [] { BuildBattleScene(1); });
    }

    // Level 1 as the game builds it, through its first frame; `waves`
    // replaces the record's wave count (on a copy of the record).
    void LoadLevel1(int waves = -1) {
        LoadBattleScene("Level 1");
        controller = GameController::instance;
        ASSERT_NE(controller, nullptr);
        // Zero is a real wave count that some tests ask for, so only a negative value means that
        // the record stays as it is.
        if (waves >= 0) {
            // The controller gets its own copy first, so the new wave count does not change the
            // record that others may share. The swap comes after the scene's first frame but
            // before the battle starts, in time for the wave routine to use it.
            controller->level = std::make_shared<LevelInfo>(*controller->level);
            controller->level->totalWaves = waves;
        }
        lives = VillageLifesController::instance;
        flow = controller->playingUI.get();
        spawner = Spawner::instance;
        ASSERT_NE(spawner, nullptr);
        banner = UI::Find<UIView>("Wave banner");
        counter = UI::Find<Text>("Wave counter");
        bannerText = UI::Find<Text>("Wave text");
        fastWave = UI::Find<UIView>("Fast wave");
        fastWaveButton = UI::Find<Button>("Fast wave button");
        // The bar is the Image on the button's own object. A missing button leaves it null, so the
        // check below covers the button as well.
        fastWaveBar = fastWaveButton ? fastWaveButton->GetComponent<Image>() : nullptr;
        earnedCoins = UI::Find<Text>("Earned coins text");
        enemyIcon = UI::Find<Image>("Enemy icon");
        ASSERT_TRUE(banner && counter && bannerText && fastWave && fastWaveBar && earnedCoins &&
                    enemyIcon);
    }

    // Returns with the battle just started and no frame stepped since the click, so a StepUntil
    // right after it measures from the start of the first wait.
    void Play(int waves = -1) {
        LoadLevel1(waves);
        ASSERT_TRUE(UI::Click("Start battle"));
        ASSERT_EQ(controller->state, GameController::PLAYING);
    }

    // Steps one frame at a time until `done` holds; the real seconds it took,
    // or -1 when `limit` seconds went by first.
    float StepUntil(const std::function<bool()>& done, float limit = 30) {
        // The condition is tested before the first step, so the result is 0 if it already holds.
        // That is why callers demand a result above 0: it rules out both a timeout and a condition
        // that was true too early. Each step adds one frame of real time whatever the game speed.
        float elapsed = 0;
        while (!done()) {
            if (elapsed > limit) return -1;
            Step();
            elapsed += kFrame;
        }
        return elapsed;
    }

    int Spawned() const { return int(controller->enemiesAI.size()); }
    bool BannerUp() const { return banner->isVisible(); }
    bool FastWaveUp() const { return fastWave->isVisible(); }
    bool Won() const { return flow->currentNode() == "You won"; }
    void ClearTheWave() {
        // The loop walks a copy of the list, so it stays valid even if a death changes enemiesAI
        // on the way.
        for (Enemy* enemy : std::vector<Enemy*>(controller->enemiesAI)) enemy->Die(false);
    }
    // Runs to the fast-wave panel of the first wave (two enemies out).
    void EmitTheFirstWave() {
        // Two is the size of wave 0 at level 1, 0 + 2. The panel comes up only after the last
        // enemy's wait, so both enemies are out by then.
        ASSERT_GT(StepUntil([this] { return FastWaveUp(); }), 0);
        ASSERT_EQ(Spawned(), 2);
    }
};

TEST_F(SpawnerBattle, TheSceneHandsTheSpawnerItsPointsAndItsWidgets) {
    LoadLevel1();
    // The map is read again from its file, independently of the scene, so the points are compared
    // with their source rather than with themselves.
    DataResult<LevelMap> map = LoadLevelMap(FindLevelMapPath(1, nullptr));
    ASSERT_TRUE(map.ok()) << map.error;
    ASSERT_EQ(spawner->spawnPoints.size(), map.value->spawnPoints.size());
    for (std::size_t i = 0; i < spawner->spawnPoints.size(); ++i) {
        const Vec3 at = spawner->spawnPoints[i]->transform().position();
        EXPECT_LT(glm::distance(at, map.value->spawnPoints[i].position), 1e-4f) << i;
    }
    EXPECT_TRUE(spawner->heroSpawnPoint == spawner->spawnPoints.front());
    EXPECT_TRUE(static_cast<bool>(spawner->heroPrefeb));
    EXPECT_TRUE(spawner->waveText == bannerText);
    EXPECT_TRUE(controller->waveView == banner);
    EXPECT_TRUE(bannerText->transform().IsChildOf(&banner->transform()));
    EXPECT_TRUE(spawner->waveUItext == counter);
    EXPECT_TRUE(spawner->enemyIcon == enemyIcon);
    EXPECT_TRUE(spawner->fastWaveView == fastWave);
    EXPECT_TRUE(spawner->fastWaveButtonBackground == fastWaveBar);
    EXPECT_TRUE(spawner->earnedCoinsText == earnedCoins);
    EXPECT_TRUE(fastWaveBar->transform().IsChildOf(&fastWave->transform()));
    // The text sits in a holder object, and it is the holder that gets switched on and off. Tests
    // of the bonus therefore look at the parent or at activeInHierarchy, not at the text's own
    // flag.
    EXPECT_TRUE(earnedCoins->transform().parent()->IsChildOf(&fastWave->transform()));
}

TEST_F(SpawnerBattle, TheCounterShowsADashBeforeTheBattleAndTheWaveOfAllWavesInIt) {
    LoadLevel1();
    EXPECT_EQ(counter->text, "-");
    EXPECT_FALSE(BannerUp());
    EXPECT_FALSE(FastWaveUp());
    EXPECT_FALSE(earnedCoins->transform().parent()->gameObject()->activeSelf());
    // CurrentWave reads 1 before the battle and 0 once the first banner is up, so it is a
    // zero-based index only while waves are running. The counter on screen adds one to it.
    EXPECT_EQ(Spawner::CurrentWave(), 1);
    StepSeconds(5);
    EXPECT_EQ(counter->text, "-") << "the battle has not started";

    ASSERT_TRUE(UI::Click("Start battle"));
    const float untilBanner = StepUntil([this] { return BannerUp(); });
    EXPECT_NEAR(untilBanner, Spawner::kFirstWaveDelay, kSlack);
    EXPECT_EQ(counter->text, " 1 / 10");
    EXPECT_EQ(bannerText->text, "Wave 1");
    EXPECT_EQ(Spawner::CurrentWave(), 0);
    EXPECT_EQ(Spawned(), 0) << "no enemy while the banner is up";
}

TEST_F(SpawnerBattle, EnemiesComeOutAtTheSpawnPointsTurnedAndUnderTheSpawner) {
    Play();
    ASSERT_GT(StepUntil([this] { return Spawned() == 1; }), 0);
    const Enemy* enemy = controller->enemiesAI.front();
    EXPECT_EQ(enemy->transform().parent(), &spawner->transform());
    // Which spawn point is used does not matter here, so the enemy is measured against all of them
    // and the closest one counts.
    float nearest = 1e9f;
    for (const Ref<GameObject>& point : spawner->spawnPoints)
        nearest = std::min(
            nearest, glm::distance(enemy->transform().position(), point->transform().position()));
    EXPECT_LT(nearest, 0.5f) << "on a spawn point";
    const Vec3 facing = enemy->transform().rotation() * kForward;
    EXPECT_NEAR(facing.x, -1, 1e-4f) << "-90 degrees about the vertical: facing -x";
    EXPECT_NEAR(facing.z, 0, 1e-4f);
}

TEST_F(SpawnerBattle, AnEnemyDeathBlinksTheIconRedForFourTenthsOfASecond) {
    Play();
    ASSERT_GT(StepUntil([this] { return Spawned() == 1; }), 0);
    EXPECT_EQ(enemyIcon->color, Color::white());
    controller->enemiesAI.front()->Die(false);
    EXPECT_EQ(enemyIcon->color, Color::red());
    // The pair of steps stops kSlack before the end of the blink and then kSlack after it, which
    // fixes its length without depending on the exact frame.
    StepSeconds(Spawner::kBlinkSeconds - kSlack);
    EXPECT_EQ(enemyIcon->color, Color::red());
    StepSeconds(2 * kSlack);
    EXPECT_EQ(enemyIcon->color, Color::white());
}

// The real seconds of each stage of the first wave at a game speed.
struct SpeedCase {
    int speedButtonPresses;  // from normal speed: 1 makes it 2.0x
    float speed;
};

// GoogleTest finds this overload by the parameter's type, so it must stay in the same namespace as
// SpeedCase. Failures then show the speed as 2x instead of raw bytes.
void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << c.speed << "x";
}

// Adds a parameter to the battle fixture, which TEST_P needs. The cases come from the INSTANTIATE
// line below.
class SpawnerSpeeds : public SpawnerBattle, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpawnerSpeeds, TheGameSpeedScalesTheSpawnWaitsButNotTheBannerNorTheBar) {
    Play();
    for (int i = 0; i < GetParam().speedButtonPresses; ++i) ASSERT_TRUE(UI::Click("Speed"));
    ASSERT_FLOAT_EQ(Time::timeScale, GetParam().speed);
    // StepUntil returns real seconds, so a stage on game time is divided by the speed and a stage
    // on real time is not. At 2x a spawn wait of 4.4 s is expected after 2.2 s, while the banner
    // keeps its full length.
    EXPECT_NEAR(StepUntil([this] { return BannerUp(); }),
                Spawner::kFirstWaveDelay / GetParam().speed, kSlack)
        << "the first wait is game time";
    EXPECT_NEAR(StepUntil([this] { return Spawned() == 1; }), Spawner::kBannerSeconds, kSlack)
        << "the banner is real time";
    EXPECT_FALSE(BannerUp());
    const float wait = Spawner::TimeBetweenSpawn(0, 10, 1);  // 4.4 s of game time
    // The wave has two enemies and so two equal waits: one before the second enemy and one before
    // the panel. Each StepUntil starts where the one before it stopped, so the order of these
    // lines matters.
    EXPECT_NEAR(StepUntil([this] { return Spawned() == 2; }), wait / GetParam().speed, kSlack);
    EXPECT_NEAR(StepUntil([this] { return FastWaveUp(); }), wait / GetParam().speed, kSlack)
        << "the last enemy's wait ends the wave too";
    EXPECT_FLOAT_EQ(fastWaveBar->fillAmount(), 1);
    StepSeconds(Spawner::kFastWaveSeconds / 2);
    EXPECT_NEAR(fastWaveBar->fillAmount(), 0.5f, 0.01f) << "the bar is real time";
    EXPECT_NEAR(StepUntil([this] { return fastWaveBar->fillAmount() == 0; }),
                Spawner::kFastWaveSeconds / 2, kSlack);
    StepSeconds(1);
    EXPECT_FALSE(FastWaveUp()) << "an empty bar hides its panel";
    EXPECT_EQ(counter->text, " 1 / 10") << "the wave goes on while enemies live";
}

INSTANTIATE_TEST_SUITE_P(NormalAndFast, SpawnerSpeeds,
                         ::testing::Values(SpeedCase{0, 1.0f}, SpeedCase{1, 2.0f}));

TEST_F(SpawnerBattle, CallingTheNextWaveAtHalfTheBarPaysHalfTheBonusThenTheWaveBonus) {
    Play();
    EmitTheFirstWave();
    const int before = GameCurrency::totalCoins;
    // Setting the bar by hand avoids waiting for it to drain. The payout is read from the fill at
    // the moment of the click: 0.5 x 50 = 25 coins.
    fastWaveBar->SetFillAmount(0.5f);
    ASSERT_TRUE(fastWaveButton->Click());
    EXPECT_EQ(GameCurrency::totalCoins, before + 25);  // 0.5 x fastWaveMaxCoins
    EXPECT_EQ(earnedCoins->text, "+25");
    EXPECT_TRUE(earnedCoins->gameObject()->activeInHierarchy());
    EXPECT_FALSE(fastWaveButton->IsInteractable()) << "the bonus takes the button's place";
    EXPECT_FALSE(fastWaveButton->Click());

    // Calling the next wave does not skip the end-of-wave pause. The wave bonus is paid after that
    // pause, on top of the 25 coins already given.
    const float untilBanner = StepUntil([this] { return BannerUp(); });
    EXPECT_NEAR(untilBanner, Spawner::kEndOfWavePause, kSlack);
    EXPECT_EQ(GameCurrency::totalCoins, before + 25 + Spawner::kEndOfWaveCoins);
    EXPECT_EQ(counter->text, " 2 / 10");
    EXPECT_EQ(bannerText->text, "Wave 2");
    EXPECT_EQ(Spawned(), 2) << "the first wave's enemies are still there";
    // The request is cleared once it has been used; left set, it would call the following wave as
    // well.
    EXPECT_FALSE(spawner->ShouldFastWave);
}

TEST_F(SpawnerBattle, AClearedWavePaysItsBonusAfterASecondAndNoFastWaveBonus) {
    Play();
    EmitTheFirstWave();
    const int before = GameCurrency::totalCoins;
    ClearTheWave();
    StepSeconds(Spawner::kEndOfWavePause - kSlack);
    // The unchanged total also shows that Die(false) itself pays nothing, so the bonus below is
    // the only income in this test.
    EXPECT_EQ(GameCurrency::totalCoins, before);
    EXPECT_FALSE(BannerUp());
    StepSeconds(2 * kSlack);
    EXPECT_EQ(GameCurrency::totalCoins, before + Spawner::kEndOfWaveCoins);
    EXPECT_TRUE(BannerUp());
    EXPECT_EQ(counter->text, " 2 / 10");
}

TEST_F(SpawnerBattle, TheBonusShowsFourSecondsUnlessTheNextBarComesFirst) {
    Play();
    EmitTheFirstWave();
    ASSERT_TRUE(fastWaveButton->Click());
    GameObject* holder = earnedCoins->transform().parent()->gameObject();
    EXPECT_TRUE(holder->activeSelf());
    // With the default tuning the next bar is far off: wave 1 alone needs three waits of 4.0 s.
    // The bonus thus runs out on its own timer, which is the case measured here.
    StepSeconds(Spawner::kEarnedCoinsSeconds - kSlack);
    EXPECT_TRUE(holder->activeSelf());
    StepSeconds(2 * kSlack);
    EXPECT_FALSE(holder->activeSelf());
}

TEST_F(SpawnerBattle, ABonusStillOnScreenDoesNotTakeTheNextBarAway) {
    // Wave 1 then spaces its three enemies by about 0.05 s, so its bar appears while the bonus
    // from the first wave is still due to be on screen.
    Tuning::BaseTimeBetweenSpawnTime = 0.05f;  // the next wave is out within 4 s
    Play();
    EmitTheFirstWave();
    ASSERT_TRUE(fastWaveButton->Click());
    ASSERT_GT(StepUntil([this] { return BannerUp(); }), 0);
    const float untilNextBar = StepUntil([this] { return FastWaveUp(); });
    ASSERT_GT(untilNextBar, 0);
    // Checks that the overlap really happens. Counted from the click, the new bar must be up at
    // least a second before the bonus would end, or the checks below would prove nothing.
    ASSERT_LT(untilNextBar + Spawner::kEndOfWavePause, Spawner::kEarnedCoinsSeconds - 1);
    // The pause and the wait for the bar have already passed since the click, so this step goes
    // beyond the end of the bonus by the length of that wait. A late hide of the bonus would have
    // removed the new bar by now.
    StepSeconds(Spawner::kEarnedCoinsSeconds - Spawner::kEndOfWavePause);
    EXPECT_TRUE(FastWaveUp());
    EXPECT_TRUE(fastWaveButton->IsInteractable());
    EXPECT_FALSE(earnedCoins->gameObject()->activeInHierarchy());
}

TEST_F(SpawnerBattle, TheLastWaveNeverShowsTheFastWaveButton) {
    Play(2);
    EmitTheFirstWave();
    ASSERT_TRUE(fastWaveButton->Click());
    ASSERT_GT(StepUntil([this] { return BannerUp(); }), 0);
    EXPECT_EQ(counter->text, " 2 / 2");
    const int firstWave = Spawned();
    const int lastWave = Spawner::GetWaveTotalEnemies(1, 1);
    bool barShown = false;
    // The condition also records the panel on each frame, so even a short appearance is caught.
    // The first wave's two enemies are still alive, so the target is 2 + 3 = 5.
    StepUntil([&] {
        barShown = barShown || FastWaveUp();
        return Spawned() == firstWave + lastWave;
    });
    // Runs through the last enemy's wait, after which an earlier wave would show its panel, and
    // ten seconds more.
    StepSeconds(Spawner::TimeBetweenSpawn(1, 2, 1) + 10, kFrame);
    barShown = barShown || FastWaveUp();
    EXPECT_FALSE(barShown);
    EXPECT_FALSE(Won()) << "enemies are left";

    // Coins are read just before the kill, so the wait below ends exactly when the last wave's
    // bonus arrives. Victory follows as a separate delay that starts after the bonus.
    const int coins = GameCurrency::totalCoins;
    ClearTheWave();
    const float untilBonus =
        StepUntil([coins] { return GameCurrency::totalCoins == coins + Spawner::kEndOfWaveCoins; });
    EXPECT_NEAR(untilBonus, Spawner::kEndOfWavePause, kSlack) << "the last wave pays its bonus too";
    EXPECT_FALSE(Won());
    EXPECT_NEAR(StepUntil([this] { return Won(); }), Spawner::kVictoryDelay, kSlack);
    EXPECT_EQ(controller->state, GameController::GAME_OVER);
}

TEST_F(SpawnerBattle, ALevelWithoutWavesIsWonASecondAfterTheFirstWait) {
    Play(0);
    // With no waves to play, the routine goes from the first wait straight to the victory delay,
    // so the two simply add up. No bonus or banner comes between them.
    const float untilVictory = StepUntil([this] { return Won(); });
    EXPECT_NEAR(untilVictory, Spawner::kFirstWaveDelay + Spawner::kVictoryDelay, kSlack);
    EXPECT_EQ(Spawned(), 0);
    EXPECT_EQ(counter->text, "-") << "no banner, no counter";
    EXPECT_EQ(controller->state, GameController::GAME_OVER);
}

TEST_F(SpawnerBattle, AVillageWithoutLivesIsNotDeclaredTheWinner) {
    Play(0);
    // Lives are set directly, before any frame runs. The step then goes one second past the moment
    // when the same empty level is won in the test above.
    lives->currentLifes = 0;
    StepSeconds(Spawner::kFirstWaveDelay + Spawner::kVictoryDelay + 1);
    EXPECT_FALSE(Won());
}

TEST_F(SpawnerBattle, ABattleThatStoodStillAsItsLastEnemyWentIsWonOnceItGoesOn) {
    Play(0);
    controller->SetState(GameController::ON_MENU);  // the continue offer is up
    StepSeconds(Spawner::kFirstWaveDelay + Spawner::kVictoryDelay + 2);
    EXPECT_FALSE(Won());
    controller->SetState(GameController::PLAYING);  // continued
    // The victory delay counts from the moment play goes on, in full. The time spent on the menu
    // does not shorten it, although both waits would have run out by then.
    EXPECT_NEAR(StepUntil([this] { return Won(); }), Spawner::kVictoryDelay, kSlack);
}

TEST_F(SpawnerBattle, WhileTheBattleStandsStillTheBannerTheSpawnsAndTheBarWait) {
    Play();
    ASSERT_GT(StepUntil([this] { return BannerUp(); }), 0);
    // The pause falls halfway through the one-second banner, so 0.5 s must be left after
    // continuing, however long the pause was.
    StepSeconds(0.5f);
    controller->PauseGame();
    StepSeconds(5);
    EXPECT_TRUE(BannerUp());
    EXPECT_EQ(Spawned(), 0);
    controller->ContinueGame();
    EXPECT_NEAR(StepUntil([this] { return Spawned() == 1; }), 0.5f, kSlack);

    StepSeconds(2);
    controller->PauseGame();
    StepSeconds(10);
    EXPECT_EQ(Spawned(), 1);
    controller->ContinueGame();
    // Two of the 4.4 s were used up before the pause, so 2.4 s remain. A wait that restarted would
    // take the full 4.4 s, and one that ran on during the pause would end at once.
    const float rest = Spawner::TimeBetweenSpawn(0, 10, 1) - 2;
    EXPECT_NEAR(StepUntil([this] { return Spawned() == 2; }), rest, kSlack);

    ASSERT_GT(StepUntil([this] { return FastWaveUp(); }), 0);
    StepSeconds(1);
    const float fill = fastWaveBar->fillAmount();
    controller->PauseGame();
    StepSeconds(10);
    EXPECT_FLOAT_EQ(fastWaveBar->fillAmount(), fill);
    EXPECT_TRUE(FastWaveUp());
    const int coins = GameCurrency::totalCoins;
    // The button itself still accepts the click and returns true. It is the handler that ignores
    // it, so the flag and the coins are what to check, not the return value.
    EXPECT_TRUE(fastWaveButton->Click());
    EXPECT_FALSE(spawner->ShouldFastWave) << "a click while paused calls nothing";
    EXPECT_EQ(GameCurrency::totalCoins, coins);
    controller->ContinueGame();
    StepSeconds(1);
    EXPECT_LT(fastWaveBar->fillAmount(), fill);
}

TEST_F(SpawnerBattle, FromTheFourthWaveAWaitIsSometimesHalvedOrQuartered) {
    Play();
    // Waves 0 to 2 called early as soon as each is out.
    for (int wave = 0; wave < 3; ++wave) {
        ASSERT_GT(StepUntil([this] { return BannerUp(); }), 0) << wave;
        ASSERT_GT(StepUntil([this] { return FastWaveUp(); }, 60), 0) << wave;
        ASSERT_TRUE(fastWaveButton->Click());
    }
    ASSERT_GT(StepUntil([this] { return BannerUp(); }), 0);
    ASSERT_EQ(counter->text, " 4 / 10");
    const float full = Spawner::TimeBetweenSpawn(3, 10, 1);  // 3.2 s
    ASSERT_GT(StepUntil([this] { return !BannerUp(); }), 0);
    std::vector<float> waits;
    // The wave's first enemy comes out as the banner goes and is already in this count. Eight
    // enemies therefore leave seven gaps to measure.
    int seen = Spawned();
    float since = 0;
    const int wave = Spawner::GetWaveTotalEnemies(3, 1);
    while (int(waits.size()) < wave - 1) {
        Step();
        since += kFrame;
        // Besides checking the longest wait, this ends the loop if no further enemy comes.
        ASSERT_LT(since, full + 1) << "no wait is longer than the full one";
        if (Spawned() == seen) continue;
        seen = Spawned();
        waits.push_back(since);
        since = 0;
    }
    int shortened = 0;
    for (float w : waits) {
        // The allowed waits are 3.2, 1.6 and 0.8 s. They lie much further apart than the slack, so
        // a measured wait matches one of them at most.
        const bool known = std::abs(w - full) < kSlack || std::abs(w - full / 2) < kSlack ||
                           std::abs(w - full / 4) < kSlack;
        EXPECT_TRUE(known) << w;
        shortened += w < full - kSlack;
    }
    EXPECT_GT(shortened, 0) << "seven draws all full: this seed should halve some";
}

TEST_F(SpawnerBattle, ADrawnHeroStandsUnrotatedAtTheHeroPointUnderTheSpawner) {
    LoadLevel1();
    // The new hero is added as the last child, so the count taken before the call is also its
    // index afterwards. No frame is stepped, so the position read is the one it was placed at.
    const int children = spawner->transform().childCount();
    spawner->SpawnHero();
    ASSERT_EQ(spawner->transform().childCount(), children + 1);
    const Transform* hero = spawner->transform().GetChild(children);
    EXPECT_EQ(hero->gameObject()->name(), "Hero");
    EXPECT_LT(glm::distance(hero->position(), spawner->heroSpawnPoint->transform().position()),
              1e-4f);
    const Vec3 facing = hero->rotation() * kForward;
    // Forward is +z, so an unrotated hero faces that way, unlike the enemies, which are turned to
    // -x.
    EXPECT_NEAR(facing.z, 1, 1e-4f);
}

}  // namespace
}  // namespace ww::test
