// Level data paths and geometry; the JSON reading lives in level_data_json.cpp.
#include "scenes/level_data.h"

#include <cmath>

#include "airstrike/triangule.h"
#include "platform/data/game_data.h"

namespace ww {

namespace {
// The string lives inside the function, so it is built on first use. Callers read and write it
// through the returned reference, and an empty string means that no override is set.
std::string& LevelsDirOverride() {
    static std::string folder;
    return folder;
}
}  // namespace

std::string LevelsDataDir() {
    if (!LevelsDirOverride().empty()) return LevelsDirOverride();
    return GameData::PathOf("levels");
}

void SetLevelsDataDir(std::string folder) {
    LevelsDirOverride() = std::move(folder);
}

std::string LevelMapPath(int level) {
    return LevelsDataDir() + "/level_" + std::to_string(level) + ".map.json";
}

std::string LevelRecordPath(int level) {
    return LevelsDataDir() + "/level_" + std::to_string(level) + ".level.json";
}

// A named map lies beside its record: a sourcePath of "a/b/level_3.level.json" with mapFile
// "x.map.json" gives "a/b/x.map.json". A sourcePath without a slash keeps the levels folder.
std::string MapPathFor(const LevelRecordData& record) {
    if (record.mapFile.empty()) return LevelMapPath(record.levelNumber);
    std::string folder = LevelsDataDir();
    std::size_t slash = record.sourcePath.find_last_of('/');
    if (slash != std::string::npos) folder = record.sourcePath.substr(0, slash);
    return folder + "/" + record.mapFile;
}

// The pointer leads into the areas vector, so it holds only while the map lives and that vector is
// unchanged. An unknown id gives null.
const TargetAreaData* LevelMap::FindArea(std::string_view id) const {
    for (const TargetAreaData& a : areas)
        if (a.id == id) return &a;
    return nullptr;
}

float GroundPiece::SurfaceArea() const {
    float sum = 0;
    // Rectangles are summed one by one, so where two of them overlap, as at a polyline's bends,
    // the shared ground counts twice.
    if (!rects.empty()) {
        for (const MapRect& r : rects) sum += r.Area();
        return sum;
    }
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        sum += Triangule(vertices[std::size_t(indices[t])], vertices[std::size_t(indices[t + 1])],
                         vertices[std::size_t(indices[t + 2])])
                   .area;
    }
    return sum;
}

Vec3 RotateYaw(const Vec3& v, float yawDegrees) {
    return AngleAxis(yawDegrees, kUp) * v;
}

void AppendRect(GroundPiece& piece, const MapRect& rect) {
    // Indices count from the piece's own first vertex, so a second rectangle in the same piece
    // starts at base 4.
    int base = int(piece.vertices.size());
    const float hx = rect.halfSize.x, hz = rect.halfSize.y;
    const Vec3 corners[4] = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}};
    for (const Vec3& c : corners)
        piece.vertices.push_back(rect.center + RotateYaw(c, rect.yawDegrees));
    // Wound so that cross(b - a, c - a) points up: the navigation build only
    // walks on triangles facing up.
    for (int i : {0, 3, 2, 0, 2, 1}) piece.indices.push_back(base + i);
    piece.rects.push_back(rect);
}

std::vector<MapRect> PolylineRects(const std::vector<Vec2>& pointsXZ, float width, float y) {
    std::vector<MapRect> rects;
    for (std::size_t i = 1; i < pointsXZ.size(); ++i) {
        Vec2 from = pointsXZ[i - 1], to = pointsXZ[i];
        Vec2 d = to - from;
        float length = glm::length(d);
        // Two equal points have no direction to turn the rectangle to, so they yield none.
        if (length <= 0) continue;
        MapRect r;
        Vec2 mid = (from + to) * 0.5f;
        r.center = {mid.x, y, mid.y};
        // From (0, 0) to (0, 10) with width 2, the centre is (0, 5) in x and z and the half sizes
        // are 1 and 5 + 1 = 6.
        r.halfSize = {width * 0.5f, length * 0.5f + width * 0.5f};
        // The rectangle's own z axis runs along the segment.
        r.yawDegrees = glm::degrees(std::atan2(d.x, d.y));
        rects.push_back(r);
    }
    return rects;
}

NavMeshSource BuildNavMeshSource(const LevelMap& map) {
    NavMeshSource source;
    for (const GroundPiece& piece : map.ground) {
        if (!piece.walkable()) continue;
        // Each piece numbers its vertices from 0, so its indices move up by the vertices already
        // gathered. One area id goes in per triangle, which keeps areas in step with every third
        // index.
        int base = int(source.vertices.size());
        source.vertices.insert(source.vertices.end(), piece.vertices.begin(), piece.vertices.end());
        for (int i : piece.indices) source.indices.push_back(base + i);
        source.areas.insert(source.areas.end(), piece.indices.size() / 3, piece.area);
    }
    return source;
}

float StrikeAreaSize(const LevelMap& map) {
    float sum = 0;
    for (const GroundPiece& piece : map.ground)
        if (piece.area == kStrikeNavArea) sum += piece.SurfaceArea();
    return sum;
}

}  // namespace ww
