#pragma once
// The three upgrades' designer data, read from data/upgrades/upgrades.json
// (format in data/upgrades/README.md). A file with any problem is refused as
// a whole with "<file>: <section>: <problem>"; nothing of it is used.
//
// Limits: each curve has 1 to kMostKeys keys in strictly increasing time; an
// initial price is a positive multiple of 5 (the price formula's unit, so the
// price after a reset is the price of a fresh install); roundToNearst is above
// 0 or exactly -1; maxTimesBrought is -1 or at least 0; the three name keys
// differ (each is the stem of a store key).
#include <string>
#include <string_view>

#include "economy/upgrades/incremental_upgrade.h"
#include "platform/data/json_reader.h"

namespace ww {

struct UpgradesData {
    static constexpr std::size_t kMostKeys = 64;

    IncrementalUpgrade damage;
    IncrementalUpgrade radious;
    IncrementalUpgrade time;
};

std::string UpgradesDataPath();
jsondata::Result<UpgradesData> ParseUpgradesData(std::string_view text,
                                                 const std::string& sourceName);
jsondata::Result<UpgradesData> LoadUpgradesData(const std::string& path);

}  // namespace ww
