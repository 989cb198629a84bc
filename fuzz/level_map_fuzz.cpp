// The level map files (data/levels/level_N.map.json), parsed from text as
// LoadLevelMap parses a file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "scenes/level_data.h"

namespace {

constexpr const char* kSource = "fuzz.map.json";

// A link may lead to an area or to a fork. FindArea searches the areas only, so the forks are
// compared by id afterwards.
bool NamesAreaOrFork(const ww::LevelMap& map, const std::string& id) {
    if (map.FindArea(id)) return true;
    for (const auto& fork : map.forks)
        if (fork.id == id) return true;
    return false;
}

// The promises of an accepted map that the scene builders rely on.
void CheckAccepted(const ww::LevelMap& map) {
    FUZZ_CHECK(map.sourcePath == kSource);
    for (const ww::GroundPiece& piece : map.ground) {
        FUZZ_CHECK(piece.area >= 0 && piece.area <= 31);
        // Three indices make one triangle, so a piece with 7 indices fails here (7 % 3 is 1).
        FUZZ_CHECK(piece.indices.size() % 3 == 0);
        // The sign is tested before the cast, because a negative index would turn into a huge
        // unsigned number.
        for (int i : piece.indices) FUZZ_CHECK(i >= 0 && std::size_t(i) < piece.vertices.size());
    }
    FUZZ_CHECK(!map.spawnPoints.empty());
    FUZZ_CHECK(!map.camera.battle.empty());
    for (const auto& wall : map.walls) FUZZ_CHECK(wall.life > 0);
    for (const auto& area : map.areas) {
        if (!area.nextArea.empty()) FUZZ_CHECK(NamesAreaOrFork(map, area.nextArea));
        // Following the links ends.
        const ww::TargetAreaData* at = &area;
        // A walk that never repeats an area takes at most one link per area. With three areas
        // linked A to B to C and back to A, the fourth step makes 4 <= 3 fail instead of looping
        // forever.
        std::size_t steps = 0;
        while (at && !at->nextArea.empty()) {
            FUZZ_CHECK(++steps <= map.areas.size());
            // A link that names only a fork gives null here, which ends the walk. The fork's own
            // links are checked below for existing areas, not followed.
            at = map.FindArea(at->nextArea);
        }
    }
    for (const auto& fork : map.forks)
        for (const std::string& next : fork.nextAreas) FUZZ_CHECK(map.FindArea(next) != nullptr);

    ww::NavMeshSource source = ww::BuildNavMeshSource(map);
    // Each triangle carries one area number, so 12 indices must come with 4 areas.
    FUZZ_CHECK(source.indices.size() == source.areas.size() * 3);
    for (int i : source.indices) FUZZ_CHECK(i >= 0 && std::size_t(i) < source.vertices.size());
    (void)ww::StrikeAreaSize(map);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto result = ww::ParseLevelMap(ww::fuzz::Bytes(data, size), kSource);
    if (result) {
        CheckAccepted(*result.value);
    } else {
        // A refused file is named in its one message.
        FUZZ_CHECK(result.error.rfind(std::string(kSource) + ": ", 0) == 0);
    }
    return 0;
}
