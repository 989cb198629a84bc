// The balance display: grouped coin and diamond counts that follow the
// wallet's count-up, plain air-strike and lives counts, and a display that
// lost its label.
#include "economy/currency_text.h"

#include <gtest/gtest.h>

#include "airstrike/air_strike_controller.h"
#include "battle/village_lifes_controller.h"
#include "economy_fixture.h"
#include "platform/ui/widgets.h"

namespace ww {
namespace {

using test::EconomyTest;

// Puts a label and a display on one object, picks the currency kind, and reads back the text the
// display writes. The totals and events behind it are static, so a test can set a total or raise
// an event without a wallet; the diamond test drives a real one. The last two tests count
// subscribers to see that a display stops listening once its label or its object is gone.
class CurrencyTextTest : public EconomyTest {
protected:
    CurrencyText* CreateDisplay(GameCurrency::CURRENCY type) {
        // Holds back the wake-up until the function returns, so the display already knows its type
        // when it writes its first text.
        BuildScope scope;
        GameObject* object = GameObject::Create("Balance");
        object->AddComponent<Text>()->text = "placeholder";
        CurrencyText* display = object->AddComponent<CurrencyText>();
        display->type = type;
        return display;
    }
};

TEST_F(CurrencyTextTest, CoinsShowTheTotalThenFollowTheCountUp) {
    GameCurrency::totalCoins = 1234;
    CurrencyText* display = CreateDisplay(GameCurrency::COINS);
    // Both group separators stay in the text when the groups before them are empty: 0 has two
    // leading spaces, 1234 has one and 1234567 has none.
    EXPECT_EQ(display->t->text, " 1 234");
    GameCurrency::onUpgradeCoins.Raise(1234567);
    EXPECT_EQ(display->t->text, "1 234 567");
    GameCurrency::onUpgradeDiamonts.Raise(5);
    EXPECT_EQ(display->t->text, "1 234 567") << "diamond numbers are not coins";
}

TEST_F(CurrencyTextTest, DiamondsFollowTheWalletToTheExactTotal) {
    GameCurrency::totalDiamonts = 0;
    CurrencyText* display = CreateDisplay(GameCurrency::DIAMONTS);
    EXPECT_EQ(display->t->text, "  0");
    GameCurrency* wallet = CreateWallet();
    Step(40);
    wallet->EarnDiamonts(2500);
    // Longer than the half-second count-up, so the last published number is the full total.
    StepSeconds(0.6f);
    EXPECT_EQ(display->t->text, " 2 500");
}

TEST_F(CurrencyTextTest, AirStrikesAndLivesArePlainNumbers) {
    AirStrikeController::totalAirstrikes = 1234;
    GameObject::Create("Village")->AddComponent<VillageLifesController>()->currentLifes = 20;
    EXPECT_EQ(CreateDisplay(GameCurrency::AIRSTRIKES)->t->text, "1234");
    EXPECT_EQ(CreateDisplay(GameCurrency::LIFES)->t->text, "20");
}

TEST_F(CurrencyTextTest, LivesFollowTheVillage) {
    CurrencyText* display = CreateDisplay(GameCurrency::LIFES);
    VillageLifesController::onUpgradeLifes.Raise(7);
    EXPECT_EQ(display->t->text, "7");
}

TEST_F(CurrencyTextTest, LivesWithoutAVillageShowZero) {
    EXPECT_EQ(CreateDisplay(GameCurrency::LIFES)->t->text, "0");
}

TEST_F(CurrencyTextTest, ADisplayThatLostItsLabelRemovesItself) {
    CurrencyText* display = CreateDisplay(GameCurrency::COINS);
    GameObject* object = display->gameObject();
    std::size_t listeners = GameCurrency::onUpgradeCoins.SubscriberCount();
    Destroy(object->GetComponent<Text>());
    Step();
    // The display notices the missing label when a number arrives: it unsubscribes during this
    // raise, and the component is gone after the next step.
    GameCurrency::onUpgradeCoins.Raise(10);
    EXPECT_EQ(GameCurrency::onUpgradeCoins.SubscriberCount(), listeners - 1);
    Step();
    EXPECT_EQ(object->GetComponent<CurrencyText>(), nullptr);
}

TEST_F(CurrencyTextTest, DestroyedDisplayStopsListening) {
    std::size_t before = GameCurrency::onUpgradeDiamonts.SubscriberCount();
    CurrencyText* display = CreateDisplay(GameCurrency::DIAMONTS);
    EXPECT_EQ(GameCurrency::onUpgradeDiamonts.SubscriberCount(), before + 1);
    Destroy(display->gameObject());
    Step();
    EXPECT_EQ(GameCurrency::onUpgradeDiamonts.SubscriberCount(), before);
}

}  // namespace
}  // namespace ww
