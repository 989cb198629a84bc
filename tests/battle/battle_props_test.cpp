// The pre-battle extras, the camera shake, crates and the scene buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/camera_shake.h"
#include "battle/crate.h"
#include "battle/load_level.h"
#include "economy/price_display.h"
#include "platform/render/render.h"
#include "support/battle_fixture.h"

namespace ww::test {
namespace {

using GC = GameController;

class PreBattleTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        savedPrice_ = RemoteConfigDownloader::ExtraCoinsStartingPrice;
        savedCount_ = RemoteConfigDownloader::ExtraCoinsCount;
        RemoteConfigDownloader::ExtraCoinsStartingPrice = 5;
        RemoteConfigDownloader::ExtraCoinsCount = 50;
    }
    void TearDown() override {
        RemoteConfigDownloader::ExtraCoinsStartingPrice = savedPrice_;
        RemoteConfigDownloader::ExtraCoinsCount = savedCount_;
        BattleTest::TearDown();
    }

private:
    int savedPrice_ = 0, savedCount_ = 0;
};

TEST_F(PreBattleTest, StartingPaysForTheExtrasOnlyWhenTheDiamondsSuffice) {
    struct Case {
        int diamonds;
        int packs;
        bool paid;
    };
    const Case cases[] = {{500, 2, true}, {1, 2, false}, {500, 0, false}};
    for (const Case& c : cases) {
        LoadBattleScene();
        GameCurrency* wallet = GameCurrency::instance;
        ASSERT_NE(wallet, nullptr);
        PriceDisplay* display = hud.extrasPrice;
        GameCurrency::totalDiamonts = c.diamonds;
        wallet->extraCoinsPackCount = c.packs;

        controller->UpdatePrebattlePrice();
        int cost = wallet->GetExtraCoinsCost();
        ASSERT_TRUE(display->currentPrice);
        EXPECT_EQ(*display->currentPrice, Price(GameCurrency::DIAMONTS, cost));
        EXPECT_EQ(controller->CanBuyExtras(), c.diamonds >= cost);

        controller->StartBattle();
        EXPECT_EQ(controller->state, GC::PLAYING);
        int extraCoins = c.paid ? wallet->GetExtraCoinsAmount() : 0;
        EXPECT_EQ(GameCurrency::totalDiamonts, c.diamonds - (c.paid ? cost : 0)) << c.diamonds;
        EXPECT_EQ(GameCurrency::totalCoins, kStartingCoins + extraCoins) << c.diamonds;
        if (c.paid) {
            EXPECT_GT(extraCoins, 0);
        }
    }
}

// ---- camera shake

class CameraShakeTest : public BattleTest {
protected:
    GameObject* camera = nullptr;
    const Vec3 rest{0, 20, -15};

    void SetUp() override {
        BattleTest::SetUp();
        StartPlaying();
        MapPlacement view;
        view.position = rest;
        camera = BuildMainCamera(view, *controller).object;
    }
    float Offset() const { return glm::length(camera->transform().localPosition - rest); }
};

TEST_F(CameraShakeTest, TheBattleShakesTheMainCameraItWasBuiltWith) {
    EXPECT_EQ(controller->mainCamera.get(), camera);
    EXPECT_TRUE(camera->CompareTag(Camera::kMainCameraTag));
    ASSERT_NE(camera->GetComponent<Camera>(), nullptr);
    EXPECT_EQ(Camera::main(), camera->GetComponent<Camera>());
}

TEST_F(CameraShakeTest, AShakeSwingsTheCameraAndBringsItBack) {
    controller->ShakeCamera();
    EXPECT_TRUE(controller->isCameraShaking);
    float widest = 0;
    for (int frame = 0; frame < 25; ++frame) {  // 0.42 s of game time
        Step();
        widest = std::max(widest, Offset());
    }
    ShakeSettings settings;
    EXPECT_GT(widest, settings.strength * 0.5f);
    EXPECT_LE(widest, settings.strength + 1e-4f);
    StepSeconds(0.2f);
    EXPECT_FALSE(controller->isCameraShaking);
    EXPECT_LT(Offset(), 1e-4f);
}

TEST_F(CameraShakeTest, AShakeAskedForDuringAnotherIsDropped) {
    controller->ShakeCamera();
    std::size_t routines = engine->routineCount();
    Step(3);
    controller->ShakeCamera();
    EXPECT_EQ(engine->routineCount(), routines);
    StepSeconds(0.6f);
    EXPECT_FALSE(controller->isCameraShaking);
    controller->ShakeCamera();  // once it is over, a new one runs
    EXPECT_TRUE(controller->isCameraShaking);
    StepSeconds(0.6f);
}

TEST_F(CameraShakeTest, TheShakeRunsOnGameTime) {
    controller->ChangeSpeed();  // 2.0x
    controller->ShakeCamera();
    StepSeconds(0.3f);  // 0.6 s of game time
    EXPECT_FALSE(controller->isCameraShaking);
    EXPECT_LT(Offset(), 1e-4f);
}

TEST_F(CameraShakeTest, TheShakeMovesTheActiveMainCameraNotASpareOne) {
    // A second camera, also tagged, made later and switched off: it is not the
    // one the player looks through.
    GameObject* spare = GameObject::Create("Spare camera");
    spare->SetTag("MainCamera");
    spare->transform().localPosition = rest;
    spare->SetActive(false);
    // Not told which camera to move, the controller looks for the main one.
    controller->mainCamera = Ref<GameObject>();
    controller->ShakeCamera();
    float widest = 0;
    for (int frame = 0; frame < 25; ++frame) {
        Step();
        widest = std::max(widest, Offset());
    }
    EXPECT_GT(widest, ShakeSettings{}.strength * 0.5f);
    EXPECT_EQ(spare->transform().localPosition, rest);
    StepSeconds(0.2f);
}

TEST(ShakeStepsTest, StepsFollowVibratoAndDurationWithAtLeastTwo) {
    struct Case {
        float duration;
        int vibrato;
        int steps;
    };
    for (const Case& c : {Case{0.5f, 9, 4}, Case{1.0f, 9, 9}, Case{0.5f, 1, 2}, Case{0, 9, 2}}) {
        ShakeSettings s;
        s.duration = c.duration;
        s.vibrato = c.vibrato;
        EXPECT_EQ(ShakeSteps(s), c.steps) << c.duration << " s, vibrato " << c.vibrato;
    }
}

// ---- crates

class CrateTest : public EngineTest {
protected:
    void TearDown() override {
        Time::timeScale = 1;
        EngineTest::TearDown();
    }
};

TEST_F(CrateTest, ACrateRestsThenSinksOneUnitAndDisappears) {
    for (float speed : {1.0f, 2.0f}) {
        Time::timeScale = speed;
        GameObject* object = GameObject::Create("Crate");
        object->transform().localPosition = {4, 3, 1};
        object->AddComponent<Crate>();
        StepSeconds(3.9f / speed);
        EXPECT_FLOAT_EQ(object->transform().localPosition.y, 3) << speed << "x";
        StepSeconds(1.0f / speed);  // halfway down
        EXPECT_NEAR(object->transform().localPosition.y, 2.55f, 0.06f) << speed << "x";
        EXPECT_TRUE(object->activeSelf());
        StepSeconds(1.2f / speed);
        EXPECT_FALSE(object->activeSelf()) << speed << "x";
        EXPECT_FLOAT_EQ(object->transform().localPosition.y, 2) << speed << "x";
        EXPECT_FLOAT_EQ(object->transform().localPosition.x, 4);
        Destroy(object);
        Step();
    }
}

TEST_F(CrateTest, EveryActivationSinksTheCrateAgain) {
    GameObject* object = GameObject::Create("Crate");
    object->AddComponent<Crate>();
    StepSeconds(6.2f);
    ASSERT_FALSE(object->activeSelf());
    object->SetActive(true);  // taken from the pool again
    StepSeconds(6.2f);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_FLOAT_EQ(object->transform().localPosition.y, -2);
}

TEST_F(CrateTest, TheTargetIsTheWorldHeightLessOneWrittenAsALocalHeight) {
    GameObject* parent = GameObject::Create("Drop zone");
    parent->transform().localPosition = {0, 10, 0};
    GameObject* object = GameObject::Create("Crate", &parent->transform());
    object->transform().localPosition = {0, 1, 0};  // world height 11
    object->AddComponent<Crate>();
    StepSeconds(6.2f);
    EXPECT_FLOAT_EQ(object->transform().localPosition.y, 10);
}

// ---- scene buttons

class LoadLevelTest : public BattleTest {};

TEST_F(LoadLevelTest, ButtonsLoadTheScenesByBuildIndex) {
    LoadBattleScene();
    auto* buttons = GameObject::Create("Buttons")->AddComponent<LoadLevel>();
    buttons->ReturnButton();
    EXPECT_EQ(engine->scenes().activeSceneName(), "Main menu");  // build index 0

    buttons = GameObject::Create("Buttons")->AddComponent<LoadLevel>();
    buttons->PlayButton();
    EXPECT_EQ(engine->scenes().activeSceneName(), "Level 1");  // build index 1
    EXPECT_EQ(loading->loadsCompleted(), 0);                   // straight through the engine
}

}  // namespace
}  // namespace ww::test
