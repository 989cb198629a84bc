/*
 * Holds the player's match counts and moves them between memory and one encoded text in the
 * key-value store. Awake settles which object is the live one and keeps it across scene changes;
 * Start then loads, and quitting saves. Loading parses the whole text before it touches a field,
 * so a damaged value changes no count.
 */
#include "profile/user_data.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "economy/number_format.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/services/key_value_store.h"
#include "profile/my_encriptation.h"

namespace ww {
namespace {

struct Counts {
    int lost, won, killed;
};

// A count as saved: plain decimal digits that fit an int.
std::optional<int> ParseCount(std::string_view field) {
    int value = 0;
    const char* end = field.data() + field.size();
    auto [last, error] = std::from_chars(field.data(), end, value);
    // from_chars accepts a minus sign, so negatives are refused here; `last != end` refuses
    // trailing characters, as in "12a".
    if (field.empty() || error != std::errc() || last != end || value < 0) return std::nullopt;
    return value;
}

// "3:5:40:" gives "3", "5" and "40"; without the last colon the pieces are the same.
std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    while (!text.empty()) {
        std::size_t colon = text.find(':');
        fields.push_back(text.substr(0, colon));
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);  // the empty piece after the last ":" is never added
    }
    return fields;
}

std::optional<Counts> ParseSaved(const std::string& stored) {
    auto text = MyEncriptation::TryDecript(stored);
    if (!text) return std::nullopt;
    // The pieces are views, so `text` has to stay alive until the counts are parsed.
    auto fields = SplitFields(*text);
    if (fields.size() < 3) return std::nullopt;
    // Defeats come first, then victories, as GetSaveString writes them. Changing the order in one
    // place only would swap the two counts without an error.
    auto lost = ParseCount(fields[0]), won = ParseCount(fields[1]), killed = ParseCount(fields[2]);
    if (!lost || !won || !killed) return std::nullopt;
    return Counts{*lost, *won, *killed};
}

// Call site of the game services (leaderboards, online subsystem). Until the
// GameServicesController exists there is no one to report to: answers false.
bool ReportVictoriesToGameServices(int /*victories*/) {
    return false;
}

}  // namespace

void UserData::Load() {
    auto& store = Services::store();
    if (store.HasKey(prefs)) {
        if (auto counts = ParseSaved(store.GetString(prefs))) {
            matchesLost = counts->lost;
            matchesVictories = counts->won;
            enemiesKilled = counts->killed;
        } else {
            // Keeps the game usable: the statistics start from what they hold
            // and the next save replaces the damaged value.
            Log::Warning("Saved match statistics (\"" + prefs +
                         "\") are damaged; starting from zero");
        }
    }
    isLoaded = true;
}

int UserData::TotalMatches() const {
    return NumberFormat::SaturatedAdd(matchesVictories, matchesLost);
}

void UserData::CountVictory(int killed) {
    matchesVictories = NumberFormat::SaturatedAdd(matchesVictories, 1);
    // A negative kill count adds nothing: -4 is taken as 0.
    enemiesKilled = NumberFormat::SaturatedAdd(enemiesKilled, std::max(killed, 0));
}

void UserData::CountDefeat(int killed) {
    matchesLost = NumberFormat::SaturatedAdd(matchesLost, 1);
    enemiesKilled = NumberFormat::SaturatedAdd(enemiesKilled, std::max(killed, 0));
}

void UserData::Save() {
    Services::store().SetString(prefs, GetSaveString());
}

std::string UserData::GetSaveString() const {
    return MyEncriptation::Encript(std::to_string(matchesLost) + ":" +
                                   std::to_string(matchesVictories) + ":" +
                                   std::to_string(enemiesKilled) + ":");
}

void UserData::UpdateLeaderboardVictories() {
    if (!ReportVictoriesToGameServices(matchesVictories))
        Log::Error("GameServicesController not found: victories not reported");
}

void UserData::Awake() {
    // A second object removes itself and leaves the first one's counts alone.
    if (instance && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void UserData::Start() {
    if (IsLive()) Load();
}

void UserData::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the live object.
    if (IsLive()) instance = nullptr;
}

void UserData::OnApplicationQuit() {
    // A duplicate never loaded anything, so its zeros must not replace the saved counts.
    if (IsLive()) Save();
}

}  // namespace ww
