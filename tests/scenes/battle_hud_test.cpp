// What the battle screen tells the player, on the shipped Level 1: the
// balances follow the game, the pre-battle panel shows the lives at once, and
// every label speaks the player's language.
#include <gtest/gtest.h>

#include <string>

#include "economy/game_currency.h"
#include "economy/price.h"
#include "platform/input/pointer_events.h"
#include "platform/services/key_value_store.h"
#include "platform/services/services.h"
#include "platform/ui/widgets.h"
#include "profile/language_manager.h"
#include "support/level_battle_fixture.h"

namespace ww::test {
namespace {

class BattleHudTest : public LevelBattleTest {
protected:
    static std::string TextAt(const std::string& path) {
        GameObject* object = PointerEvents::FindByPath(path);
        Text* text = object ? object->GetComponent<Text>() : nullptr;
        return text ? text->text : "<no text at " + path + ">";
    }
    // Balances are written in the wallet's grouped pattern, padded in front.
    static std::string Trimmed(const std::string& text) {
        std::size_t first = text.find_first_not_of(' ');
        return first == std::string::npos ? "" : text.substr(first);
    }
    static std::string ButtonLabel(const std::string& path) {
        GameObject* object = PointerEvents::FindByPath(path);
        Button* button = object ? object->GetComponent<Button>() : nullptr;
        return button && button->label() ? button->label()->text : "<no button at " + path + ">";
    }
};

TEST_F(BattleHudTest, TheBalancesFollowTheWalletTheVillageAndTheStrikes) {
    LoadLevel();
    EXPECT_EQ(TextAt("Battle UI/Pre battle/Extra lifes"), "10")
        << "the lives show before the player touches the panel";
    StartBattle();
    Step();
    Step(120);  // the count-up to the starting coins
    EXPECT_EQ(Trimmed(TextAt("Battle UI/Game/Coins/Amount")), "300");
    EXPECT_EQ(TextAt("Battle UI/Game/Lives/Amount"), "10");
    EXPECT_EQ(TextAt("Battle UI/Game/Air strikes/Amount"), "0");

    ASSERT_TRUE(GameCurrency::instance->Buy(Price(GameCurrency::COINS, 120)));
    Step(120);  // the count-down to the new balance
    EXPECT_EQ(Trimmed(TextAt("Battle UI/Game/Coins/Amount")), "180");
    VillageLifesController::instance->currentLifes = 7;
    VillageLifesController::instance->UpdateTexts();
    EXPECT_EQ(TextAt("Battle UI/Game/Lives/Amount"), "7");
}

TEST_F(BattleHudTest, TheButtonsSpeakThePlayersLanguage) {
    struct Case {
        const char* path;
        const char* english;
        const char* portuguese;
    } cases[] = {
        {"Battle UI/Game/Build", "Build", "Construir"},
        {"Battle UI/Game/Airstrike", "Air strike", "Ataque aéreo"},
        {"Battle UI/Pre battle/Start battle", "Start", "Começar"},
    };
    for (const char* language : {"English", "Portuguese"}) {
        SCOPED_TRACE(language);
        // The player's choice, as the settings store it; a scene reads it when it loads.
        Services::store().SetString(LanguageManager::prefsKey, language);
        LoadLevel();
        StartBattle();
        Step();
        for (const Case& c : cases)
            EXPECT_EQ(ButtonLabel(c.path),
                      std::string(language) == "English" ? c.english : c.portuguese)
                << c.path;
        ASSERT_TRUE(UI::Click("Build"));
        Step();
        EXPECT_EQ(TextAt("Battle UI/Game/Build mode/Hint")
                      .rfind(std::string(language) == "English" ? "Build mode" : "Modo de", 0),
                  0u)
            << "build mode says what it is";
    }
}

}  // namespace
}  // namespace ww::test
