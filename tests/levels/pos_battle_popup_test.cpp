/*
 * Checks the message a won battle leaves for the main menu and the diamonds that go with it. A
 * victory stores the text and the amount owed; the next load of the main menu shows the text and,
 * if the scene has a wallet, pays the amount and sets it back to zero. The message keeper outlives
 * scene loads, so tests hold a reference to it while scenes change around it. The amount owed is
 * static and outlives even the keeper. The message has to be set before the next level is
 * unlocked, because its text depends on whether that level is still locked.
 */
#include "levels/pos_battle_popup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "economy/game_currency.h"
#include "level_texts.h"
#include "levels/level_progression.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/services/key_value_store.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

// Makes new levels numbered from 1, none of them won and all still locked as far as the message is
// concerned. Level n sits at index n - 1.
std::vector<std::shared_ptr<LevelInfo>> MakeLevels(int count) {
    std::vector<std::shared_ptr<LevelInfo>> levels;
    for (int i = 0; i < count; ++i) {
        auto level = std::make_shared<LevelInfo>();
        level->levelNumber = i + 1;
        levels.push_back(level);
    }
    return levels;
}

// The "Simple menssage" pop-ups open in the scene.
std::vector<Popup*> OpenMessages() {
    std::vector<Popup*> open;
    for (Popup* popup : FindObjectsOfType<Popup>())
        if (popup->templateName == "Simple menssage" && popup->isVisible()) open.push_back(popup);
    return open;
}

class PosBattlePopupTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The text table goes in before any scene is loaded, and its object survives the loads, so
        // each message finds its words.
        test::InstallLevelTexts();
        // The main menu has its keepers (kept once) and a wallet; a battle
        // scene has a wallet too.
        engine->scenes().Register("Main menu", [this] {
            GameObject::Create("Wallet")->AddComponent<GameCurrency>();
            GameObject::Create("Message keeper")->AddComponent<PosBattlePopup>();
            // Read at each load and not when the scene is registered, so a test can change the
            // flag and the levels between loads.
            if (withProgression) {
                auto* keeper =
                    GameObject::Create("Level progression")->AddComponent<LevelProgression>();
                keeper->levels = levels;
            }
        });
        engine->scenes().Register(
            "Level 1", [] { GameObject::Create("Wallet")->AddComponent<GameCurrency>(); });
    }
    void TearDown() override {
        EngineTest::TearDown();
        Services::ResetToDefaults();
    }
    // Loads the menu and steps one frame so that its objects have started. The keeper returned is
    // the first one made: copies from later menu loads remove themselves.
    PosBattlePopup& OpenMenu() {
        engine->scenes().LoadScene("Main menu");
        Step();
        EXPECT_NE(PosBattlePopup::instance, nullptr);
        return *PosBattlePopup::instance;
    }

    // Installed during construction, before SetUp, so that the wallet created by a scene saves
    // into this store in memory.
    MemoryKeyValueStore& store = Services::Install(std::make_unique<MemoryKeyValueStore>());
    std::vector<std::shared_ptr<LevelInfo>> levels = MakeLevels(5);
    bool withProgression = true;
};

// The text has two optional pieces. A first win adds the diamonds; a next level that exists and is
// still locked adds the village. With neither piece there is no message. For 30 diamonds and level
// 2, "Saved!?d?v" becomes "Saved!- 30 diamonds!- Village 2 is free".
TEST_F(PosBattlePopupTest, TheMessageNamesTheFirstWinDiamondsAndTheVillageItUnlocks) {
    struct Case {
        const char* name;
        bool keeper;
        int nextLevel;
        bool nextUnlocked;
        int timesWon;
        const char* message;  // null: no message stored
        int diamonds;         // owed afterwards
    };
    const Case cases[] = {
        {"first win unlocking level 2", true, 2, false, 0,
         "Saved!- 30 diamonds!- Village 2 is free", 30},
        {"first win of the last level", true, 6, false, 0, "Saved!- 30 diamonds!", 30},
        {"first win, next already open", true, 3, true, 0, "Saved!- 30 diamonds!", 30},
        {"second win unlocking (repaired save)", true, 2, false, 2, "Saved!- Village 2 is free", 0},
        {"second win, next already open", true, 3, true, 1, nullptr, 0},
        {"first win without a keeper", false, 2, false, 0, "Saved!- 30 diamonds!", 30},
        {"second win without a keeper", false, 2, false, 3, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The amount is static, so what one case leaves owed would otherwise be paid or counted in
        // the next.
        PosBattlePopup::diamontsRewards = 0;
        withProgression = c.keeper;
        // The menu's builder hands these levels to the progression as it loads, so they have to be
        // replaced before the menu is opened.
        levels = MakeLevels(5);
        PosBattlePopup& popup = OpenMenu();
        // The level number counts from 1 and the index from 0. The case with level 6 of 5 has this
        // flag off, so the index stays in range.
        if (c.nextUnlocked) levels[c.nextLevel - 1]->isLocked = false;
        popup.menssages.clear();

        LogCapture log;
        popup.SetMenssage_NextLevel(30, c.nextLevel, c.timesWon);
        if (c.message) {
            ASSERT_EQ(popup.menssages.size(), 1u);
            EXPECT_EQ(popup.menssages[0], c.message);
        } else {
            EXPECT_TRUE(popup.menssages.empty());
        }
        EXPECT_EQ(PosBattlePopup::diamontsRewards, c.diamonds);
        // A missing keeper or a next level past the end is an ordinary situation and must not be
        // logged as an error.
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        // Removes the keepers that survive loads; otherwise the next case would go on with the old
        // message keeper and the old progression. The text object stays because it is installed
        // once for the whole test.
        for (GameObject* o : engine->allObjects())
            if (o->name() != "Texts") DestroyImmediate(o);
    }
}

TEST_F(PosBattlePopupTest, ANewMessageReplacesTheWaitingOne) {
    PosBattlePopup& popup = OpenMenu();
    popup.SetMenssage_NextLevel(30, 2, 0);
    // The second call replaces both the text and the amount: 35 is owed afterwards, not 65.
    popup.SetMenssage_NextLevel(35, 3, 0);
    ASSERT_EQ(popup.menssages.size(), 1u);
    EXPECT_EQ(popup.menssages[0], "Saved!- 35 diamonds!- Village 3 is free");
    EXPECT_EQ(PosBattlePopup::diamontsRewards, 35);
}

TEST_F(PosBattlePopupTest, TheFirstWinDiamondsArePaidOnceBackInTheMainMenu) {
    PosBattlePopup& popup = OpenMenu();
    const LevelInfo& won = *levels[0];

    // The battle: victory handling leaves the message, then unlocks the next level.
    engine->scenes().LoadScene("Level 1");
    Step();
    // The level has not been won yet, so its count is 0 and this is a first win. Unlocking level 2
    // before this call would drop the village from the message.
    popup.SetMenssage_NextLevel(won.GetDiamontsRewards(), won.levelNumber + 1, won.timesWon);
    LevelProgression::instance->UnlcokNextLevel(won.levelNumber);
    EXPECT_EQ(PosBattlePopup::diamontsRewards, 30);

    // A scene load that is not the main menu shows and pays nothing.
    engine->scenes().LoadScene("Level 1");
    Step();
    EXPECT_TRUE(OpenMessages().empty());
    EXPECT_EQ(GameCurrency::totalDiamonts, 0);
    // The message is kept through the other scene, together with the 30 diamonds, until the main
    // menu loads.
    EXPECT_EQ(popup.menssages.size(), 1u);

    // Back in the main menu: shown once and paid once.
    engine->scenes().LoadScene("Main menu");
    Step();
    ASSERT_EQ(PosBattlePopup::instance, &popup);  // the menu's second copy removed itself
    auto open = OpenMessages();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->text(0), "Saved!- 30 diamonds!- Village 2 is free");
    EXPECT_EQ(popup.popup.get(), open[0]);
    EXPECT_TRUE(popup.menssages.empty());
    EXPECT_EQ(GameCurrency::totalDiamonts, 30);
    EXPECT_EQ(PosBattlePopup::diamontsRewards, 0);
    // The key appears in the store only if the wallet saves at payment, so the diamonds would not
    // be lost by leaving the game now.
    EXPECT_TRUE(store.HasKey(GameCurrency::prefsKey));  // the wallet saved the payment

    // The player closes it; later menu loads neither show nor pay again.
    EXPECT_TRUE(open[0]->ClickButton(0));
    StepSeconds(1);
    // The handle reads as empty once the closed pop-up is gone.
    EXPECT_FALSE(popup.popup);
    // Nothing is waiting or owed by now, so the total has to stay at 30 and not grow to 60 or 90.
    for (int i = 0; i < 2; ++i) {
        engine->scenes().LoadScene("Main menu");
        Step();
        EXPECT_TRUE(OpenMessages().empty());
        EXPECT_EQ(GameCurrency::totalDiamonts, 30);
    }
}

TEST_F(PosBattlePopupTest, ASecondVictoryPaysNothingMore) {
    PosBattlePopup& popup = OpenMenu();
    // With level 2 open and one earlier win, neither piece of the message applies, so nothing is
    // stored and nothing is owed.
    levels[1]->isLocked = false;
    levels[0]->timesWon = 1;
    popup.SetMenssage_NextLevel(levels[0]->GetDiamontsRewards(), 2, levels[0]->timesWon);
    engine->scenes().LoadScene("Main menu");
    Step();
    EXPECT_TRUE(OpenMessages().empty());
    EXPECT_EQ(GameCurrency::totalDiamonts, 0);
}

TEST_F(PosBattlePopupTest, DiamondsStayOwedWhileTheMenuHasNoWallet) {
    // Registering the name again replaces the fixture's menu with one that has a keeper but no
    // wallet.
    engine->scenes().Register(
        "Main menu", [] { GameObject::Create("Message keeper")->AddComponent<PosBattlePopup>(); });
    PosBattlePopup& popup = OpenMenu();
    popup.SetMenssage_NextLevel(30, 2, 0);
    {
        // Captures the log for this load alone, where the keeper finds diamonds to pay and nowhere
        // to put them.
        LogCapture log;
        engine->scenes().LoadScene("Main menu");
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "30 diamonds stay owed"));
    }
    EXPECT_EQ(PosBattlePopup::diamontsRewards, 30);
    EXPECT_EQ(OpenMessages().size(), 1u);  // the message itself was shown

    // This menu has a wallet and makes no keeper of its own. The payment therefore comes from the
    // keeper that survived, and it needs no waiting message to make it.
    engine->scenes().Register("Main menu",
                              [] { GameObject::Create("Wallet")->AddComponent<GameCurrency>(); });
    engine->scenes().LoadScene("Main menu");
    Step();
    EXPECT_EQ(GameCurrency::totalDiamonts, 30);
    EXPECT_EQ(PosBattlePopup::diamontsRewards, 0);
}

}  // namespace
}  // namespace ww
