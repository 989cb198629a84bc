// The price display: its text, icon and colours, and how it follows the
// wallet's balance changes.
#include "economy/price_display.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "economy_fixture.h"
#include "platform/services/key_value_store.h"
#include "platform/ui/widgets.h"
#include "settings/accessibility.h"

namespace ww {
namespace {

using test::EconomyTest;

// Builds a price display by hand, gives it prices and compares its label, icon and colours with
// the balances held in static fields of the wallet class. Colour changes are reached in several
// ways: by setting a price, by calling CheckLabel, through the wallet's checkPrices event, or by
// switching the palette. Most tests call Step once after building, so that the display has started
// before it is priced; one prices it first on purpose. This yellow stands for the label's own
// colour and differs from both red and white, so a restored colour cannot be mistaken for a
// fallback.
const Color kYellow{1, 0.9f, 0.2f, 1};

class PriceDisplayTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        wallet = CreateWallet();
        wallet->coinsSprite = "coin icon";
        wallet->DiamondsSprite = "diamond icon";
        wallet->airstrikesSprite = "rock icon";
        wallet->lifesSprite = "heart icon";
    }

    // A display with its label (tinted `labelColor`) and icon, built as a scene does.
    PriceDisplay* CreateDisplay(Color labelColor = kYellow) {
        // The scope stays open until the return, so the label and icon references are already set
        // when it closes.
        BuildScope scope;
        GameObject* object = GameObject::Create("Price");
        Text* label = GameObject::Create("Cost", &object->transform())->AddComponent<Text>();
        label->color = labelColor;
        Image* icon = GameObject::Create("Icon", &object->transform())->AddComponent<Image>();
        PriceDisplay* display = object->AddComponent<PriceDisplay>();
        display->costText = label;
        display->currencyImage = icon;
        return display;
    }

    GameCurrency* wallet = nullptr;
};

struct TextCase {
    Price price;
    // The first flag is a field of the display, the second an argument of SetCurrentPrice.
    bool showNegative, completeText;
    // Holds the amount only; the test appends the currency name, which depends on the translation.
    const char* expected;
    const char* sprite;
};

class PriceTextTest : public PriceDisplayTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(PriceTextTest, WritesTheAmountAndShowsTheIcon) {
    const TextCase& c = GetParam();
    PriceDisplay* display = CreateDisplay();
    display->showNegative = c.showNegative;
    // Hides the object first, so the later activeSelf check proves that setting a price shows it
    // again.
    display->DisablePrice();
    display->SetCurrentPrice(c.price, c.completeText);
    std::string expected = c.expected;
    if (c.completeText) expected += " " + GameCurrency::GetCurrencyTranslatedText(c.price.currency);
    EXPECT_EQ(display->costText->text, expected);
    EXPECT_EQ(display->currencyImage->sprite, c.sprite);
    EXPECT_TRUE(display->gameObject()->activeSelf());
    ASSERT_TRUE(display->GetPrice().has_value());
    EXPECT_EQ(*display->GetPrice(), c.price);
}

// showNegative puts a minus before a positive cost only: 50 becomes -50, 0 stays 0 and -5 does not
// get a second sign. The sign is for display, since GetPrice must still return the price as given.
// Amounts are written in full here, 1234567 included.
INSTANTIATE_TEST_SUITE_P(
    Prices, PriceTextTest,
    ::testing::Values(
        TextCase{{GameCurrency::COINS, 50}, false, false, "50", "coin icon"},
        TextCase{{GameCurrency::COINS, 50}, true, false, "-50", "coin icon"},
        TextCase{{GameCurrency::COINS, 0}, true, false, "0", "coin icon"},
        TextCase{{GameCurrency::COINS, -5}, true, false, "-5", "coin icon"},
        TextCase{{GameCurrency::DIAMONTS, 1234567}, false, false, "1234567", "diamond icon"},
        TextCase{{GameCurrency::DIAMONTS, 11}, false, true, "11", "diamond icon"},
        TextCase{{GameCurrency::AIRSTRIKES, 3}, true, true, "-3", "rock icon"},
        TextCase{{GameCurrency::LIFES, 2}, false, true, "2", "heart icon"}));

struct ColourCase {
    int coins, diamonds;
    Price price;
    bool selling;
    bool red;
};

class PriceColourTest : public PriceDisplayTest,
                        public ::testing::WithParamInterface<ColourCase> {};

TEST_P(PriceColourTest, TurnsRedWhenTheComparedBalanceIsShort) {
    const ColourCase& c = GetParam();
    GameCurrency::totalCoins = c.coins;
    GameCurrency::totalDiamonts = c.diamonds;
    PriceDisplay* display = CreateDisplay();
    // Starts the display before it is priced, so the colour comes from SetCurrentPrice and not
    // from the start.
    Step();
    display->sellingDisplay = c.selling;
    display->SetCurrentPrice(c.price);
    EXPECT_EQ(display->costText->color, c.red ? Color::red() : kYellow);
    if (!c.selling) {
        EXPECT_EQ(display->currencyImage->color, c.red ? Color::red() : Color::white());
        EXPECT_EQ(display->CanBuy(), !c.red);
    } else {
        EXPECT_FALSE(display->CanBuy()) << "a sale is never red, affordable or not";
    }
}

// A balance equal to the price is enough: 30 coins pay for 30, while 29 turn it red even with 100
// diamonds at hand. The last row asks for INT_MAX with no coins and still keeps the label's
// colour, because a selling display skips the comparison.
INSTANTIATE_TEST_SUITE_P(
    Balances, PriceColourTest,
    ::testing::Values(ColourCase{30, 0, {GameCurrency::COINS, 30}, false, false},
                      ColourCase{29, 100, {GameCurrency::COINS, 30}, false, true},
                      ColourCase{100, 10, {GameCurrency::DIAMONTS, 11}, false, true},
                      ColourCase{0, 11, {GameCurrency::DIAMONTS, 11}, false, false},
                      // unlike the wallet, the display compares these with the coins
                      ColourCase{0, 100, {GameCurrency::AIRSTRIKES, 1}, false, true},
                      ColourCase{5, 0, {GameCurrency::LIFES, 5}, false, false},
                      ColourCase{0, 0, {GameCurrency::COINS, INT_MAX}, true, false}));

// The same price gets opposite answers. The wallet accepts one AIRSTRIKES, while the display
// compares the cost of 1 with a coin balance that is still below it.
TEST_F(PriceDisplayTest, WalletExceptionsDoNotApplyToTheDisplay) {
    PriceDisplay* display = CreateDisplay();
    Step();
    display->SetCurrentPrice({GameCurrency::AIRSTRIKES, 1});
    EXPECT_TRUE(wallet->CanBuy({GameCurrency::AIRSTRIKES, 1}, false));
    EXPECT_FALSE(display->CanBuy());
}

TEST_F(PriceDisplayTest, StartsWithDotsUntilAPriceIsSet) {
    PriceDisplay* display = CreateDisplay();
    EXPECT_FALSE(display->GetPrice().has_value());
    EXPECT_FALSE(display->CanBuy());
    display->CheckLabel();  // nothing to check yet
    Step();
    EXPECT_EQ(display->costText->text, "...");
    EXPECT_EQ(display->costText->color, kYellow);
}

TEST_F(PriceDisplayTest, FollowsBalanceChangesWhileEnabled) {
    PriceDisplay* display = CreateDisplay();
    Step();
    display->SetCurrentPrice({GameCurrency::COINS, 100});
    ASSERT_EQ(display->costText->color, Color::red());

    // The display is not touched here: the balance change alone has to reach it through
    // checkPrices.
    wallet->EarnCoins(100);
    EXPECT_EQ(display->costText->color, kYellow);
    EXPECT_EQ(display->currencyImage->color, Color::white());

    display->SetEnabled(false);
    // Leaves 50 coins against a price of 100, so a display that still listened would turn red.
    ASSERT_TRUE(wallet->Buy({GameCurrency::COINS, 50}));
    EXPECT_EQ(display->costText->color, kYellow) << "a disabled display does not listen";

    display->SetEnabled(true);
    // Brings the balance to 51, still short of 100, so the red label proves that the display hears
    // changes again.
    wallet->EarnCoins(1);
    EXPECT_EQ(display->costText->color, Color::red());
    EXPECT_EQ(GameCurrency::checkPrices.SubscriberCount(), 1u) << "one subscription, not two";
}

// The display has to remember the label's colour before it first paints it red. If it read the
// colour only on starting, it would store red and never get back to yellow.
TEST_F(PriceDisplayTest, KeepsItsOwnColourWhenPricedBeforeItStarts) {
    PriceDisplay* display = CreateDisplay();
    display->SetCurrentPrice({GameCurrency::DIAMONTS, 5});  // red before Start
    Step();
    GameCurrency::totalDiamonts = 5;
    // The balance was assigned directly, so the event is raised by hand to make the display
    // compare again.
    GameCurrency::checkPrices.Raise();
    EXPECT_EQ(display->costText->color, kYellow);
}

TEST_F(PriceDisplayTest, TransparentLabelColourComesBackWhite) {
    PriceDisplay* display = CreateDisplay(Color::clear());
    Step();
    display->SetCurrentPrice({GameCurrency::COINS, 1});
    EXPECT_EQ(display->costText->color, Color::red());
    GameCurrency::totalCoins = 1;
    display->CheckLabel();
    EXPECT_EQ(display->costText->color, Color::white());
}

// Only the alpha of this colour is zero, which shows that the fall back to white depends on alpha
// and not on the other channels. A selling display skips that fallback and writes the remembered
// colour unchanged.
TEST_F(PriceDisplayTest, SellingDisplayGivesBackExactlyItsRememberedColour) {
    const Color faded{1, 0.9f, 0.2f, 0};
    PriceDisplay* display = CreateDisplay(faded);
    display->sellingDisplay = true;
    Step();
    // Painted from outside, so the next check shows that the colour comes from what the display
    // remembered and not from what the label holds now.
    display->costText->color = Color::red();
    display->SetCurrentPrice({GameCurrency::COINS, 40});
    EXPECT_EQ(display->costText->color, faded) << "only a price to pay falls back to white";
    display->sellingDisplay = false;
    // The label is repainted by this call, now as a price to pay: 40 coins are wanted and the
    // balance is short.
    display->CheckLabel();
    EXPECT_EQ(display->costText->color, Color::red());
    GameCurrency::totalCoins = 40;
    display->CheckLabel();
    EXPECT_EQ(display->costText->color, Color::white());
}

TEST_F(PriceDisplayTest, DisablePriceHidesTheDisplayAndStopsListening) {
    PriceDisplay* display = CreateDisplay();
    Step();
    display->SetCurrentPrice({GameCurrency::COINS, 10});
    display->DisablePrice();
    EXPECT_FALSE(display->gameObject()->activeSelf());
    EXPECT_EQ(GameCurrency::checkPrices.SubscriberCount(), 0u);
    Destroy(display->gameObject());
    // Lets the destruction run; tearing down a display that has already stopped listening must
    // leave the count at zero.
    Step();
    EXPECT_EQ(GameCurrency::checkPrices.SubscriberCount(), 0u);
}

}  // namespace
}  // namespace ww

namespace ww {
namespace {

// With the colour-blind palette an unaffordable price is orange, not red, and
// carries a crossed-out mark; switching the palette repaints it at once.
TEST_F(PriceDisplayTest, TheColourBlindPaletteRepaintsAndMarksAnUnaffordablePrice) {
    Services::Install(std::make_unique<MemoryKeyValueStore>());
    PriceDisplay* display = CreateDisplay();
    Step();
    display->SetCurrentPrice({GameCurrency::COINS, 100});
    // Looks the child up on each call, because it does not exist until the palette first needs it
    // and a pointer fetched earlier would stay null.
    auto mark = [&]() -> GameObject* {
        Transform* found = display->transform().Find("Not affordable");
        return found ? found->gameObject() : nullptr;
    };
    EXPECT_EQ(mark(), nullptr) << "no mark without the palette";

    AccessibilityOptions options;
    options.colorBlindPalette = true;
    Accessibility::Set(options);
    // The channels run from 0 to 1, so 230 and 159 out of 255 become about 0.90 and 0.62.
    const Color orange{230 / 255.0f, 159 / 255.0f, 0, 1};
    EXPECT_EQ(display->costText->color, orange);
    ASSERT_NE(mark(), nullptr);
    EXPECT_TRUE(mark()->activeSelf());

    wallet->EarnCoins(100);
    EXPECT_EQ(display->costText->color, kYellow);
    // The mark is switched off rather than removed, so the lookup must still find it here.
    EXPECT_FALSE(mark()->activeSelf()) << "an affordable price shows no mark";
    Services::ResetToDefaults();
}

}  // namespace
}  // namespace ww
