/*
 * Turns a count of bought steps into a price, a bonus and a multiplier. Only the count is saved;
 * Load() reads it back and derives the rest. A purchase checks the step limit and the wallet,
 * pays, raises the count, and then reprices and saves from the new count. GetUpgradeTotal() loads
 * on first use, so a total asked for before Load() still includes the saved steps.
 */
#include "economy/upgrades/incremental_upgrade.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "economy/game_currency.h"
#include "economy/number_format.h"
#include "platform/engine/log.h"
#include "platform/services/key_value_store.h"
#include "profile/my_encriptation.h"
#include "tuning/remote_config_downloader.h"

namespace ww {
namespace {

// The steps of a saved value: the count in its first ':'-field.
std::optional<int> ParseSavedSteps(const std::string& stored) {
    auto text = MyEncriptation::TryDecript(stored);
    if (!text) return std::nullopt;
    // Without a ':' find() gives npos, and the whole text becomes the field.
    std::string_view field = std::string_view(*text).substr(0, text->find(':'));
    int value = 0;
    const char* end = field.data() + field.size();
    auto [last, error] = std::from_chars(field.data(), end, value);
    // from_chars stops at the first character that is no digit, so "12x" parses as 12 and only the
    // last != end test rejects it.
    if (field.empty() || error != std::errc() || last != end) return std::nullopt;
    if (value < 0 || value > IncrementalUpgrade::kMostSavedSteps) return std::nullopt;
    return value;
}

}  // namespace

float IncrementalUpgrade::GetUpgradeValue(int level) const {
    const float value = upgradeCurve.Evaluate(static_cast<float>(level));
    if (roundToNearst == kNoRounding) return value;
    // nearbyint rounds exact halves to the even neighbour: 12.5 -> 10 with 5.
    return std::nearbyint(value / roundToNearst) * roundToNearst;
}

float IncrementalUpgrade::GetUpgradeTotal() {
    if (!isLoaded) Load();
    float total = 0;
    for (int level = 1; level <= timesBrought; ++level) total += GetUpgradeValue(level);
    return total;
}

std::string IncrementalUpgrade::GetValueString() {
    const double rounded = std::round(static_cast<double>(GetUpgradeTotal()));
    // A tiny negative total must not read "-0".
    const auto whole = static_cast<std::int64_t>(rounded == 0 ? 0 : rounded);
    return "+" + NumberFormat::Decimal(whole) + "%";
}

bool IncrementalUpgrade::CanBuyIncremental() const {
    return maxTimesBrought == kNoLimit || timesBrought < maxTimesBrought;
}

bool IncrementalUpgrade::CanAfford(bool showToastIfCant) const {
    // The limit comes first, so an upgrade with no steps left does not raise a missing-money
    // toast.
    if (!CanBuyIncremental()) return false;
    GameCurrency* wallet = GameCurrency::instance;
    return wallet && wallet->CanBuy(price, showToastIfCant);
}

void IncrementalUpgrade::BuyUpgrade() {
    // A true CanBuy() also means the wallet exists, so instance can be dereferenced here. The
    // count stays as it was unless Buy() succeeds.
    if (!CanBuy() || !GameCurrency::instance->Buy(price)) return;
    timesBrought = NumberFormat::SaturatedAdd(timesBrought, 1);
    UpdatePrice();
    Save();
    SendAnalitcs({{"Time brought", timesBrought}});
}

// With cost 100, one step and factor 1.73, q is 20, its power about 178 and a about 55.6, which
// rounds to 56 and gives 280.
int IncrementalUpgrade::PriceForStep(int initialCost, int steps, float powFactor) {
    const int q = NumberFormat::SaturatedMultiply(initialCost, steps) / 5;
    const float a = (std::pow(static_cast<float>(q), powFactor) + initialCost) / 5.0f;
    // A price beyond the largest int stays there instead of wrapping.
    constexpr float kLargestStep = std::numeric_limits<int>::max() / 5;
    const float step = std::nearbyint(a);
    // The negated test catches NaN as well. The largest float below the bound is 429496704, and
    // five times that, 2147483520, still fits an int.
    if (!(step < kLargestStep)) return std::numeric_limits<int>::max() / 5 * 5;
    return 5 * static_cast<int>(step);
}

// Only the amount is rewritten; the currency kind of price stays as it is.
void IncrementalUpgrade::UpdatePrice() {
    price.cost =
        PriceForStep(initialPrice.cost, timesBrought, RemoteConfigDownloader::UpgradePowFactor);
}

// A total of 15 points gives a multiplier of 1.15.
void IncrementalUpgrade::LoadTotalValue() {
    upgradeTotalValue = GetUpgradeTotal() / 100 + 1;
}

void IncrementalUpgrade::Save() {
    Services::store().SetString(saveKey(),
                                MyEncriptation::Encript(std::to_string(timesBrought) + ":"));
}

void IncrementalUpgrade::Load() {
    // Marked first: the total below would otherwise start this load again.
    isLoaded = true;
    KeyValueStore& store = Services::store();
    if (!store.HasKey(saveKey())) return;
    std::optional<int> steps = ParseSavedSteps(store.GetString(saveKey()));
    if (!steps) {
        Log::Warning("Saved upgrade (\"" + saveKey() + "\") is damaged; treated as not bought");
        steps = 0;
    }
    timesBrought = *steps;
    UpdatePrice();
    upgradeTotalValue = GetUpgradeTotal() / 100 + 1;
}

// Load() leaves the fields alone when the key is missing, so deleting it is not enough and they
// are put back here too.
void IncrementalUpgrade::ResetUpgrade() {
    Services::store().DeleteKey(saveKey());
    timesBrought = 0;
    upgradeTotalValue = 1;
    price = initialPrice.Clone();
}

}  // namespace ww
