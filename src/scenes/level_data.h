#pragma once
// A level as data: the map of its battle scene (ground, blockers, walls, gate,
// spawns, waypoint areas, build locations, cameras) and its level record.
// The files are described in data/levels/README.md. These are plain values:
// the scene builder turns them into objects and components.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/json_reader.h"
#include "platform/engine/math.h"
#include "platform/navigation/nav_types.h"

namespace ww {

// The outcome of loading a data file: the value, or a message of the form
// "<file>: <section>: <problem>". The loader does not log; its caller logs the
// message once and carries on without the level.
template <class T>
using DataResult = jsondata::Result<T>;

// A box given by its centre, its full size and a turn about the vertical axis.
struct MapBox {
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    float yawDegrees = 0;
};

// A camera or object placement: position and rotation.
struct MapPlacement {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

// A flat rectangle on the ground at height center.y, halfSize along its own x
// and z axes; quads and polyline segments are made of these, so a builder can
// give them box colliders.
struct MapRect {
    Vec3 center{0, 0, 0};
    Vec2 halfSize{0.5f, 0.5f};
    float yawDegrees = 0;
    float Area() const { return 4 * halfSize.x * halfSize.y; }
};

enum class MapSurface { Ground, Path };  // layer 12 vs layer 16 for the placement ray

// One piece of ground, already expanded to triangles that face up.
struct GroundPiece {
    std::string id;
    MapSurface surface = MapSurface::Ground;
    int area = kNavAreaWalkable;  // navigation area of every triangle; 1 = not walkable
    std::vector<Vec3> vertices;
    std::vector<int> indices;    // three per triangle
    std::vector<MapRect> rects;  // empty for pieces authored as triangles

    bool walkable() const { return area != kNavAreaNotWalkable; }
    float SurfaceArea() const;  // from the rectangles when there are any
};

struct SightBlockerData {
    std::string id;
    MapBox box;
};

// Price as the wallet counts it: currency kind and amount.
struct PriceData {
    static constexpr int COINS = 0, DIAMONTS = 1, AIRSTRIKES = 2, LIFES = 3;
    int currency = COINS;
    std::int32_t amount = 0;
    bool operator==(const PriceData&) const = default;
};

struct WallSectionData {
    std::string id;
    Vec3 position{0, 0, 0};  // centre of the section's box
    Vec3 size{1, 1, 1};
    float yawDegrees = 0;
    float life = 100;  // full hit points
    bool canRepair = true;
    PriceData repairPrice{PriceData::COINS, 50};
    MapBox obstacle;  // carved out of the navigation mesh while the section stands
};

struct SpawnPointData {
    std::string id;
    Vec3 position{0, 0, 0};
};

struct VillageData {
    Vec3 destination{0, 0, 0};  // the battle's final destination
    std::vector<Vec3> fires;    // where the fires over the village burn
};

// A waypoint volume; nextArea is empty on the last area.
struct TargetAreaData {
    std::string id;
    MapBox box;
    std::string nextArea;
};

// A fork volume sending enemies to one of several areas.
struct ForkAreaData {
    std::string id;
    MapBox box;
    std::vector<std::string> nextAreas;
};

struct BuildLocationData {
    std::string id;
    Vec3 position{0, 0, 0};  // on the ground, centre of the tower
    float yawDegrees = 0;
    MapPlacement camera;  // where the camera goes when the location is chosen
    Vec3 cameraPivot{0, 0, 0};
    Vec3 troopSpot{0, 0, 0};   // a troop on a tower
    Vec3 groundSpot{0, 0, 0};  // a troop without a tower
    bool special = false;
};

struct CameraPlacementsData {
    std::vector<MapPlacement> battle;  // at least one
    MapPlacement building;
    std::vector<MapPlacement> groundBuilding;
    std::optional<MapPlacement> prebattle;
    Vec3 mapCenter{0, 0, 0};  // the pivot the camera orbits while building
};

struct LevelMap {
    std::string name;
    std::string sourcePath;
    std::vector<GroundPiece> ground;
    std::vector<SightBlockerData> blockers;
    std::vector<WallSectionData> walls;
    MapBox gate;
    std::vector<SpawnPointData> spawnPoints;
    Vec3 pathCheckerStart{0, 0, 0};
    VillageData village;
    std::vector<TargetAreaData> areas;
    std::vector<ForkAreaData> forks;
    std::vector<BuildLocationData> buildLocations;
    CameraPlacementsData camera;

    const TargetAreaData* FindArea(std::string_view id) const;
};

// 8-bit RGBA as authored ("#RRGGBB" or "#RRGGBBAA").
struct Rgba8 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba8&) const = default;
};

struct LevelColorsData {
    Rgba8 skyTopColor, skyMedColor, skyBotColor, cloudsColor, cloudShadowsColor, sunLightColor,
        groundColor, pathColor;
    bool operator==(const LevelColorsData&) const = default;
};

// The design data of a level record, with the progress fields' starting values.
struct LevelRecordData {
    static constexpr int SAFE = 0, UNDER_ATTACK = 1;
    std::string sourcePath;
    std::string image;
    std::int32_t levelNumber = 1;
    std::vector<PriceData> currencyRewards;
    bool unlockNewFeature = false;
    bool hideTowerMesh = false;
    std::int32_t startingCoins = 120;
    std::int32_t totalWaves = 10;
    std::int32_t villageLifes = 10;
    LevelColorsData colors;
    std::string mapFile;  // a bare file name in the record's folder; empty: level_N.map.json
    // Progress, normally left out of the file.
    int state = SAFE;
    bool isLocked = true;
    std::int32_t stars = 0;
    std::int32_t timesWon = 0;
    std::int32_t timesLost = 0;
    std::string lastTimePlayed;  // empty: the minimum date
};

// Files under the game's data folder (GameData::Root()).
std::string LevelsDataDir();
// Reads the level files from another folder (tests); empty goes back to the build's.
void SetLevelsDataDir(std::string folder);
std::string LevelMapPath(int level);     // <data>/levels/level_N.map.json
std::string LevelRecordPath(int level);  // <data>/levels/level_N.level.json
// The map a record names, or the default map of its level.
std::string MapPathFor(const LevelRecordData& record);

// What the loader refuses as more than any level needs: past these, loading
// and playing a level would slow down for nothing (the same limits are listed
// in data/levels/README.md). A list longer than its limit is refused before
// any of its entries is read.
inline constexpr std::size_t kMaxGroundPieces = 1024;
inline constexpr std::size_t kMaxGroundTriangles = 65536;  // all ground pieces together
inline constexpr std::size_t kMaxGroundVertices = 131072;  // all together: 4 per quad
inline constexpr std::size_t kMaxBlockers = 1024;
inline constexpr std::size_t kMaxWallSections = 256;
inline constexpr std::size_t kMaxSpawnPoints = 64;
inline constexpr std::size_t kMaxMapAreas = 256;  // waypoint areas and forks together
inline constexpr std::size_t kMaxBuildLocations = 256;
inline constexpr std::size_t kMaxCameraPlacements = 64;  // in each camera list
inline constexpr std::size_t kMaxVillageFires = 64;
inline constexpr std::size_t kMaxCurrencyRewards = 16;

// Loading refuses a file that cannot be used: not JSON, a number too large for
// a double, a missing or misspelt field, a value out of range, a shape whose
// derived size is not a finite number, a list past its limit, a broken area
// link, a record whose levelNumber differs from the N of its name
// level_N.level.json, a path that names a folder.
DataResult<LevelMap> LoadLevelMap(const std::string& path);
DataResult<LevelRecordData> LoadLevelRecord(const std::string& path);
// The same from text; `sourceName` names the text in messages.
DataResult<LevelMap> ParseLevelMap(std::string_view text, const std::string& sourceName);
DataResult<LevelRecordData> ParseLevelRecord(std::string_view text, const std::string& sourceName);

// The war palette: <data>/levels/war.colors.json, {"version": 1, "colors":
// {the eight colours of a record's "colors"}}, refused as the records are.
std::string WarColorsPath();
DataResult<LevelColorsData> LoadColorsFile(const std::string& path);
DataResult<LevelColorsData> ParseColorsFile(std::string_view text, const std::string& sourceName);

// Ground geometry helpers the loader uses: a rectangle becomes two up-facing
// triangles; a polyline becomes one rectangle per segment, each stretched by
// half the width at both ends so that bends leave no gaps.
Vec3 RotateYaw(const Vec3& v, float yawDegrees);
void AppendRect(GroundPiece& piece, const MapRect& rect);
std::vector<MapRect> PolylineRects(const std::vector<Vec2>& pointsXZ, float width, float y);

// The walkable pieces' triangles with their area ids, for the navigation mesh.
NavMeshSource BuildNavMeshSource(const LevelMap& map);
// Size of the strike area as authored (area-4 pieces), in square units.
float StrikeAreaSize(const LevelMap& map);

}  // namespace ww
