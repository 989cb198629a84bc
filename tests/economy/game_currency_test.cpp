// The wallet: earning, spending, affordability, the saved diamonds, the
// count-up of the shown balances, the paced toasts, the battle-end formulas
// and the extra-coins packs.
#include "economy/game_currency.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "battle/game_controller.h"
#include "economy/price.h"
#include "economy/price_display.h"
#include "economy_fixture.h"
#include "levels/level_info.h"
#include "platform/engine/log.h"
#include "platform/ui/ui_toast.h"
#include "platform/ui/widgets.h"

namespace ww {
namespace {

using test::EconomyTest;
using test::WalletEvents;
using Kind = GameCurrency::CURRENCY;

// Drives a wallet through its calls, then checks the static totals, the raised events, the stored
// diamond text and the toasts. A test that needs a given diamond balance sets it after the wallet
// wakes, because waking loads that total. An animated change starts a count-up from the old value
// and then raises checkPrices; diamonds are stored before that event. Time moves by Step and
// StepSeconds: count-ups run on game time, toast pacing on real time. The tables feed one test
// body with boundary values.
const char* kNoCoins = "Not enough coins!";
const char* kNoDiamonds = "Not enough diamonds!";

class WalletTest : public EconomyTest {
protected:
    // A wallet past its start-up count-up (still inside the first second of
    // the scene), with the announcements cleared.
    GameCurrency* StartedWallet() {
        // Half a second of count-up ends between 28 and 32 steps, so 40 steps outlast it,
        // including the frame that Start waits. Clearing the log afterwards lets a test compare it
        // whole, with no start-up events in it.
        GameCurrency* wallet = CreateWallet();
        Step(40);
        events.Clear();
        return wallet;
    }
    WalletEvents events;
};

// ---------------------------------------------------------------- affordability

struct CanBuyCase {
    int coins, diamonds;
    Price price;
    bool expected;
};

// Each table row runs as a test of its own with a new fixture, so a balance set for one row does
// not reach the next.
class CanBuyTest : public WalletTest, public ::testing::WithParamInterface<CanBuyCase> {};

TEST_P(CanBuyTest, ComparesTheBalanceOfTheKind) {
    const CanBuyCase& c = GetParam();
    GameCurrency* wallet = StartedWallet();
    GameCurrency::totalCoins = c.coins;
    // Set after the wallet is made: waking loads this total from the store and, with no saved key,
    // would put it back to 0.
    GameCurrency::totalDiamonts = c.diamonds;
    EXPECT_EQ(wallet->CanBuy(c.price, false), c.expected);
    EXPECT_EQ(toast->shownCount(), 0);  // no toast without being asked
}

// Exactly 30 coins cover a price of 30 and 29 do not, even beside 999 diamonds, so the balance of
// the price's own kind decides. The comparison is signed: -10 covers -20, because -10 is the
// larger number.
INSTANTIATE_TEST_SUITE_P(Prices, CanBuyTest,
                         ::testing::Values(CanBuyCase{30, 0, {GameCurrency::COINS, 30}, true},
                                           CanBuyCase{29, 999, {GameCurrency::COINS, 30}, false},
                                           CanBuyCase{0, 0, {GameCurrency::COINS, 0}, true},
                                           CanBuyCase{-10, 0, {GameCurrency::COINS, -20}, true},
                                           CanBuyCase{999, 10, {GameCurrency::DIAMONTS, 11}, false},
                                           CanBuyCase{0, 11, {GameCurrency::DIAMONTS, 11}, true},
                                           // the wallet does not hold air strikes or lives
                                           CanBuyCase{0, 0, {GameCurrency::AIRSTRIKES, 5}, true},
                                           CanBuyCase{0, 0, {GameCurrency::LIFES, INT_MAX}, true}));

// ---------------------------------------------------------------- buying

struct BuyCase {
    int coins, diamonds;
    Price price;
    bool bought;
    int coinsAfter, diamondsAfter;
};

class BuyTest : public WalletTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyTest, DeductsOnlyWhatTheWalletHolds) {
    const BuyCase& c = GetParam();
    GameCurrency* wallet = StartedWallet();
    GameCurrency::totalCoins = c.coins;
    GameCurrency::totalDiamonts = c.diamonds;
    EXPECT_EQ(wallet->Buy(c.price), c.bought);
    EXPECT_EQ(GameCurrency::totalCoins, c.coinsAfter);
    EXPECT_EQ(GameCurrency::totalDiamonts, c.diamondsAfter);
    // An air-strike or zero-cost purchase still raises checkPrices, so the log is non-empty for
    // every row that buys and empty for each refusal.
    EXPECT_EQ(events.log.empty(), !c.bought) << "announces exactly the successful purchases";
}

// Paying INT_MIN from 0 would give 2147483648, one more than an int can hold, so the balance stops
// at INT_MAX. Exactly 50 diamonds pay a price of 50 and leave 0.
INSTANTIATE_TEST_SUITE_P(
    Prices, BuyTest,
    ::testing::Values(BuyCase{100, 5, {GameCurrency::COINS, 30}, true, 70, 5},
                      BuyCase{20, 500, {GameCurrency::COINS, 30}, false, 20, 500},
                      BuyCase{7, 50, {GameCurrency::DIAMONTS, 50}, true, 7, 0},
                      BuyCase{7, 10, {GameCurrency::DIAMONTS, 11}, false, 7, 10},
                      BuyCase{0, 0, {GameCurrency::AIRSTRIKES, 999}, true, 0, 0},
                      BuyCase{3, 4, {GameCurrency::LIFES, 2}, true, 3, 4},
                      BuyCase{40, 0, {GameCurrency::COINS, 0}, true, 40, 0},
                      // a negative cost pays out; a 32-bit cost at the edge saturates
                      BuyCase{10, 0, {GameCurrency::COINS, -5}, true, 15, 0},
                      BuyCase{0, 0, {GameCurrency::COINS, INT_MIN}, true, INT_MAX, 0},
                      BuyCase{0, 1, {GameCurrency::DIAMONTS, INT_MIN}, true, 0, INT_MAX}));

TEST_F(WalletTest, DiamondPurchaseSavesThenAnnouncesInOrder) {
    GameCurrency* wallet = StartedWallet();
    GameCurrency::totalDiamonts = 100;
    std::string savedWhenChecked;
    // Reads the store from inside the raise of checkPrices, so a save made after that event would
    // leave this string different from the expected one.
    Subscription<> probe(GameCurrency::checkPrices,
                         [&] { savedWhenChecked = store->GetString("cds"); });

    ASSERT_TRUE(wallet->Buy({GameCurrency::DIAMONTS, 40}));
    // The count-up publishes its starting value at once, which is the total before the purchase:
    // 100 now, and 60 only after later steps.
    EXPECT_EQ(events.log, (std::vector<std::string>{"diamonts:100", "check"}));
    EXPECT_EQ(savedWhenChecked, "NjA6");  // Base64 of "60:"
    EXPECT_EQ(wallet->oldValueDiamonts, 100);

    StepSeconds(0.6f);
    EXPECT_EQ(events.diamonds.back(), 60);
}

TEST_F(WalletTest, CoinPurchaseCountsDownWithoutSaving) {
    GameCurrency* wallet = StartedWallet();
    GameCurrency::totalCoins = 100;
    ASSERT_TRUE(wallet->Buy({GameCurrency::COINS, 30}));
    EXPECT_EQ(events.log, (std::vector<std::string>{"coins:100", "check"}));
    EXPECT_EQ(wallet->oldValueCoins, 100);
    EXPECT_FALSE(store->HasKey("cds"));
    StepSeconds(0.6f);
    EXPECT_EQ(events.coins.back(), 70);
}

TEST_F(WalletTest, FailedPurchaseChangesNothingAndShowsTheUnpacedToast) {
    GameCurrency* wallet = StartedWallet();
    GameCurrency::totalCoins = 5;
    GameCurrency::totalDiamonts = 5;
    int plays = sound->playCount();
    // Inside the first second of the scene the paced toast stays quiet.
    EXPECT_FALSE(wallet->Buy({GameCurrency::COINS, 6}));
    EXPECT_FALSE(wallet->Buy({GameCurrency::DIAMONTS, 6}));
    EXPECT_FALSE(wallet->Buy({GameCurrency::AIRSTRIKES, 1}) == false);  // always affordable
    // The two refusals leave no event at all; the single check comes from the air-strike purchase,
    // which has no balance to count and so no number to announce.
    EXPECT_TRUE(events.log.size() == 1 && events.log[0] == "check");
    EXPECT_EQ(sound->playCount(), plays + 1);  // only the air-strike purchase played
    EXPECT_EQ(GameCurrency::totalCoins, 5);
    EXPECT_EQ(GameCurrency::totalDiamonts, 5);
    EXPECT_FALSE(store->HasKey("cds"));
    ASSERT_EQ(toast->toasts().size(), 2u);
    EXPECT_EQ(toast->toasts()[0], kNoCoins);
    EXPECT_EQ(toast->toasts()[1], kNoDiamonds);
    ASSERT_EQ(UIToast::history().size(), 2u);
    EXPECT_EQ(UIToast::history()[1].text, kNoDiamonds);
}

TEST_F(WalletTest, FailedPurchaseAfterTheSceneStartShowsPacedAndUnpacedToasts) {
    GameCurrency* wallet = StartedWallet();
    PassSceneStart();
    EXPECT_FALSE(wallet->Buy({GameCurrency::COINS, 1}));
    EXPECT_EQ(toast->shownCount(), 2);  // the paced one and the one of Buy
    // No time passes between the two refusals, so the pacing blocks one toast while Buy's own
    // still comes: 2 + 1 = 3.
    EXPECT_FALSE(wallet->Buy({GameCurrency::COINS, 1}));
    EXPECT_EQ(toast->shownCount(), 3);  // paced one held back
}

// One sound serves both the purchase and the count-up. In the first second the count-up is silent,
// so a purchase adds 1 play; later it adds 2.
TEST_F(WalletTest, PurchaseSoundPlaysAgainWithTheCountUpAfterTheSceneStart) {
    GameCurrency* wallet = StartedWallet();
    GameCurrency::totalCoins = 100;
    int before = sound->playCount();
    wallet->Buy({GameCurrency::COINS, 1});
    EXPECT_EQ(sound->playCount(), before + 1);
    PassSceneStart();
    before = sound->playCount();
    wallet->Buy({GameCurrency::COINS, 1});
    EXPECT_EQ(sound->playCount(), before + 2);
}

// ---------------------------------------------------------------- earning

TEST_F(WalletTest, EarnCoinsAddsAnyAmountAndAnnounces) {
    GameCurrency* wallet = StartedWallet();
    GameCurrency::totalCoins = 20;
    // Coins accept a negative amount, unlike diamonds, and the total may fall below zero: 20 - 50
    // = -30.
    wallet->EarnCoins(-50);
    EXPECT_EQ(GameCurrency::totalCoins, -30);
    EXPECT_EQ(events.log, (std::vector<std::string>{"coins:20", "check"}));
    wallet->EarnCoins(INT_MAX);
    // The first INT_MAX brings -30 to 2147483617, which still fits; this second one would overflow
    // and is clamped.
    wallet->EarnCoins(INT_MAX);
    EXPECT_EQ(GameCurrency::totalCoins, INT_MAX);  // saturates, never wraps
    EXPECT_FALSE(store->HasKey("cds"));
}

class IgnoredDiamondsTest : public WalletTest, public ::testing::WithParamInterface<int> {};

TEST_P(IgnoredDiamondsTest, ChangeNothingLogNothingSaveNothing) {
    GameCurrency* wallet = StartedWallet();
    GameCurrency::totalDiamonts = 9;
    LogCapture logs;
    wallet->EarnDiamonts(GetParam());
    wallet->EarnDiamonts(GetParam(), false);
    Step(3);
    EXPECT_EQ(GameCurrency::totalDiamonts, 9);
    EXPECT_TRUE(events.log.empty());
    EXPECT_FALSE(store->HasKey("cds"));
    EXPECT_TRUE(logs.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Amounts, IgnoredDiamondsTest, ::testing::Values(0, -5, INT_MIN));

struct SavedCase {
    int diamonds;
    const char* stored;
};

class SaveDiamondsTest : public WalletTest, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(SaveDiamondsTest, StoresTheBase64OfTheTotalAndAColon) {
    GameCurrency* wallet = StartedWallet();
    wallet->EarnDiamonts(GetParam().diamonds);
    EXPECT_EQ(store->GetString("cds"), GetParam().stored);
    EXPECT_EQ(events.log, (std::vector<std::string>{"diamonts:0", "check"}));
}

// The padding follows from the length of the text: "1:" has two bytes and ends in one equals sign,
// "250:" has four and ends in two.
INSTANTIATE_TEST_SUITE_P(Totals, SaveDiamondsTest,
                         ::testing::Values(SavedCase{1, "MTo="}, SavedCase{250, "MjUwOg=="},
                                           SavedCase{1234, "MTIzNDo="},
                                           SavedCase{INT_MAX, "MjE0NzQ4MzY0Nzo="}));

TEST_F(WalletTest, EarnDiamondsOverflowSaturates) {
    GameCurrency* wallet = StartedWallet();
    GameCurrency::totalDiamonts = 10;
    wallet->EarnDiamonts(INT_MAX);
    EXPECT_EQ(GameCurrency::totalDiamonts, INT_MAX);
    EXPECT_EQ(store->GetString("cds"), "MjE0NzQ4MzY0Nzo=");
}

TEST_F(WalletTest, EarnDiamondsWithoutAnimationLeavesTheCountUpForLater) {
    GameCurrency* wallet = StartedWallet();
    GameCurrency::totalCoins = 77;
    GameCurrency::totalDiamonts = 10;
    // Without animation the save and checkPrices still happen, but no number is published. Both
    // old balances are noted, coins included, so that UpdateAllTexts can start its count-ups from
    // them later.
    wallet->EarnDiamonts(5, false);
    EXPECT_EQ(events.log, (std::vector<std::string>{"check"}));
    EXPECT_EQ(wallet->oldValueCoins, 77);
    EXPECT_EQ(wallet->oldValueDiamonts, 10);
    EXPECT_EQ(store->GetString("cds"), "MTU6");  // "15:"

    events.Clear();
    wallet->UpdateAllTexts();
    EXPECT_EQ(events.log, (std::vector<std::string>{"coins:77", "diamonts:10"}));
    StepSeconds(0.6f);
    // Only one count-up runs at a time. The coin one publishes its first value, then the diamond
    // one takes its place, so coins get a single event. Here 77 is both the old and the new total,
    // so the coin label is right all the same.
    EXPECT_EQ(events.coins.size(), 1u) << "the diamond count-up replaced the coin one";
    EXPECT_EQ(events.diamonds.back(), 15);
}

// ---------------------------------------------------------------- saved diamonds

struct LoadCase {
    const char* stored;
    int diamonds;
    bool warns;
};

// Uses the plain economy fixture, because the store has to be filled before the wallet wakes and
// StartedWallet would clear the announcements checked here.
class LoadDiamondsTest : public EconomyTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadDiamondsTest, ReadsTheFirstFieldAndCountsDamageAsZero) {
    store->SetString("cds", GetParam().stored);
    GameCurrency::totalDiamonts = 500;
    LogCapture logs;
    WalletEvents events;
    CreateWallet();
    EXPECT_EQ(GameCurrency::totalDiamonts, GetParam().diamonds);
    EXPECT_EQ(logs.Count(LogLevel::Warning), GetParam().warns ? 1 : 0);
    // Load is followed by the count-ups, the diamond one last.
    ASSERT_FALSE(events.diamonds.empty());
    StepSeconds(0.6f);
    EXPECT_EQ(events.diamonds.back(), GetParam().diamonds);
}

// Negative numbers and numbers beyond int count as damage, as does Base64 without its padding: the
// 250 row appears again with its two equals signs cut off and loads as 0 with a warning.
INSTANTIATE_TEST_SUITE_P(
    Values, LoadDiamondsTest,
    ::testing::Values(LoadCase{"MjUwOg==", 250, false}, LoadCase{"NDI=", 42, false},
                      LoadCase{"NzpqdW5rOg==", 7, false}, LoadCase{"MDo=", 0, false},
                      LoadCase{"MjE0NzQ4MzY0Nzo=", INT_MAX, false},
                      LoadCase{"YWJjOg==", 0, true},          // "abc:"
                      LoadCase{"LTUwOg==", 0, true},          // "-50:" is never written
                      LoadCase{"LTE6", 0, true},              // "-1:"
                      LoadCase{"OTk5OTk5OTk5OTk6", 0, true},  // "99999999999:" overflows
                      LoadCase{"not base64!", 0, true}, LoadCase{"MjUwOg", 0, true},
                      LoadCase{"", 0, true}));

TEST_F(EconomyTest, NoSavedKeyMeansNoDiamonds) {
    // The static total outlives wallets, so a missing key has to set it to 0 and not just leave
    // it. The wallet does not create the key while loading.
    GameCurrency::totalDiamonts = 500;
    CreateWallet();
    EXPECT_EQ(GameCurrency::totalDiamonts, 0);
    EXPECT_FALSE(store->HasKey("cds"));
}

TEST_F(EconomyTest, DiamondsSurviveIntoTheNextWallet) {
    GameCurrency* first = CreateWallet();
    first->EarnDiamonts(321);
    Destroy(first->gameObject());
    // Destroy takes effect in this step, which also clears the instance, so the next wallet can
    // take its place.
    Step();
    EXPECT_EQ(GameCurrency::instance, nullptr);
    GameCurrency::totalDiamonts = 0;  // as after a restart of the program
    GameCurrency* second = CreateWallet();
    EXPECT_EQ(GameCurrency::instance, second);
    EXPECT_EQ(GameCurrency::totalDiamonts, 321);
}

TEST_F(EconomyTest, QuittingFlushesTheSavedDiamonds) {
    GameCurrency* wallet = CreateWallet();
    wallet->EarnDiamonts(12);
    int flushes = store->flushCount();
    engine->Quit();
    EXPECT_EQ(store->GetString("cds"), "MTI6");
    EXPECT_GT(store->flushCount(), flushes);
}

TEST_F(EconomyTest, QuittingAfterAResetOfAllDataDoesNotWriteTheDiamondsBack) {
    GameCurrency* wallet = CreateWallet();
    wallet->EarnDiamonts(250);
    ASSERT_TRUE(store->HasKey("cds"));
    store->DeleteAll();  // the reset, before the main menu is loaded again
    // The total in memory is still 250 here. Quitting must not save it, or the deleted key would
    // return and the next start would load the old diamonds.
    engine->Quit();
    EXPECT_FALSE(store->HasKey("cds"));
    GameCurrency::totalDiamonts = 0;  // as after a restart of the program
    CreateWallet();
    EXPECT_EQ(GameCurrency::totalDiamonts, 0);
}

// ---------------------------------------------------------------- count-up

TEST_F(WalletTest, CountUpRunsFromOldToNewInHalfASecondOfGameTime) {
    GameCurrency* wallet = StartedWallet();
    wallet->EarnCoins(600);
    // 28 steps end just short of half a second and the 4 below pass it, which brackets the
    // duration without relying on the exact frame of the last value.
    Step(28);
    ASSERT_FALSE(events.coins.empty());
    EXPECT_EQ(events.coins.front(), 0);
    EXPECT_LT(events.coins.back(), 600);
    for (std::size_t i = 1; i < events.coins.size(); ++i)
        EXPECT_LE(events.coins[i - 1], events.coins[i]);
    Step(4);
    EXPECT_EQ(events.coins.back(), 600);
    std::size_t published = events.coins.size();
    Step(10);
    EXPECT_EQ(events.coins.size(), published) << "the count-up ended";
}

TEST_F(WalletTest, CountUpFollowsTheGameSpeed) {
    GameCurrency* wallet = StartedWallet();
    Time::timeScale = 2;
    wallet->EarnCoins(600);
    // At double speed half a second of game time passes in about 15 steps instead of 30, so 16 are
    // enough.
    Step(16);
    EXPECT_EQ(events.coins.back(), 600);
}

TEST_F(WalletTest, PausedCountUpShowsTheStartFourTimesThenTheTotal) {
    GameCurrency* wallet = StartedWallet();
    GameCurrency::totalCoins = 10;
    Time::timeScale = 0;
    wallet->EarnCoins(100);
    EXPECT_EQ(events.coins, (std::vector<int>{10}));
    // With game time stopped the half second never passes, yet the count-up must still end. The
    // first 10 comes from EarnCoins itself; three steps publish the other three and the total, 10
    // + 100 = 110, so the label is right even in a pause.
    Step(3);
    EXPECT_EQ(events.coins, (std::vector<int>{10, 10, 10, 10, 110}));
    Step(5);
    EXPECT_EQ(events.coins.size(), 5u);
}

TEST_F(WalletTest, CoinPurchaseCancelsARunningDiamondCountUp) {
    GameCurrency* wallet = StartedWallet();
    GameCurrency::totalCoins = 50;
    wallet->EarnDiamonts(300);
    Step(10);
    int shown = events.diamonds.back();
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 300);
    ASSERT_TRUE(wallet->Buy({GameCurrency::COINS, 10}));
    Step(60);
    // The coin count-up has replaced the diamond one, which is neither finished nor resumed,
    // although the diamond total is already 300.
    EXPECT_EQ(events.diamonds.back(), shown) << "the diamond label stays where it was";
    EXPECT_EQ(events.coins.back(), 40);
}

TEST_F(WalletTest, ListenerStartingACountUpSilencesTheOldOne) {
    GameCurrency* wallet = StartedWallet();
    GameCurrency::totalCoins = 100;
    bool bought = false;
    // Buys from inside the first diamond event, so the coin count-up starts while the diamond one
    // is still in its raise. The flag keeps later diamond events from buying again, which would
    // spend more than one coin.
    Subscription<int> buyer(GameCurrency::onUpgradeDiamonts, [&](int) {
        if (!bought) bought = wallet->Buy({GameCurrency::COINS, 1});
    });
    wallet->EarnDiamonts(50);
    Step(60);
    EXPECT_TRUE(bought);
    EXPECT_EQ(events.diamonds, (std::vector<int>{0})) << "nothing after the cancel";
    EXPECT_EQ(events.coins.back(), 99);
}

TEST_F(EconomyTest, StartCountsTheCoinsUpFromZeroAfterOneFrame) {
    GameCurrency::totalCoins = 300;
    GameCurrency* wallet = CreateWallet();
    WalletEvents events;
    Step();  // Start: waits one frame
    EXPECT_TRUE(events.coins.empty());
    Step();
    ASSERT_FALSE(events.coins.empty());
    EXPECT_EQ(events.coins.front(), 0);
    StepSeconds(0.6f);
    EXPECT_EQ(events.coins.back(), 300);
    EXPECT_EQ(GameCurrency::instance, wallet);
}

// ---------------------------------------------------------------- toasts

TEST_F(WalletTest, ToastsArePacedInRealTimeAlsoWhilePaused) {
    GameCurrency* wallet = StartedWallet();
    Price coins(GameCurrency::COINS, 1);
    EXPECT_FALSE(wallet->CanBuy(coins, true));
    EXPECT_EQ(toast->shownCount(), 0) << "none in the first second of the scene";

    PassSceneStart();
    EXPECT_FALSE(wallet->CanBuy(coins, true));
    EXPECT_EQ(toast->shownCount(), 1);
    EXPECT_EQ(toast->lastToast(), kNoCoins);

    StepSeconds(1.0f);
    EXPECT_FALSE(wallet->CanBuy(coins, true));
    EXPECT_EQ(toast->shownCount(), 1) << "one second later: still paced";

    Time::timeScale = 0;  // paused: real time still runs
    // 1.0 + 0.8 = 1.8 seconds after the toast is still too soon, and 0.3 more, 2.1, is enough.
    // Asking for diamonds shows that both kinds share one timer.
    StepSeconds(0.8f);
    EXPECT_FALSE(wallet->CanBuy({GameCurrency::DIAMONTS, 1}, true));
    EXPECT_EQ(toast->shownCount(), 1);
    StepSeconds(0.3f);
    // The refused attempt at 1.8 seconds did not restart the wait; otherwise this one would stay
    // quiet.
    EXPECT_FALSE(wallet->CanBuy({GameCurrency::DIAMONTS, 1}, true));
    EXPECT_EQ(toast->shownCount(), 2);
    EXPECT_EQ(toast->lastToast(), kNoDiamonds);
    EXPECT_FLOAT_EQ(wallet->lastToestTime, float(Time::unscaledTime));
}

struct ToastCase {
    Kind kind;
    const char* text;
};

class ToastTextTest : public WalletTest, public ::testing::WithParamInterface<ToastCase> {};

TEST_P(ToastTextTest, NamesTheMissingMoney) {
    GameCurrency* wallet = StartedWallet();
    PassSceneStart();
    wallet->ShowCantBuyToast(GetParam().kind);
    EXPECT_EQ(toast->lastToast(), GetParam().text);
    ASSERT_NE(UIToast::current(), nullptr);
    EXPECT_EQ(UIToast::current()->text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ToastTextTest,
                         ::testing::Values(ToastCase{GameCurrency::COINS, kNoCoins},
                                           ToastCase{GameCurrency::DIAMONTS, kNoDiamonds},
                                           ToastCase{GameCurrency::AIRSTRIKES, kNoDiamonds},
                                           ToastCase{GameCurrency::LIFES, kNoDiamonds}));

// ---------------------------------------------------------------- names and icons

struct NameCase {
    Kind kind;
    const char* key;
    // A pointer to the wallet's field for this kind, so one test body can fill and read a
    // different icon each time.
    std::string GameCurrency::*sprite;
};

class CurrencyNameTest : public WalletTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(CurrencyNameTest, TranslatesAndDrawsEachKind) {
    GameCurrency* wallet = StartedWallet();
    std::string text = GameCurrency::GetCurrencyTranslatedText(GetParam().kind);
    EXPECT_EQ(text, LanguageManager::GetText(GetParam().key));
    // The comparison above would also hold if both lookups failed alike; this check and the next
    // rule that out.
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, LanguageManager::kNoTable);
    wallet->*GetParam().sprite = std::string("icon-") + GetParam().key;
    EXPECT_EQ(wallet->GetCurrencySprite(GetParam().kind), wallet->*GetParam().sprite);
    EXPECT_EQ(Price(GetParam().kind, 1).GetCurrencyImage(), wallet->*GetParam().sprite);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CurrencyNameTest,
    ::testing::Values(NameCase{GameCurrency::COINS, "coins", &GameCurrency::coinsSprite},
                      NameCase{GameCurrency::DIAMONTS, "diamonts", &GameCurrency::DiamondsSprite},
                      NameCase{GameCurrency::AIRSTRIKES, "airstrikes",
                               &GameCurrency::airstrikesSprite},
                      NameCase{GameCurrency::LIFES, "lifes", &GameCurrency::lifesSprite}));

TEST_F(WalletTest, UnknownKindsReadAsDiamondsAndLives) {
    GameCurrency* wallet = StartedWallet();
    auto odd = Kind(7);
    EXPECT_EQ(GameCurrency::GetCurrencyTranslatedText(odd), LanguageManager::GetText("diamonts"));
    EXPECT_EQ(wallet->GetCurrencySprite(odd), wallet->lifesSprite);
}

// ---------------------------------------------------------------- battle-end rewards

struct DivisionCase {
    int amount, divisor, expected;
};

class LeftoverCoinsTest : public EconomyTest, public ::testing::WithParamInterface<DivisionCase> {};

TEST_P(LeftoverCoinsTest, DividesByCoinsPerDiamond) {
    RemoteConfigDownloader::CoinsPerDiamonts = GetParam().divisor;
    EXPECT_EQ(GameCurrency::GetDiamontsWon_ReamaningCoins(GetParam().amount), GetParam().expected);
}

// The division drops the remainder toward zero: 69 / 35 = 1 and -69 / 35 = -1, not -2. A zero
// divisor gives 0 instead of a crash, and INT_MIN / -1, whose result 2147483648 does not fit,
// gives INT_MAX.
INSTANTIATE_TEST_SUITE_P(Coins, LeftoverCoinsTest,
                         ::testing::Values(DivisionCase{69, 35, 1}, DivisionCase{100, 35, 2},
                                           DivisionCase{34, 35, 0}, DivisionCase{69, 0, 0},
                                           DivisionCase{-69, 35, -1},
                                           DivisionCase{INT_MIN, -1, INT_MAX}));

struct KillsCase {
    // Kills needed for one unit; the units, not the kills, are raised to the power.
    int kills, perUnit;
    float power;
    int expected;
};

class KillRewardTest : public EconomyTest, public ::testing::WithParamInterface<KillsCase> {};

TEST_P(KillRewardTest, RaisesTheKillUnitsToThePowerFactor) {
    RemoteConfigDownloader::DiamontsPerEnemies = GetParam().perUnit;
    RemoteConfigDownloader::DiamontsPerEnemiesPowFactor = GetParam().power;
    EXPECT_EQ(GameCurrency::GetDiamontsWon_EnemiesKilled(GetParam().kills), GetParam().expected);
}

// Units are whole, so 13 kills at 14 each give none, and 140 give 10, squared 100. The result is
// cut to an int, and INT_MAX cubed is far beyond range and is clamped. A zero unit size gives 0.
INSTANTIATE_TEST_SUITE_P(Kills, KillRewardTest,
                         ::testing::Values(KillsCase{100, 14, 1.25f, 11},  // 7^1.25 = 11.39
                                           KillsCase{28, 14, 1.25f, 2},    // 2^1.25 = 2.38
                                           KillsCase{13, 14, 1.25f, 0}, KillsCase{140, 14, 2, 100},
                                           KillsCase{100, 0, 1.25f, 0},
                                           KillsCase{-100, 14, 1.25f, 0},  // no real power
                                           KillsCase{INT_MAX, 1, 3, INT_MAX}));

// ---------------------------------------------------------------- extra-coins packs

struct PackCase {
    int packs, coins, cost;
};

class ExtraCoinsPriceTest : public WalletTest, public ::testing::WithParamInterface<PackCase> {};

TEST_P(ExtraCoinsPriceTest, PricesPacksAtThePowerOneAndAHalf) {
    RemoteConfigDownloader::ExtraCoinsStartingPrice = 5;
    RemoteConfigDownloader::ExtraCoinsCount = 30;
    GameCurrency* wallet = StartedWallet();
    wallet->extraCoinsPackCount = GetParam().packs;
    EXPECT_EQ(wallet->GetExtraCoinsAmount(), GetParam().coins);
    EXPECT_EQ(wallet->GetExtraCoinsCost(), GetParam().cost);
}

// The cost is packs times the starting price, raised to 1.5 and cut down: 2 * 5 = 10 gives 31.62,
// so 31, and 10 * 5 = 50 gives 353.55, so 353. Coins grow evenly at 30 a pack while the cost per
// pack rises.
INSTANTIATE_TEST_SUITE_P(Packs, ExtraCoinsPriceTest,
                         ::testing::Values(PackCase{0, 0, 0}, PackCase{1, 30, 11},
                                           PackCase{2, 60, 31}, PackCase{3, 90, 58},
                                           PackCase{10, 300, 353}));

class ExtraCoinsTest : public WalletTest {
protected:
    void SetUp() override {
        WalletTest::SetUp();
        RemoteConfigDownloader::ExtraCoinsStartingPrice = 5;
        RemoteConfigDownloader::ExtraCoinsCount = 30;
        wallet = StartedWallet();
        label = GameObject::Create("Extra coins")->AddComponent<Text>();
        wallet->extraCoinsText = label;
        GameCurrency::totalCoins = 300;  // the level's starting coins
    }
    GameCurrency* wallet = nullptr;
    Text* label = nullptr;
};

TEST_F(ExtraCoinsTest, AddingPacksShowsTheStartingCoinsWithTheExtras) {
    GameCurrency::totalDiamonts = 100;
    wallet->AddExtrasCoins();
    EXPECT_EQ(wallet->extraCoinsPackCount, 1);
    EXPECT_EQ(label->text, "330");
    wallet->AddExtrasCoins();
    // 300 + 2 * 30. The extras stay out of totalCoins until applied; had the first pack been added
    // to it, this would read 390.
    EXPECT_EQ(label->text, "360");
    EXPECT_EQ(wallet->GetExtraCoinsCost(), 31);
}

TEST_F(ExtraCoinsTest, AnUnaffordablePackIsTakenBackAtOnce) {
    GameCurrency::totalDiamonts = 40;  // two packs cost 31, three 58
    wallet->AddExtrasCoins();
    wallet->AddExtrasCoins();
    wallet->AddExtrasCoins();
    EXPECT_EQ(wallet->extraCoinsPackCount, 2);
    EXPECT_EQ(label->text, "360");
}

TEST_F(ExtraCoinsTest, RemovingWithNoPackStaysAtZeroAndRewritesTheLabel) {
    // A text the wallet would not write, to show that the label is refreshed even when the count
    // does not change.
    label->text = "stale";
    wallet->RemoveExtraCoins();
    EXPECT_EQ(wallet->extraCoinsPackCount, 0);
    EXPECT_EQ(label->text, "300");
}

TEST_F(ExtraCoinsTest, ApplyingTheExtrasEarnsTheirCoins) {
    GameCurrency::totalDiamonts = 100;
    wallet->AddExtrasCoins();
    wallet->AddExtrasCoins();
    events.Clear();
    wallet->ApplyExtrasChanges();
    // 300 + 60: the extras go through the normal earning path, as the first event with the old
    // total 300 shows.
    EXPECT_EQ(GameCurrency::totalCoins, 360);
    EXPECT_EQ(events.log, (std::vector<std::string>{"coins:300", "check"}));
}

// In a battle the pre-battle price comes from the battle controller.
class BattleExtraCoinsTest : public ExtraCoinsTest {
protected:
    void SetUp() override {
        ExtraCoinsTest::SetUp();
        // Delays the wake-up until SetUp ends, so the controller finds its level and price display
        // already assigned.
        BuildScope scope;
        price = GameObject::Create("Pre-battle price")->AddComponent<PriceDisplay>();
        battle = GameObject::Create("Battle")->AddComponent<GameController>();
        battle->level = std::make_shared<LevelInfo>();
        // Differs from the 300 set above, so a label shows which starting amount was used.
        battle->level->startingCoins = 250;
        battle->preBattleDiamondsPrice = price;
    }
    PriceDisplay* price = nullptr;
    GameController* battle = nullptr;
};

TEST_F(BattleExtraCoinsTest, PacksRepriceThePreBattlePanel) {
    ASSERT_EQ(GameCurrency::totalCoins, 250);  // the battle set the starting coins
    GameCurrency::totalDiamonts = 40;
    wallet->AddExtrasCoins();
    EXPECT_EQ(label->text, "280");
    ASSERT_TRUE(price->GetPrice().has_value());
    EXPECT_EQ(*price->GetPrice(), Price(GameCurrency::DIAMONTS, 11));
    wallet->AddExtrasCoins();
    wallet->AddExtrasCoins();  // 58 > 40: taken back
    EXPECT_EQ(wallet->extraCoinsPackCount, 2);
    EXPECT_EQ(label->text, "310");
    // Taking a pack back has to reprice too, or the panel would still ask for 58.
    EXPECT_EQ(*price->GetPrice(), Price(GameCurrency::DIAMONTS, 31));
}

TEST_F(BattleExtraCoinsTest, RemovingWithNoPackStillReprices) {
    wallet->RemoveExtraCoins();
    EXPECT_EQ(wallet->extraCoinsPackCount, 0);
    EXPECT_EQ(label->text, "250");
    // With no pack the panel gets a price of 0, not an empty one.
    ASSERT_TRUE(price->GetPrice().has_value());
    EXPECT_EQ(*price->GetPrice(), Price(GameCurrency::DIAMONTS, 0));
}

}  // namespace
}  // namespace ww
