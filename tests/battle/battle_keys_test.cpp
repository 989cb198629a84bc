// Keyboard and controller play in Level 1, driven headless by scripted keys
// and controller buttons: each key does what its button on the HUD does.
#include "battle/battle_keys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "building/buy_location.h"
#include "platform/engine/time.h"
#include "platform/input/input_system.h"
#include "platform/input/pointer_events.h"
#include "platform/services/key_value_store.h"
#include "platform/ui/popup.h"
#include "platform/ui/ui_flow.h"
#include "settings/key_map.h"
#include "support/level_battle_fixture.h"

namespace ww::test {
namespace {

constexpr const char* kKeyHelp = "Battle UI/Key help";
// The full path from the root object, used both to choose the card and to check that it is shown.
constexpr const char* kArcherCard = "Battle UI/Troop menu/Cards/Normal troops/Card archername";

class BattleKeysTest : public LevelBattleTest {
protected:
    // Loads the real level first, since the key handler is part of its scene. A failed ASSERT here
    // keeps the test body from running with a null pointer.
    void SetUp() override {
        LoadLevel();
        keys = FindObjectOfType<BattleKeys>();
        ASSERT_NE(keys, nullptr);
    }
    // Events queued through this wait for the next frame, so nothing happens until the test steps.
    ScriptedInput& Script() { return InputSystem::Get().Script().AtNextFrame(); }
    void Tap(Key key) {
        Script().TapKey(key);
        // Three frames leave time for the press, the release and what they set off before the
        // caller checks the result.
        Step(3);
    }
    void Tap(ControllerButton button) {
        Script().TapButton(button);
        Step(3);
    }
    void ShiftTab() {
        // Shift has to go down before Tab and come up after it, or the step would go forwards. The
        // script is longer than a single tap, hence one more frame.
        Script().HoldKey(Key::LeftShift).TapKey(Key::Tab).ReleaseKey(Key::LeftShift);
        Step(4);
    }
    std::string Node() const { return controller->playingUI->currentNode(); }
    // Tells whether the object and all its parents are active. A path that matches nothing also
    // counts as not shown, so a test that expects false should expect true for the same path
    // elsewhere.
    bool Shown(const char* path) const {
        GameObject* object = PointerEvents::FindByPath(path);
        return object && object->activeInHierarchy();
    }
    // Counts only popups on screen, each adding 1 or 0, because a hidden one can still exist as an
    // object.
    static int VisiblePopups() {
        int shown = 0;
        for (Popup* popup : FindObjectsOfType<Popup>()) shown += popup->isVisible();
        return shown;
    }
    // Starts through the keyboard rather than by calling StartBattle, so it needs the pre-battle
    // panel to be open. A failed ASSERT leaves only this helper, not the test that called it.
    void StartPlaying() {
        Tap(Key::Return);  // the pre-battle panel's Start
        ASSERT_EQ(controller->state, GameController::PLAYING);
        ASSERT_EQ(Node(), "Game");
    }

    // Belongs to the loaded scene, not to the fixture.
    BattleKeys* keys = nullptr;
};

TEST_F(BattleKeysTest, ReturnStartsTheBattleFromThePreBattlePanel) {
    EXPECT_EQ(controller->state, GameController::PRE_PLAYING);
    StartPlaying();
}

// One way to pause. Only the key or the button is read, as useKey says; the flag is needed because
// the unused one, written {}, still holds a value of its type.
struct PauseCase {
    const char* name;
    Key key;
    ControllerButton button;
    bool useKey;
};

class PauseKeysTest : public BattleKeysTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseKeysTest, PausesAndResumesAsThePanelDoes) {
    StartPlaying();
    const PauseCase& c = GetParam();
    // The same input both pauses and resumes, so one press is defined here and used twice.
    auto press = [&] { c.useKey ? Tap(c.key) : Tap(c.button); };
    press();
    EXPECT_EQ(controller->state, GameController::PAUSE);
    EXPECT_EQ(Node(), "pause");
    press();
    EXPECT_EQ(controller->state, GameController::PLAYING);
    EXPECT_EQ(Node(), "Game");
}

// The last argument names each case in the test output, where names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Keys, PauseKeysTest,
                         ::testing::Values(PauseCase{"Space", Key::Space, {}, true},
                                           PauseCase{"Escape", Key::Escape, {}, true},
                                           PauseCase{"Start", {}, ControllerButton::Start, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleKeysTest, NumberKeysPickTheThreeSpeeds) {
    StartPlaying();
    // The order makes each press ask for a different speed from the one before it, so a dead key
    // cannot pass on the speed left behind.
    const struct {
        Key key;
        float speed;
    } cases[] = {{Key::Alpha3, 2.0f}, {Key::Alpha1, 0.5f}, {Key::Alpha2, 1.0f}};
    for (const auto& c : cases) {
        Tap(c.key);
        EXPECT_FLOAT_EQ(Time::timeScale, c.speed);
        // The HUD's speed button shows the same speed.
        EXPECT_EQ(controller->speedText->text, std::to_string(c.speed).substr(0, 3) + "x");
    }
}

TEST_F(BattleKeysTest, ShouldersStepTheSpeedWithinTheTable) {
    StartPlaying();
    Tap(ControllerButton::RightShoulder);
    EXPECT_FLOAT_EQ(Time::timeScale, 2.0f);
    Tap(ControllerButton::RightShoulder);  // already the fastest
    EXPECT_FLOAT_EQ(Time::timeScale, 2.0f);
    // Two steps down from 2.0 pass 1.0 and end at 0.5. Had the extra press above been counted past
    // the end of the table, they would stop at 1.0.
    Tap(ControllerButton::LeftShoulder);
    Tap(ControllerButton::LeftShoulder);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
}

TEST_F(BattleKeysTest, SpeedKeysDoNothingWhilePaused) {
    StartPlaying();
    Tap(Key::Space);
    Tap(Key::Alpha3);
    // Only rules out the speed of key 3; the scale a pause sets is not fixed here.
    EXPECT_NE(Time::timeScale, 2.0f);
    EXPECT_EQ(controller->state, GameController::PAUSE);
}

// The keyboard uses one key both ways, while the controller enters with one button and leaves with
// another.
TEST_F(BattleKeysTest, BAndYEnterAndLeaveBuildMode) {
    StartPlaying();
    Tap(Key::B);
    EXPECT_EQ(controller->state, GameController::BUILDING);
    Tap(Key::B);
    EXPECT_EQ(controller->state, GameController::PLAYING);
    Tap(ControllerButton::Y);
    EXPECT_EQ(controller->state, GameController::BUILDING);
    Tap(ControllerButton::B);  // the controller's back leaves build mode
    EXPECT_EQ(controller->state, GameController::PLAYING);
    Tap(ControllerButton::B);  // and never pauses
    EXPECT_EQ(controller->state, GameController::PLAYING);
}

TEST_F(BattleKeysTest, TabAndArrowsCycleTheLocationsWithTheRingOnTheChosenOne) {
    StartPlaying();
    Tap(Key::Tab);
    EXPECT_EQ(keys->highlighted(), nullptr) << "locations cycle in build mode only";
    Tap(Key::B);
    // The keys are expected to walk the locations in the order of this list, so its indexes serve
    // as the expected answers.
    const std::vector<BuyLocation*> all = FindObjectsOfType<BuyLocation>();
    // The steps below go as far as index 2, so fewer than three locations would read past the end.
    ASSERT_GE(all.size(), 3u);
    Tap(Key::Tab);
    ASSERT_EQ(keys->highlighted(), all[0]);
    GameObject* ring = GameObject::Find("Key highlight");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->activeInHierarchy());
    // Only the position on the ground is compared, so the ring may float at any height.
    const Vec3 ringAt = ring->transform().position(), at = all[0]->transform().position();
    EXPECT_NEAR(ringAt.x, at.x, 1e-3);
    EXPECT_NEAR(ringAt.z, at.z, 1e-3);
    Tap(Key::DownArrow);
    EXPECT_EQ(keys->highlighted(), all[1]);
    Tap(ControllerButton::DpadDown);
    EXPECT_EQ(keys->highlighted(), all[2]);
    // From index 2 the steps back give 1, then 0, and the next one wraps to the end of the list.
    Tap(Key::UpArrow);
    EXPECT_EQ(keys->highlighted(), all[1]);
    ShiftTab();
    EXPECT_EQ(keys->highlighted(), all[0]);
    ShiftTab();  // wraps round to the last
    EXPECT_EQ(keys->highlighted(), all.back());
    Tap(Key::B);
    EXPECT_FALSE(ring->activeInHierarchy()) << "no ring out of build mode";
}

// Escape undoes one layer at a time: the troop menu, then build mode, and only with nothing left
// open does it pause. Each press must therefore change one layer and leave the next alone.
TEST_F(BattleKeysTest, ReturnOpensTheChosenLocationAndEscapeBacksOutStepByStep) {
    StartPlaying();
    Tap(Key::B);
    Tap(Key::Tab);
    BuyLocation* chosen = keys->highlighted();
    ASSERT_NE(chosen, nullptr);
    Tap(Key::Return);
    EXPECT_EQ(Node(), BuyLocation::kChoiceNode);
    EXPECT_EQ(BuyLocation::selected, chosen);
    EXPECT_EQ(controller->substate, GameController::BUILDING_CHOOSING_ARCHER);

    // In the troop menu the next location opens at once.
    Tap(Key::Tab);
    // Tab moves both the highlight and the selection here, whereas outside the menu it moves only
    // the highlight until Return is pressed.
    EXPECT_NE(BuyLocation::selected, chosen);
    EXPECT_EQ(BuyLocation::selected, keys->highlighted());
    EXPECT_EQ(Node(), BuyLocation::kChoiceNode);

    Tap(Key::Escape);  // the menu's Return
    EXPECT_EQ(Node(), "Game");
    EXPECT_EQ(controller->state, GameController::BUILDING);
    EXPECT_EQ(controller->substate, GameController::BUILDING_MAIN);
    Tap(Key::Escape);  // leaves build mode
    EXPECT_EQ(controller->state, GameController::PLAYING);
    Tap(Key::Escape);  // and pauses
    EXPECT_EQ(controller->state, GameController::PAUSE);
}

TEST_F(BattleKeysTest, ControllerAOpensAndBuysTheChosenCard) {
    StartPlaying();
    Tap(ControllerButton::Y);
    // The first location that offers the normal troops (the archer's card).
    for (std::size_t i = 0; i < FindObjectsOfType<BuyLocation>().size(); ++i) {
        // The first press picks a location, since none is chosen on entering build mode. The loop
        // goes round at most once; if all were special, the ASSERT after it would fail.
        Tap(ControllerButton::DpadDown);
        if (keys->highlighted() && !keys->highlighted()->isSpecial) break;
    }
    BuyLocation* chosen = keys->highlighted();
    ASSERT_NE(chosen, nullptr);
    ASSERT_FALSE(chosen->isSpecial);
    Tap(ControllerButton::A);
    ASSERT_EQ(Node(), BuyLocation::kChoiceNode);
    // The card has to be chosen before the second A, which then buys it instead of opening the
    // menu.
    Script().ActivateWidget(kArcherCard);
    Step(3);
    ASSERT_TRUE(Shown(kArcherCard));
    // Read just before buying. The test asks only for fewer coins, so it does not depend on the
    // archer's price.
    const int coins = GameCurrency::totalCoins;
    Tap(ControllerButton::A);  // the menu's Buy
    EXPECT_TRUE(chosen->hasBrought());
    EXPECT_LT(GameCurrency::totalCoins, coins);
}

// H, F1 and the controller's Back toggle the same overlay, so it may be opened with one and closed
// with another. Escape only closes it, and that press must not reach the battle, where it would
// pause.
TEST_F(BattleKeysTest, HelpOverlayTogglesAndEscapeClosesItWithoutPausing) {
    StartPlaying();
    EXPECT_FALSE(Shown(kKeyHelp));
    Tap(Key::H);
    EXPECT_TRUE(Shown(kKeyHelp));
    Step(30);  // past its animation
    Tap(Key::F1);
    Step(30);
    EXPECT_FALSE(Shown(kKeyHelp));
    Tap(ControllerButton::Back);
    Step(30);
    EXPECT_TRUE(Shown(kKeyHelp));
    Tap(Key::Escape);
    Step(30);
    EXPECT_FALSE(Shown(kKeyHelp));
    EXPECT_EQ(controller->state, GameController::PLAYING);
}

TEST_F(BattleKeysTest, FCallsTheNextWaveOnlyWhenTheButtonIsOffered) {
    StartPlaying();
    GameObject* button = PointerEvents::FindByPath("Battle UI/Game/Fast wave/Fast wave button");
    ASSERT_NE(button, nullptr);
    const int coinsBefore = GameCurrency::totalCoins;
    // Checked only if the button is still hidden at the start; a level that offers it at once
    // skips this half.
    if (!button->activeInHierarchy()) {
        Tap(Key::F);
        EXPECT_EQ(GameCurrency::totalCoins, coinsBefore) << "nothing offered, nothing earned";
    }
    // Waits for the offer one frame at a time, for at most 7200 frames, which is 120 seconds at 60
    // frames a second. The limit turns a button that never comes into a failure instead of an
    // endless loop.
    for (int i = 0; i < 60 * 120 && !button->activeInHierarchy(); ++i) Step();
    ASSERT_TRUE(button->activeInHierarchy()) << "the fast-wave button was never offered";
    Step(10);  // its bar still full enough to pay a bonus
    const int coins = GameCurrency::totalCoins;
    Tap(Key::F);
    EXPECT_GT(GameCurrency::totalCoins, coins) << "the early call pays its bonus";
}

TEST_F(BattleKeysTest, TheCloseButtonPausesAndAsksAndASecondCloseQuits) {
    StartPlaying();
    Script().CloseWindow();
    Step(3);
    EXPECT_EQ(controller->state, GameController::PAUSE);
    EXPECT_TRUE(keys->quitAsked());
    EXPECT_EQ(VisiblePopups(), 1);
    EXPECT_FALSE(engine->quitRequested());
    Tap(Key::Escape);  // "no"
    Step(30);
    EXPECT_FALSE(keys->quitAsked());
    EXPECT_FALSE(engine->quitRequested());
    // The "no" cleared the question, so this close asks again and only the one after it quits. Two
    // closes count as a quit only while the question is still open.
    Script().CloseWindow();
    Step(3);
    Script().CloseWindow();
    Step(3);
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(BattleKeysTest, ThePausePanelsQuitAsksTheSameQuestion) {
    StartPlaying();
    // The Quit button is on the pause panel, so the battle is paused first.
    Tap(Key::Escape);
    ASSERT_TRUE(UI::Click("Quit"));
    Step(3);
    EXPECT_EQ(VisiblePopups(), 1);
    // With the question open, Return answers it instead of doing its usual work in the battle.
    Tap(Key::Return);  // "yes"
    EXPECT_TRUE(engine->quitRequested());
}

// The program's save, on disk, while a battle is quit through the question.
class QuitKeepsTheSaveTest : public LevelBattleTest {
protected:
    // The process id keeps test programs running at the same time from sharing one database.
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("ww-keys-quit-" + std::to_string(getpid()) + ".db");
    void TearDown() override {
        LevelBattleTest::TearDown();
        std::filesystem::remove(file);
        // SQLite may keep these two files beside a database in write-ahead mode. Removing one that
        // does not exist is not an error.
        std::filesystem::remove(file.string() + "-wal");
        std::filesystem::remove(file.string() + "-shm");
    }
};

TEST_F(QuitKeepsTheSaveTest, EveryStoredValueSurvivesAQuitInTheMiddleOfABattle) {
    {
        // The block closes this store before the program opens its own on the same file.
        SqliteKeyValueStore before(file);
        before.SetInt("keys test number", 41);
        before.SetString("keys test text", "kept");
        before.Flush();
    }
    // Installed before the level loads, so the scene works with the file on disk from its first
    // frame.
    Services::Install(std::make_unique<SqliteKeyValueStore>(file));
    LoadLevel();
    ASSERT_TRUE(UI::Click("Start battle"));
    Step(600);  // ten seconds into the battle
    ASSERT_EQ(controller->state, GameController::PLAYING);
    // One script holds the whole exchange: the close asks the question, the wait lets it open, and
    // Return says yes. The six steps below cover all of it.
    InputSystem::Get().Script().AtNextFrame().CloseWindow().Wait(2).TapKey(Key::Return);
    Step(6);
    ASSERT_TRUE(engine->quitRequested());
    Services::ResetToDefaults();  // the program's store closes as it ends
    // A new store on the same file can return only what reached the disk, not values the old one
    // held in memory.
    SqliteKeyValueStore after(file);
    EXPECT_EQ(after.GetInt("keys test number"), 41);
    EXPECT_EQ(after.GetString("keys test text"), "kept");
}

}  // namespace
}  // namespace ww::test

namespace ww::test {
namespace {

// The player's own keys: a key chosen in the settings' key panel works in
// the battle, the old one no longer does, and a key another action held
// passes to that action in exchange.
TEST_F(BattleKeysTest, ARemappedKeyTakesTheActionAndSwapsWithItsHolder) {
    StartPlaying();
    GameObject* panel = PointerEvents::FindByPath("Battle UI/Keys");
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    Step();
    // The number of the action is part of the button's name and path, so it is worked out once for
    // both.
    const int buildMode = int(KeyAction::BuildMode);
    ASSERT_TRUE(UI::Click("Key " + std::to_string(buildMode)));
    // The panel is waiting for a key, so this press is taken as the new choice and must neither
    // call a wave nor enter build mode.
    Tap(Key::F);  // the next wave's key: the two trade places
    EXPECT_FALSE(KeyMap::capturing);
    EXPECT_EQ(KeyMap::KeyFor(KeyAction::BuildMode), Key::F);
    EXPECT_EQ(KeyMap::KeyFor(KeyAction::NextWave), Key::B);
    EXPECT_EQ(PointerEvents::FindByPath("Battle UI/Keys/Key " + std::to_string(buildMode))
                  ->GetComponent<Button>()
                  ->label()
                  ->text,
              "F");
    EXPECT_EQ(controller->state, GameController::PLAYING) << "the chosen key did nothing else";
    // Hidden again so that the keys below go to the battle.
    panel->SetActive(false);

    Tap(Key::H);
    EXPECT_EQ(UI::TextOf("Line keybuild").substr(0, 3), "F: ") << "the help names the new key";
    // Closes the help before the two keys are tried.
    Tap(Key::H);
    Tap(Key::B);
    EXPECT_EQ(controller->state, GameController::PLAYING) << "B is no longer build mode";
    Tap(Key::F);
    EXPECT_EQ(controller->state, GameController::BUILDING);
    // The keys are stored in the order of their actions, each followed by a colon. The first 26
    // characters hold the six actions before build mode, which the swap must leave as they were.
    EXPECT_EQ(Services::store().GetString(KeyMap::prefsKey).substr(0, 26),
              "escape:space:return:1:2:3:");

    // The map is static, so without this the swapped keys would carry over into later tests.
    KeyMap::ResetToDefaults();
    EXPECT_EQ(KeyMap::KeyFor(KeyAction::BuildMode), Key::B);
}

// Needs no scene or fixture, because Decode turns a text straight into a table of keys.
TEST(KeyMapText, DamagedSavedKeysFallBackToTheirDefaults) {
    using Keys = std::array<Key, KeyMap::kActions>;
    const Keys defaults = KeyMap::Decode("");
    EXPECT_EQ(defaults[int(KeyAction::Back)], Key::Escape);
    // One saved text, the action to look at and the key it must end up with.
    struct Case {
        const char* saved;
        KeyAction action;
        Key expected;
    };
    // Build mode is the seventh name in the text. A free key such as n is accepted, but a key the
    // camera uses or an unknown name gives B again. When f stands both there and in the ninth
    // place, the next wave keeps F and build mode returns to B. A text that ends early leaves the
    // remaining actions on their defaults.
    for (const Case& c : {
             Case{"escape:space:return:1:2:3:n:tab:f:h:", KeyAction::BuildMode, Key::N},
             Case{"escape:space:return:1:2:3:a:tab:f:h:", KeyAction::BuildMode,
                  Key::B},  // camera's
             Case{"escape:space:return:1:2:3:zz:tab:f:h:", KeyAction::BuildMode, Key::B},
             Case{"escape:space:return:1:2:3:f:tab:f:h:", KeyAction::NextWave, Key::F},
             Case{"escape:space:return:1:2:3:f:tab:f:h:", KeyAction::BuildMode, Key::B},
             Case{"escape", KeyAction::Help, Key::H},
         }) {
        const Keys keys = KeyMap::Decode(c.saved);
        EXPECT_EQ(keys[std::size_t(c.action)], c.expected) << c.saved;
        // Compares each pair once. This catches a default that was put back on top of a key
        // another action had already taken.
        for (std::size_t i = 0; i < keys.size(); ++i)
            for (std::size_t j = i + 1; j < keys.size(); ++j)
                EXPECT_NE(keys[i], keys[j]) << c.saved << ": a key does two things";
    }
}

}  // namespace
}  // namespace ww::test
