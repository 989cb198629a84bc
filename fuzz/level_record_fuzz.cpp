// The level record files (data/levels/level_N.level.json), parsed from text
// as LoadLevelRecord parses a file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "scenes/level_data.h"

namespace {
constexpr const char* kSource = "fuzz.level.json";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto result = ww::ParseLevelRecord(ww::fuzz::Bytes(data, size), kSource);
    if (result) {
        const ww::LevelRecordData& record = *result.value;
        FUZZ_CHECK(record.sourcePath == kSource);
        FUZZ_CHECK(record.levelNumber >= 0);
        FUZZ_CHECK(record.totalWaves >= 1);
        FUZZ_CHECK(record.villageLifes >= 1);
        FUZZ_CHECK(record.state == ww::LevelRecordData::SAFE ||
                   record.state == ww::LevelRecordData::UNDER_ATTACK);
        (void)ww::MapPathFor(record);
    } else {
        // A refused file is named in its one message.
        FUZZ_CHECK(result.error.rfind(std::string(kSource) + ": ", 0) == 0);
    }
    return 0;
}
