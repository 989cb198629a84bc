#include "economy/game_currency.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "battle/battle_stats.h"
#include "battle/game_controller.h"
#include "economy/number_format.h"
#include "economy/price.h"
#include "levels/level_info.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/services/key_value_store.h"
#include "platform/services/toast.h"
#include "platform/ui/ui_toast.h"
#include "platform/ui/widgets.h"
#include "profile/language_manager.h"
#include "profile/my_encriptation.h"
#include "profile/my_sound.h"
#include "tuning/remote_config_downloader.h"

namespace ww {
namespace {

using namespace NumberFormat;

// ---- localised text and toasts

std::string Localised(std::string_view key) {
    return LanguageManager::GetText(key);
}

std::string MissingMoneyKey(GameCurrency::CURRENCY kind) {
    return kind == GameCurrency::COINS ? "nocoins" : "nodiamonts";
}

// The short platform toast; the UI toast shows the same text over the game
// window, where the native toast has no surface of its own.
void ShowShortToast(const std::string& text) {
    Services::toast().ShowToast(text);
    UIToast::Show(text, UIToast::kShortSeconds);
}

// ---- saved-value encoding: the game's shared one (Base64 of the UTF-8 text)

std::string EncodeSavedText(std::string_view text) {
    return MyEncriptation::Encript(text);
}
std::optional<std::string> DecodeSavedText(std::string_view text) {
    return MyEncriptation::TryDecript(text);
}

// The diamonds of a saved "cds" text: the integer in its first ':'-field. The
// wallet never holds a negative balance, so a negative one is damage too.
std::optional<int> ParseSavedDiamonds(std::string_view decoded) {
    std::string_view field = decoded.substr(0, decoded.find(':'));
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || error != std::errc() || end != field.data() + field.size() || value < 0)
        return std::nullopt;
    return value;
}

// ---- calls into the battle controller (there is none in the main menu)

// The level's starting coins. Without a battle, the coins themselves.
int LevelStartingCoins() {
    GameController* battle = GameController::instance;
    if (battle && battle->level) return battle->level->startingCoins;
    return GameCurrency::totalCoins;
}

// Asks the battle controller to price the chosen extras (coins and lives) again.
void RecomputePreBattlePrice() {
    if (GameController::instance) GameController::instance->UpdatePrebattlePrice();
}

// Whether the chosen extras are still affordable; without a battle controller
// the extra coins are checked on their own.
bool PreBattlePriceAffordable(const GameCurrency& wallet) {
    if (GameController::instance) return GameController::instance->CanBuyExtras();
    return GameCurrency::totalDiamonts >= wallet.GetExtraCoinsCost();
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void GameCurrency::Awake() {
    instance = this;
    if (Services::store().HasKey(prefsKey)) {
        Load();
        UpdateAllTexts();
    } else {
        totalDiamonts = 0;
    }
}

void GameCurrency::Start() {
    StartCoroutine(StartRoutine());
}

Routine GameCurrency::StartRoutine() {
    co_await NextFrame();
    // The diamond count-up started at creation is still running here; cut
    // short, it would leave the diamond label at a wrong number for the whole
    // scene, so it shows its total before the coins take over.
    if (countUpRunning_ && countUpKind_ != COINS) PublishCountUp(countUpKind_, 0, 1.0f);
    UpdateCurrenciesTexts(0, COINS);
}

void GameCurrency::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Only a flush: diamonds are saved at every change, and writing them again
// here would bring back the key a reset of all data has just deleted.
void GameCurrency::OnApplicationQuit() {
    Services::store().Flush();
}

// ---------------------------------------------------------------- earning and spending

void GameCurrency::EarnCoins(int amount) {
    int previous = totalCoins;
    totalCoins = SaturatedAdd(totalCoins, amount);
    BattleStats::coinsEarned =
        SaturatedAdd(BattleStats::coinsEarned, std::max(0, totalCoins - previous));
    UpdateCurrenciesTexts(previous, COINS);
    checkPrices.Raise();
}

void GameCurrency::EarnDiamonts(int amount, bool animate) {
    if (amount <= 0) return;
    int previous = totalDiamonts;
    totalDiamonts = SaturatedAdd(totalDiamonts, amount);
    oldValueDiamonts = previous;
    if (animate) {
        UpdateCurrenciesTexts(previous, DIAMONTS);
    } else {
        // A later UpdateAllTexts counts up from here.
        oldValueCoins = totalCoins;
    }
    Save();
    checkPrices.Raise();
}

bool GameCurrency::CanBuy(const Price& price, bool showToastIfCant) {
    bool can = true;
    if (price.currency == COINS) can = totalCoins >= price.cost;
    if (price.currency == DIAMONTS) can = totalDiamonts >= price.cost;
    // Air strikes and lives are held (and checked) by their owners.
    if (!can && showToastIfCant) ShowCantBuyToast(price.currency);
    return can;
}

bool GameCurrency::Buy(const Price& price) {
    if (!CanBuy(price, true)) {
        ShowMissingMoneyToast(price.currency);  // once more, without pacing
        return false;
    }
    PlayBuySound();
    if (price.currency == DIAMONTS) {
        oldValueDiamonts = totalDiamonts;
        totalDiamonts = SaturatedSubtract(totalDiamonts, price.cost);
        Save();
        UpdateCurrenciesTexts(oldValueDiamonts, DIAMONTS);
    } else if (price.currency == COINS) {
        oldValueCoins = totalCoins;
        totalCoins = SaturatedSubtract(totalCoins, price.cost);
        BattleStats::coinsSpent = SaturatedAdd(BattleStats::coinsSpent, oldValueCoins - totalCoins);
        UpdateCurrenciesTexts(oldValueCoins, COINS);
    }
    checkPrices.Raise();
    return true;
}

void GameCurrency::ShowCantBuyToast(CURRENCY kind) {
    if (Time::timeSinceLevelLoad < kToastSceneDelay) return;
    if (Time::unscaledTime - lastToestTime < kToastInterval) return;
    lastToestTime = float(Time::unscaledTime);
    ShowMissingMoneyToast(kind);
}

void GameCurrency::ShowMissingMoneyToast(CURRENCY kind) {
    ShowShortToast(Localised(MissingMoneyKey(kind)));
}

void GameCurrency::PlayBuySound() {
    if (buySound) buySound->Play();
}

// ---------------------------------------------------------------- names and icons

std::string GameCurrency::GetCurrencyTranslatedText(CURRENCY kind) {
    switch (kind) {
        case COINS:
            return Localised("coins");
        case AIRSTRIKES:
            return Localised("airstrikes");
        case LIFES:
            return Localised("lifes");
        default:
            return Localised("diamonts");
    }
}

const std::string& GameCurrency::GetCurrencySprite(CURRENCY kind) const {
    switch (kind) {
        case COINS:
            return coinsSprite;
        case DIAMONTS:
            return DiamondsSprite;
        case AIRSTRIKES:
            return airstrikesSprite;
        default:
            return lifesSprite;
    }
}

// ---------------------------------------------------------------- count-up

void GameCurrency::UpdateAllTexts() {
    UpdateCurrenciesTexts(oldValueCoins, COINS);
    UpdateCurrenciesTexts(oldValueDiamonts, DIAMONTS);  // replaces the coin count-up
}

void GameCurrency::UpdateCurrenciesTexts(int oldValue, CURRENCY kind) {
    StopCoroutine(countUpRoutine_);
    unsigned number = ++countUpNumber_;
    countUpRunning_ = false;
    if (!isActiveAndEnabled()) {
        // No routine can run on an inactive wallet: show the total at once.
        PublishCountUp(kind, oldValue, 1.0f);
        return;
    }
    countUpKind_ = kind;
    countUpRunning_ = true;
    countUpRoutine_ = StartCoroutine(UpdateCurrencieTextsRotine(oldValue, kind, number));
}

Routine GameCurrency::UpdateCurrencieTextsRotine(int oldValue, CURRENCY kind, unsigned number) {
    if (Time::timeSinceLevelLoad > 1.0) PlayBuySound();
    float progress = 0;
    int framesWithoutProgress = 0;
    for (;;) {
        PublishCountUp(kind, oldValue, progress);
        // A listener may have started a newer count-up: this one says nothing more.
        if (countUpNumber_ != number) co_return;
        if (progress == 0 && ++framesWithoutProgress >= kStalledFrames) break;
        co_await NextFrame();
        progress += Time::deltaTime / timeAnimation;
        if (progress >= 1) break;
    }
    countUpRunning_ = false;
    PublishCountUp(kind, oldValue, 1.0f);
}

// Raises the number to show at `progress` (0..1) of the count-up; at 1 the
// exact total. Diamonds count from oldValueDiamonts whatever the argument.
void GameCurrency::PublishCountUp(CURRENCY kind, int oldValue, float progress) {
    bool coins = kind == COINS;
    int total = coins ? totalCoins : totalDiamonts;
    int from = coins ? oldValue : oldValueDiamonts;
    // Double precision keeps every 32-bit start value exact.
    int shown =
        progress >= 1 ? total : TruncateToInt(double(progress) * (double(total) - from) + from);
    (coins ? onUpgradeCoins : onUpgradeDiamonts).Raise(shown);
}

// ---------------------------------------------------------------- battle-end rewards

int GameCurrency::GetDiamontsWon_ReamaningCoins(int reamaningCoins) {
    return RemoteConfigDownloader::SafeDivide(reamaningCoins,
                                              RemoteConfigDownloader::CoinsPerDiamonts);
}

int GameCurrency::GetDiamontsWon_EnemiesKilled(int enemiesKilled) {
    int units = RemoteConfigDownloader::SafeDivide(enemiesKilled,
                                                   RemoteConfigDownloader::DiamontsPerEnemies);
    return TruncateToInt(
        std::pow(float(units), RemoteConfigDownloader::DiamontsPerEnemiesPowFactor));
}

// ---------------------------------------------------------------- extra-coins packs

int GameCurrency::GetExtraCoinsAmount() const {
    return SaturatedMultiply(extraCoinsPackCount, RemoteConfigDownloader::ExtraCoinsCount);
}

int GameCurrency::GetExtraCoinsCost() const {
    float diamonds =
        float(extraCoinsPackCount) * float(RemoteConfigDownloader::ExtraCoinsStartingPrice);
    return TruncateToInt(std::pow(diamonds, 1.5f));
}

void GameCurrency::AddExtrasCoins() {
    extraCoinsPackCount = SaturatedAdd(extraCoinsPackCount, 1);
    WriteExtraCoinsText();
    RecomputePreBattlePrice();
    if (!PreBattlePriceAffordable(*this)) RemoveExtraCoins();
}

void GameCurrency::RemoveExtraCoins() {
    extraCoinsPackCount = std::max(0, extraCoinsPackCount - 1);
    WriteExtraCoinsText();
    RecomputePreBattlePrice();
}

void GameCurrency::ApplyExtrasChanges() {
    EarnCoins(GetExtraCoinsAmount());
}

void GameCurrency::WriteExtraCoinsText() {
    if (!extraCoinsText) return;
    extraCoinsText->text = Decimal(std::int64_t(LevelStartingCoins()) + GetExtraCoinsAmount());
}

// ---------------------------------------------------------------- saved diamonds

void GameCurrency::Save() {
    Services::store().SetString(prefsKey, EncodeSavedText(Decimal(totalDiamonts) + ":"));
}

void GameCurrency::Load() {
    std::string saved = Services::store().GetString(prefsKey);
    std::optional<std::string> decoded = DecodeSavedText(saved);
    std::optional<int> diamonds = decoded ? ParseSavedDiamonds(*decoded) : std::nullopt;
    if (!diamonds) {
        // A damaged value must not lock the player out of the shop.
        Log::Warning("cds: saved diamonds unreadable (\"" + saved + "\"), counting 0");
    }
    totalDiamonts = diamonds.value_or(0);
}

}  // namespace ww
