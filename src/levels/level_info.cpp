/*
 * Implements a level's record: its texts, rewards, star count, and the conversion of its progress
 * to and from saved text. GetSaveText writes comma-ended fields in a fixed order, and ReadSaveText
 * splits a piece and picks the same fields by index, so the two must change together. The parsing
 * helpers return nullopt on bad text, which lets ReadSaveText check the fields it requires before
 * it assigns the first member. Win, loss and enemy totals use saturating addition, so they cannot
 * wrap round to negative numbers.
 */
#include "levels/level_info.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "economy/number_format.h"
#include "profile/language_manager.h"
#include "waves/spawner.h"

namespace ww {

namespace {

using namespace std::chrono;

std::string LevelText(std::string_view key) {
    return LanguageManager::GetText(key);
}

// Returns at least one field, even for empty text, and keeps empty ones: "a,b," gives "a", "b" and
// "". The views point into `text`, which must outlive them.
std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Whole-text decimal integer; anything else (empty, spaces, overflow) fails.
std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// A saved count: the game never writes a negative one.
std::optional<int> ParseCount(std::string_view text) {
    auto value = ParseInt(text);
    if (value && *value < 0) return std::nullopt;
    return value;
}

// Checking each character keeps out a sign, which ParseInt alone would take: "-1" has two
// characters but is no two-digit number.
std::optional<int> ParseFixedDigits(std::string_view text, std::size_t digits) {
    if (text.size() != digits) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    return ParseInt(text);
}

}  // namespace

// ---------------------------------------------------------------- dates

LevelDateTime MinimumLevelDateTime() {
    return LevelDateTime{sys_days{year{1} / January / 1}.time_since_epoch()};
}

std::string FormatLevelDateTime(LevelDateTime when) {
    // floor goes to the earlier day, also before 1970, so the time of day is never negative: one
    // second before the epoch becomes 23:59:59 of the previous day.
    sys_days day = floor<days>(when);
    year_month_day ymd{day};
    hh_mm_ss<seconds> time{when - day};
    char text[40];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d", unsigned(ymd.month()),
                  unsigned(ymd.day()), int(ymd.year()), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()));
    return text;
}

std::optional<LevelDateTime> ParseLevelDateTime(std::string_view text) {
    // MM/dd/yyyy HH:mm:ss
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    auto month = ParseFixedDigits(text.substr(0, 2), 2);
    auto day = ParseFixedDigits(text.substr(3, 2), 2);
    auto yearNumber = ParseFixedDigits(text.substr(6, 4), 4);
    auto hour = ParseFixedDigits(text.substr(11, 2), 2);
    auto minute = ParseFixedDigits(text.substr(14, 2), 2);
    auto second = ParseFixedDigits(text.substr(17, 2), 2);
    if (!month || !day || !yearNumber || !hour || !minute || !second) return std::nullopt;
    year_month_day ymd{year{*yearNumber}, std::chrono::month(unsigned(*month)),
                       std::chrono::day(unsigned(*day))};
    // ok() rejects dates that do not exist, such as 02/30, which the digit checks let through.
    if (!ymd.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    return LevelDateTime{sys_days{ymd}} + hours{*hour} + minutes{*minute} + seconds{*second};
}

// ---------------------------------------------------------------- record

LevelInfo::LevelInfo(const LevelInfoData& data)
    : image(data.image),
      levelNumber(data.levelNumber),
      currencyRewards(data.currencyRewards),
      unlockNewFeature(data.unlockNewFeature),
      hideTowerMesh(data.hideTowerMesh),
      startingCoins(data.startingCoins),
      totalWaves(data.totalWaves),
      villageLifes(data.villageLifes),
      colors(data.colors) {}

std::string LevelInfo::nameRef() const {
    return "lvl" + std::to_string(levelNumber) + "name";
}

std::string LevelInfo::sceneName() const {
    return "Level " + std::to_string(levelNumber);
}

std::string LevelInfo::GetNameTxt() const {
    return LevelText(nameRef());
}

std::string LevelInfo::GetStatusTxt() const {
    return LevelText(state == UNDER_ATTACK ? "underattack" : "safe");
}

bool LevelInfo::HasCurrencyReward(GameCurrency::CURRENCY kind) const {
    return GetCurrencyReward(kind).has_value();
}

std::optional<Price> LevelInfo::GetCurrencyReward(GameCurrency::CURRENCY kind) const {
    for (const Price& reward : currencyRewards)
        if (reward.currency == kind) return reward;
    return std::nullopt;
}

int LevelInfo::GetTotalEnemies() const {
    int total = 0;
    // Waves are numbered from 0, so the last one asked for is totalWaves - 1.
    for (int wave = 0; wave < totalWaves; ++wave)
        // The wave-size rule belongs to the spawner; a level only sums it.
        total = NumberFormat::SaturatedAdd(total, Spawner::GetWaveTotalEnemies(wave, levelNumber));
    return total;
}

void LevelInfo::CountWin() {
    timesWon = NumberFormat::SaturatedAdd(timesWon, 1);
}

void LevelInfo::CountLoss() {
    timesLost = NumberFormat::SaturatedAdd(timesLost, 1);
}

int LevelInfo::GetDiamontsRewards() const {
    // The halving truncates; the rest is single precision rounded to nearest,
    // ties to even (std::nearbyint in the default rounding mode).
    float steps = float(levelNumber / 2 + 30) / 5.0f;
    // Level 5 gives (2 + 30) / 5 = 6.4, rounded to 6, so 30 diamonds; level 6 gives 33 / 5 = 6.6,
    // rounded to 7, so 35. A whole number over 5 never ends in .5, so no tie arises.
    return 5 * int(std::nearbyint(steps));
}

int LevelInfo::GetStars(int lifesRemaning) const {
    // A level without lives has no share to count in: no stars rather than a
    // division by zero.
    if (villageLifes <= 0) return 0;
    // The divisor is slightly under a third, so keeping all lives comes out just above 3 and
    // truncates to 3 stars. With 10 lives, 7 left give 2.1 and so 2 stars, while 3 left give 0.9
    // and so none.
    float stars = (float(lifesRemaning) / float(villageLifes)) / 0.333333f;
    // Converting a float outside int's range is undefined, so both ends are handled before the
    // cast. float(INT_MAX) rounds up to 2^31, hence >= rather than >.
    if (stars >= float(INT_MAX)) return INT_MAX;
    if (stars <= float(INT_MIN)) return INT_MIN;
    return int(stars);  // truncates toward zero
}

// ---------------------------------------------------------------- saved text

std::string LevelInfo::GetSaveText() const {
    std::string text;
    auto field = [&text](const std::string& value) {
        text += value;
        text += ',';
    };
    // The order is the index ReadSaveText uses, for example "lvl3name,2,1,01/01/0001
    // 00:00:00,0,n,3,". The closing comma makes an eighth, empty field when split, which the
    // reader ignores.
    field(nameRef());
    field(std::to_string(timesWon));
    field(std::to_string(timesLost));
    field(FormatLevelDateTime(lastTimePlayed));
    field(std::to_string(int(state)));
    field(isLocked ? "s" : "n");
    field(std::to_string(stars));
    return text;
}

LevelInfo::SaveRead LevelInfo::ReadSaveText(std::string_view piece) {
    std::vector<std::string_view> fields = SplitFields(piece, ',');
    // SplitFields never returns an empty list, so fields[0] exists. The name is compared first, so
    // another level's piece is reported as such even when its other fields are broken.
    if (fields[0] != nameRef()) return SaveRead::OtherLevel;
    if (fields.size() < 6) return SaveRead::Unreadable;
    auto won = ParseCount(fields[1]);
    auto lost = ParseCount(fields[2]);
    auto stateNumber = ParseInt(fields[4]);
    // Only the two declared values pass, so the cast to STATE below cannot produce an unknown
    // state.
    if (!won || !lost || !stateNumber || (*stateNumber != SAFE && *stateNumber != UNDER_ATTACK)) {
        return SaveRead::Unreadable;
    }
    // Field 6 may be missing (older saves) or empty (a trailing ",").
    std::optional<int> savedStars;
    if (fields.size() > 6 && !fields[6].empty()) {
        savedStars = ParseCount(fields[6]);
        if (!savedStars) return SaveRead::Unreadable;
    }
    // Everything readable: take it all at once, so a bad piece changes nothing.
    timesWon = *won;
    timesLost = *lost;
    // The date is informative only: any text is accepted, an unreadable one
    // leaves the date as it was.
    if (auto when = ParseLevelDateTime(fields[3])) lastTimePlayed = *when;
    state = STATE(*stateNumber);
    // Any text other than "s" counts as unlocked, not as unreadable.
    isLocked = fields[5] == "s";
    // A piece without stars leaves the record's present count alone.
    if (savedStars) stars = *savedStars;
    return SaveRead::Read;
}

}  // namespace ww
