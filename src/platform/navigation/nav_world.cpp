/*
 * Turns level triangles into a tiled navigation mesh with Recast and Detour and keeps it open to
 * carving. Build checks its input, splits the area into square tiles, stores each tile's
 * rasterised layers in a tile cache, makes mesh tiles from them and creates the query last.
 * AddPiece and RemovePiece only queue a change; UpdateUntilDone then rebuilds the touched tiles
 * from the stored layers, without going back to the source triangles. Outside Build, the mesh,
 * tile cache and query exist together or not at all, and the methods that need one give 0, false
 * or an empty result without it.
 */
#include "platform/navigation/nav_world.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace ww {

// Detour's polygon flags have 16 bits but area ids go up to 31, so ids from 15 upwards share the
// top bit: area 4 gives 0x0010, area 20 gives 0x8000.
unsigned short NavAreaFlag(int area) {
    return static_cast<unsigned short>(1u << std::clamp(area, 0, 15));
}

// Must mirror NavAreaFlag: bits 0 to 14 pass straight through, and any bit from 15 up sets the
// shared top flag. A mask with only bit 20 set gives 0x8000 and so admits each area from 15 to 31.
unsigned short NavMaskToFlags(int areaMask) {
    if (areaMask == -1) return 0xffff;
    unsigned int mask = static_cast<unsigned int>(areaMask);
    unsigned short flags = static_cast<unsigned short>(mask & 0x7fffu);
    if (mask >> 15) flags |= 0x8000u;
    return flags;
}

std::uint64_t NavNextPow2(std::uint64_t v) {
    constexpr std::uint64_t kTop = std::uint64_t(1) << 63;
    // Above the highest power of two that fits, doubling would overflow p to 0 and the loop would
    // never end, so the result is capped.
    if (v > kTop) return kTop;
    std::uint64_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

namespace {

// Layers are kept uncompressed: a copy is all the cache needs, and Debian's
// library ships no compressor.
struct CopyCompressor final : dtTileCacheCompressor {
    // A copy never grows, so the input size is already the upper bound.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        // Checked before the copy, so that memcpy cannot write past the caller's buffer.
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, std::size_t(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, std::size_t(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Plain ground is rasterised as Recast's walkable id (63); it becomes area 0
// here. Every polygon gets its area's flag bit, without which the query
// filter would reject it.
struct AreaMeshProcess final : dtTileCacheMeshProcess {
    // Runs for each mesh tile the cache builds, those rebuilt after carving included, so area ids
    // and flags survive a rebuild.
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            // Area 0 can only be given this late: in Recast and in the tile cache 0 means no
            // ground at all, so plain ground has to travel as 63 until the polygons exist. Level
            // areas stop at 31 and cannot clash with it.
            int area = polyAreas[i] == DT_TILECACHE_WALKABLE_AREA ? 0 : polyAreas[i];
            polyAreas[i] = static_cast<unsigned char>(area);
            polyFlags[i] = NavAreaFlag(area);
        }
    }
};

// Recast objects must go back through Recast's own free functions. With these deleters, each early
// return in BuildTileLayers still releases them.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* h) const { rcFreeHeightField(h); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* c) const { rcFreeCompactHeightfield(c); }
};
struct LayerSetDeleter {
    void operator()(rcHeightfieldLayerSet* l) const { rcFreeHeightfieldLayerSet(l); }
};

// Rounds down, and gives 0 for 0. The bound on r keeps the shift below 64, where it would be
// undefined.
unsigned int Log2(std::uint64_t v) {
    unsigned int r = 0;
    while (r < 63 && (std::uint64_t(1) << (r + 1)) <= v) ++r;
    return r;
}

// Stops at the first problem and describes it in error. The counts are checked before the loops,
// since those and the later build steps index the arrays without further tests.
bool ValidateSource(const NavMeshSource& s, std::string& error) {
    if (s.vertices.empty() || s.indices.empty()) {
        error = "the source has no triangles";
        return false;
    }
    if (s.indices.size() % 3 != 0) {
        error = "the index count " + std::to_string(s.indices.size()) + " is not a multiple of 3";
        return false;
    }
    std::size_t triangles = s.indices.size() / 3;
    if (s.areas.size() != triangles) {
        error = "there are " + std::to_string(s.areas.size()) + " area ids for " +
                std::to_string(triangles) + " triangles";
        return false;
    }
    for (std::size_t i = 0; i < s.vertices.size(); ++i) {
        const Vec3& v = s.vertices[i];
        // One NaN or infinite coordinate would spoil the bounds from which the whole tile grid is
        // sized.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            error = "vertex " + std::to_string(i) + " is not a finite number";
            return false;
        }
    }
    for (std::size_t i = 0; i < s.indices.size(); ++i) {
        // The sign is tested first, because a negative index cast to size_t would turn into a huge
        // number.
        if (s.indices[i] < 0 || std::size_t(s.indices[i]) >= s.vertices.size()) {
            error = "index " + std::to_string(i) + " (" + std::to_string(s.indices[i]) +
                    ") names no vertex";
            return false;
        }
    }
    for (std::size_t t = 0; t < triangles; ++t) {
        if (s.areas[t] < 0 || s.areas[t] > kNavMaxArea) {
            error = "triangle " + std::to_string(t) + " has area " + std::to_string(s.areas[t]) +
                    " (0 to " + std::to_string(kNavMaxArea) + " allowed)";
            return false;
        }
    }
    return true;
}

bool ValidateSettings(const NavMeshBuildSettings& s, std::string& error) {
    // Written as !(x > 0) so that NaN is refused too; x <= 0 would let it through.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0 ||
        s.agentMaxClimb < 0) {
        error = "cell sizes and agent height must be positive";
        return false;
    }
    // The same border as in BuildTileLayers; the two must change together. With the default radius
    // 0.5 and cell 0.3 it is 2 + 3 = 5 cells, so a tile of 48 is rasterised 58 cells wide and tile
    // sizes up to 245 are accepted. Staying within 255 also lets the layer sizes fit the one-byte
    // header fields.
    int border = int(std::ceil(s.agentRadius / s.cellSize)) + 3;
    if (s.tileSize < 8 || s.tileSize + 2 * border > 255) {
        error = "tile size " + std::to_string(s.tileSize) + " is outside 8.." +
                std::to_string(255 - 2 * border);
        return false;
    }
    if (s.maxObstacles < 1 || s.maxLayersPerTile < 1 || s.queryNodes < 1) {
        error = "obstacle, layer and node limits must be positive";
        return false;
    }
    return true;
}

// World bounds of a carving piece, exactly as the tile cache computes them.
void PieceBounds(const NavObstacleShape& p, float* bmin, float* bmax) {
    if (p.kind == NavObstacleShape::Kind::Cylinder) {
        bmin[0] = p.center.x - p.radius;
        bmin[1] = p.center.y;
        bmin[2] = p.center.z - p.radius;
        bmax[0] = p.center.x + p.radius;
        bmax[1] = p.center.y + p.height;
        bmax[2] = p.center.z + p.radius;
        return;
    }
    bool aligned = std::fabs(p.yawRadians) < 1e-4f;
    // A turned box gets a square footprint that does not depend on the angle: half extents of 2
    // and 1 give 2.82 both ways. Below the yaw limit the box counts as aligned and keeps its own
    // extents.
    float rx = aligned ? p.halfExtents.x : 1.41f * std::max(p.halfExtents.x, p.halfExtents.z);
    float rz = aligned ? p.halfExtents.z : rx;
    bmin[0] = p.center.x - rx;
    bmin[1] = p.center.y - p.halfExtents.y;
    bmin[2] = p.center.z - rz;
    bmax[0] = p.center.x + rx;
    bmax[1] = p.center.y + p.halfExtents.y;
    bmax[2] = p.center.z + rz;
}

}  // namespace

void NavWorld::NavMeshDeleter::operator()(dtNavMesh* m) const {
    dtFreeNavMesh(m);
}
void NavWorld::TileCacheDeleter::operator()(dtTileCache* c) const {
    dtFreeTileCache(c);
}
void NavWorld::QueryDeleter::operator()(dtNavMeshQuery* q) const {
    dtFreeNavMeshQuery(q);
}

NavWorld::NavWorld()
    : alloc_(std::make_unique<dtTileCacheAlloc>()),
      compressor_(std::make_unique<CopyCompressor>()),
      meshProcess_(std::make_unique<AreaMeshProcess>()) {}

// Clearing first frees the tile cache while the allocator, compressor and mesh process it points
// to are still alive.
NavWorld::~NavWorld() {
    Clear();
}

void NavWorld::Clear() {
    // The query holds a pointer to the mesh, so it goes before the mesh does.
    query_.reset();
    tileCache_.reset();
    navMesh_.reset();
    tilesX_ = tilesY_ = 0;
}

bool NavWorld::Build(const NavMeshSource& source, const NavMeshBuildSettings& settings,
                     std::string& error) {
    // The old mesh is dropped before the input is even checked, so a failed build leaves no mesh
    // rather than the previous one.
    Clear();
    if (!ValidateSource(source, error) || !ValidateSettings(settings, error)) return false;
    // BuildTileLayers reads the settings and the bounds from the members, so they must be set
    // before the tile loop.
    settings_ = settings;
    const NavMeshBuildSettings& s = settings_;

    float bmin[3], bmax[3];
    // Recast reads the vertices as a flat float array, which relies on Vec3 being three packed
    // floats. The validation above ensures that there is a first vertex.
    rcCalcBounds(&source.vertices[0].x, int(source.vertices.size()), bmin, bmax);
    bmax[1] += s.agentHeight;  // room above the highest floor
    bmin_ = {bmin[0], bmin[1], bmin[2]};
    bmax_ = {bmax[0], bmax[1], bmax[2]};
    // Sized in doubles first, as Recast sizes its grid: a walkable area of
    // 400000 units, let alone 1e38, has more cells than an int counts.
    const auto tilesAlong = [&](float lo, float hi) {
        // For example, 100 units at cell size 0.3 are 333 cells, and tiles of 48 cells make that 7
        // tiles.
        const double cells = std::floor((double(hi) - double(lo)) / s.cellSize + 0.5);
        return std::ceil(cells / s.tileSize);
    };
    const double spanX = tilesAlong(bmin[0], bmax[0]), spanZ = tilesAlong(bmin[2], bmax[2]);
    const double layersNeeded = spanX * spanZ * double(s.maxLayersPerTile);
    // This must come before rcCalcGridSize, which converts the cell counts to int. The finite test
    // also catches spans whose product overflows.
    if (!std::isfinite(layersNeeded) || layersNeeded > double(kMaxTileLayers)) {
        auto count = [](double tiles) {
            return tiles < 1e15 ? std::to_string(std::llround(tiles)) : std::string("countless");
        };
        error = "the walkable area spans " + count(spanX) + " by " + count(spanZ) +
                " tiles, more than one mesh holds (" + std::to_string(kMaxTileLayers) +
                " tile layers, " + std::to_string(s.maxLayersPerTile) +
                " per tile): use larger tiles or a smaller walkable area";
        return false;
    }
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, s.cellSize, &gw, &gh);
    // Integer division rounded up, so a last, partly filled tile still counts: (333 + 47) / 48 is
    // 7.
    tilesX_ = (gw + s.tileSize - 1) / s.tileSize;
    tilesY_ = (gh + s.tileSize - 1) / s.tileSize;
    const std::int64_t tileLayers =
        std::int64_t(tilesX_) * std::int64_t(tilesY_) * std::int64_t(s.maxLayersPerTile);

    // The cache and the mesh below must share origin and tile size, or the tiles built from the
    // layers would not fall into the mesh's grid.
    dtTileCacheParams tcp{};
    dtVcopy(tcp.orig, bmin);
    tcp.cs = s.cellSize;
    tcp.ch = s.cellHeight;
    tcp.width = s.tileSize;
    tcp.height = s.tileSize;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentMaxClimb;
    tcp.maxSimplificationError = s.maxSimplificationError;
    tcp.maxTiles = int(tileLayers);
    tcp.maxObstacles = s.maxObstacles;

    // With 32-bit references Detour needs at least 10 bits for the salt, which leaves 22 for tile
    // and polygon numbers together. A map of 7 by 7 tiles with 4 layers needs 196 slots, rounded
    // up to 256: 8 bits for tiles and 14 for polygons, or 16384 per tile. The cap of 14 tile bits
    // keeps at least 256 polygons per tile.
    unsigned int tileBits = std::min(Log2(NavNextPow2(std::uint64_t(tileLayers))), 14u);
    dtNavMeshParams nmp{};
    dtVcopy(nmp.orig, bmin);
    nmp.tileWidth = s.tileSize * s.cellSize;
    nmp.tileHeight = s.tileSize * s.cellSize;
    nmp.maxTiles = 1 << tileBits;
    nmp.maxPolys = 1 << (22 - tileBits);
    // True only when the cap of 14 bits cut the count down, that is above 16384 tile layers.
    if (tileLayers > nmp.maxTiles) {
        error = "the map needs " + std::to_string(tilesX_ * tilesY_) +
                " tiles, too many for one mesh: use larger tiles";
        return false;
    }

    navMesh_.reset(dtAllocNavMesh());
    tileCache_.reset(dtAllocTileCache());
    // The tile cache keeps plain pointers to the allocator, compressor and mesh process. They are
    // made once in the constructor and serve each build.
    if (!navMesh_ || !tileCache_ || dtStatusFailed(navMesh_->init(&nmp)) ||
        dtStatusFailed(
            tileCache_->init(&tcp, alloc_.get(), compressor_.get(), meshProcess_.get()))) {
        error = "Detour refused the mesh parameters";
        Clear();
        return false;
    }
    for (int ty = 0; ty < tilesY_; ++ty)
        for (int tx = 0; tx < tilesX_; ++tx)
            if (!BuildTileLayers(source, tx, ty, error)) {
                Clear();
                return false;
            }
    for (int ty = 0; ty < tilesY_; ++ty)
        for (int tx = 0; tx < tilesX_; ++tx)
            tileCache_->buildNavMeshTilesAt(tx, ty, navMesh_.get());

    int polygons = 0;
    const dtNavMesh* mesh = navMesh_.get();
    // getMaxTiles is the size of the slot table, not the number of tiles in use; an unused slot
    // has no header.
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* tile = mesh->getTile(i); tile->header)
            polygons += tile->header->polyCount;
    // An empty mesh counts as a failure, so a successful build always starts with at least one
    // polygon.
    if (polygons == 0) {
        error = "nothing in the source is walkable for the agent";
        Clear();
        return false;
    }
    query_.reset(dtAllocNavMeshQuery());
    if (!query_ || dtStatusFailed(query_->init(navMesh_.get(), s.queryNodes))) {
        error = "Detour could not allocate the query";
        Clear();
        return false;
    }
    return true;
}

bool NavWorld::BuildTileLayers(const NavMeshSource& source, int tx, int ty, std::string& error) {
    const NavMeshBuildSettings& s = settings_;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Each rounding errs towards the stricter side: height and radius go up, climb goes down. The
    // defaults give 10 cells of headroom, 2 of climb and 2 of radius.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
    cfg.tileSize = s.tileSize;
    // The tile is rasterised with a rim of its neighbours' ground, so that erosion and the filters
    // see what lies across the border. Without it, each tile edge would be eroded as if it were a
    // wall.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    const float tileWorld = s.tileSize * s.cellSize;
    // With the defaults a tile is 14.4 units wide and the rim 1.5, so tile 1 covers 12.9 to 30.3
    // from the origin.
    cfg.bmin[0] = bmin_.x + tx * tileWorld - cfg.borderSize * s.cellSize;
    cfg.bmin[1] = bmin_.y;
    cfg.bmin[2] = bmin_.z + ty * tileWorld - cfg.borderSize * s.cellSize;
    cfg.bmax[0] = bmin_.x + (tx + 1) * tileWorld + cfg.borderSize * s.cellSize;
    cfg.bmax[1] = bmax_.y;
    cfg.bmax[2] = bmin_.z + (ty + 1) * tileWorld + cfg.borderSize * s.cellSize;

    // Triangles over this tile: walkable ones as plain ground, "not walkable"
    // and too-steep ones as solid. Their own areas are painted after erosion.
    const float cosSlope = std::cos(s.agentMaxSlope * 3.14159265f / 180.0f);
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<int> painted;  // triangle numbers with an area of 2 and up
    const std::size_t triangleCount = source.indices.size() / 3;
    for (std::size_t t = 0; t < triangleCount; ++t) {
        const Vec3& a = source.vertices[std::size_t(source.indices[t * 3])];
        const Vec3& b = source.vertices[std::size_t(source.indices[t * 3 + 1])];
        const Vec3& c = source.vertices[std::size_t(source.indices[t * 3 + 2])];
        // Only x and z are compared, as a tile is a column over the full height. This is a test of
        // bounding boxes, so a triangle that merely passes near a corner may be kept, which costs
        // time but does no harm.
        if (std::max({a.x, b.x, c.x}) < cfg.bmin[0] || std::min({a.x, b.x, c.x}) > cfg.bmax[0] ||
            std::max({a.z, b.z, c.z}) < cfg.bmin[2] || std::min({a.z, b.z, c.z}) > cfg.bmax[2])
            continue;
        Vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        // The length test comes first, so a triangle without area is not walkable and never
        // divides by zero. The absolute value makes the winding irrelevant. At the default 45
        // degrees the limit is about 0.707, and a slope of 30 degrees passes with 0.866.
        bool flat = len > 0 && std::fabs(n.y) / len >= cosSlope;
        bool walkable = flat && source.areas[t] != kNavAreaNotWalkable;
        tris.insert(tris.end(),
                    {source.indices[t * 3], source.indices[t * 3 + 1], source.indices[t * 3 + 2]});
        areas.push_back(walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
        if (walkable && source.areas[t] >= 2) painted.push_back(int(t));
    }
    // A tile without geometry is no error; it simply stores no layers.
    if (tris.empty()) return true;

    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> lset(rcAllocHeightfieldLayerSet());
    if (!hf || !chf || !lset ||
        !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                             cfg.ch) ||
        !rcRasterizeTriangles(&ctx, &source.vertices[0].x, int(source.vertices.size()), tris.data(),
                              areas.data(), int(areas.size()), *hf, cfg.walkableClimb)) {
        error = "Recast could not rasterise tile " + std::to_string(tx) + "," + std::to_string(ty);
        return false;
    }
    // The order matters. This filter makes low steps on walkable ground walkable, and the next two
    // take away ledges and spots without headroom; run after them, it could bring back spans they
    // had rejected.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        error = "Recast could not compact tile " + std::to_string(tx) + "," + std::to_string(ty);
        return false;
    }
    // Painting by cell centre keeps an area's outline unbiased; painting in
    // ascending id order makes the higher id win where areas overlap.
    std::stable_sort(painted.begin(), painted.end(), [&](int l, int r) {
        return source.areas[std::size_t(l)] < source.areas[std::size_t(r)];
    });
    for (int t : painted) {
        float verts[9];
        float lo = 1e30f, hi = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const Vec3& v = source.vertices[std::size_t(source.indices[std::size_t(t) * 3 + k])];
            verts[k * 3] = v.x;
            verts[k * 3 + 1] = v.y;
            verts[k * 3 + 2] = v.z;
            lo = std::min(lo, v.y);
            hi = std::max(hi, v.y);
        }
        // The height band reaches one climb beyond the triangle because voxel heights are rounded:
        // a flat triangle at y 5 paints from 4.6 to 5.4, while floors further above or below keep
        // their area. Cells already eroded away stay unwalkable, since Recast paints only walkable
        // ones.
        rcMarkConvexPolyArea(&ctx, verts, 3, lo - s.agentMaxClimb, hi + s.agentMaxClimb,
                             static_cast<unsigned char>(source.areas[std::size_t(t)]), *chf);
    }
    if (!rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset)) {
        error = "Recast could not layer tile " + std::to_string(tx) + "," + std::to_string(ty);
        return false;
    }
    // The cache's tile table was sized for this many layers per tile. With the default of 4, a
    // tile with six layers keeps the first four.
    int layers = std::min(lset->nlayers, s.maxLayersPerTile);
    for (int i = 0; i < layers; ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        // The cache checks magic and version when the tile is added, and tx, ty and tlayer
        // together name its place.
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        // The one-byte casts lose nothing, since ValidateSettings keeps a tile with its rim within
        // 255 cells.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int dataSize = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(compressor_.get(), &header, layer.heights,
                                                 layer.areas, layer.cons, &data, &dataSize))) {
            error = "Detour could not store a layer of tile " + std::to_string(tx) + "," +
                    std::to_string(ty);
            return false;
        }
        // With the free-data flag the cache owns the buffer once the tile is added. If adding
        // fails, it is still ours and has to be freed here.
        if (dtStatusFailed(
                tileCache_->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            dtFree(data);
            error =
                "the tile cache is full at tile " + std::to_string(tx) + "," + std::to_string(ty);
            return false;
        }
    }
    return true;
}

// Returns 0 when there is no mesh or Detour refuses the piece, for instance because its request
// queue or obstacle pool is full. A valid reference only means the piece is queued; the mesh
// changes in UpdateUntilDone.
dtObstacleRef NavWorld::AddPiece(const NavObstacleShape& p) {
    if (!tileCache_) return 0;
    dtObstacleRef ref = 0;
    dtStatus status;
    if (p.kind == NavObstacleShape::Kind::Cylinder) {
        float pos[3] = {p.center.x, p.center.y, p.center.z};
        status = tileCache_->addObstacle(pos, p.radius, p.height, &ref);
    } else if (std::fabs(p.yawRadians) < 1e-4f) {
        float bmin[3], bmax[3];
        PieceBounds(p, bmin, bmax);
        status = tileCache_->addBoxObstacle(bmin, bmax, &ref);
    } else {
        float c[3] = {p.center.x, p.center.y, p.center.z};
        float h[3] = {p.halfExtents.x, p.halfExtents.y, p.halfExtents.z};
        status = tileCache_->addBoxObstacle(c, h, p.yawRadians, &ref);
    }
    return dtStatusFailed(status) ? 0 : ref;
}

bool NavWorld::RemovePiece(dtObstacleRef ref) {
    return tileCache_ && dtStatusSucceed(tileCache_->removeObstacle(ref));
}

// Works from the shape alone, so the tiles can be known before the piece is added. At most maxOut
// references are written.
int NavWorld::TilesTouchedBy(const NavObstacleShape& piece, dtCompressedTileRef* out,
                             int maxOut) const {
    if (!tileCache_) return 0;
    float bmin[3], bmax[3];
    PieceBounds(piece, bmin, bmax);
    int n = 0;
    tileCache_->queryTiles(bmin, bmax, out, &n, maxOut);
    return n;
}

int NavWorld::TilesTouchedBy(dtObstacleRef ref, dtCompressedTileRef* out, int maxOut) const {
    if (!tileCache_) return 0;
    // Reads the list the cache keeps with the obstacle. It is filled when an update handles the
    // queued add, so before that the result is 0.
    const dtTileCacheObstacle* ob = tileCache_->getObstacleByRef(ref);
    if (!ob) return 0;
    int n = std::min(int(ob->ntouched), maxOut);
    for (int i = 0; i < n; ++i) out[i] = ob->touched[i];
    return n;
}

bool NavWorld::UpdateUntilDone() {
    if (!tileCache_) return false;
    bool upToDate = false;
    int calls = 0;
    // One tile is rebuilt per call; the guard only stops a runaway loop.
    while (!upToDate && calls < 1000000) {
        // Detour takes in queued requests only when no tile is waiting, and then rebuilds one,
        // hence the loop. It ignores the time step, so 0 will do.
        tileCache_->update(0, navMesh_.get(), &upToDate);
        ++calls;
    }
    return calls > 1;
}

// Searches a box that grows fourfold until something turns up, which keeps the usual nearby case
// cheap: from 1 up to 10 the half sizes are 1, 4 and 10. firstRadius must be positive for the box
// to grow. maxRadius limits the box, not the distance, so a hit in a corner can lie farther away
// than that.
dtPolyRef NavWorld::NearestPoly(const Vec3& p, float firstRadius, float maxRadius,
                                float minVertical, const dtQueryFilter& filter,
                                Vec3& nearest) const {
    if (!query_) return 0;
    const float center[3] = {p.x, p.y, p.z};
    auto search = [&](float h, float* pt) {
        // The vertical reach never falls below minVertical, so a small first box still finds
        // ground somewhat above or below the point.
        const float ext[3] = {h, std::max(h, minVertical), h};
        dtPolyRef ref = 0;
        query_->findNearestPoly(center, ext, &filter, &ref, pt);
        return ref;
    };
    float h = std::min(firstRadius, maxRadius);
    for (;;) {
        float pt[3];
        if (dtPolyRef ref = search(h, pt)) {
            // A box of half size h can miss a nearer polygon just outside it
            // when the one found lies towards a corner: look once more.
            float d = std::sqrt(dtVdistSqr(pt, center));
            // With h = 1, a hit at (0.9, 0, 0.9) is 1.27 away, while a polygon at (1.1, 0, 0) is
            // nearer but outside the box. A second search with half size 1.27 covers it, and the
            // new hit is taken only if it is strictly nearer.
            if (d > h && h < maxRadius) {
                float pt2[3];
                if (dtPolyRef ref2 = search(std::min(d, maxRadius), pt2);
                    ref2 && dtVdistSqr(pt2, center) < d * d) {
                    ref = ref2;
                    dtVcopy(pt, pt2);
                }
            }
            nearest = {pt[0], pt[1], pt[2]};
            return ref;
        }
        // Tested after the search, so the largest box is tried once before giving up.
        if (h >= maxRadius) return 0;
        h = std::min(h * 4, maxRadius);
    }
}

NavMeshTriangulation NavWorld::Triangulate() const {
    NavMeshTriangulation out;
    if (!navMesh_) return out;
    // Vertices shared by neighbouring polygons are welded by exact position.
    struct Key {
        float x, y, z;
        bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::uint32_t a, b, c;
            std::memcpy(&a, &k.x, 4);
            std::memcpy(&b, &k.y, 4);
            std::memcpy(&c, &k.z, 4);
            return (std::size_t(a) * 73856093u) ^ (std::size_t(b) * 19349663u) ^
                   (std::size_t(c) * 83492791u);
        }
    };
    std::unordered_map<Key, int, KeyHash> index;
    auto vertex = [&](const float* v) {
        Key k{v[0], v[1], v[2]};
        // The index offered is the current vertex count, which is where a fresh vertex lands in
        // the push below. For a known position try_emplace changes nothing and returns the earlier
        // index.
        auto [it, fresh] = index.try_emplace(k, int(out.vertices.size()));
        if (fresh) out.vertices.push_back({v[0], v[1], v[2]});
        return it->second;
    };
    const dtNavMesh* mesh = navMesh_.get();
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (!tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh connections are links rather than surfaces and have no triangles to give.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& dm = tile->detailMeshes[p];
            for (int t = 0; t < dm.triCount; ++t) {
                const unsigned char* tri = &tile->detailTris[(dm.triBase + t) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Detail triangles number the polygon's own corners first and its extra detail
                    // vertices after them. In a polygon with 4 corners, index 2 is a corner and
                    // index 5 is detail vertex vertBase + 1.
                    const float* v =
                        tri[k] < poly.vertCount
                            ? &tile->verts[poly.verts[tri[k]] * 3]
                            : &tile->detailVerts[(dm.vertBase + tri[k] - poly.vertCount) * 3];
                    out.indices.push_back(vertex(v));
                }
                // One id per triangle, in step with the three indices just added; plain ground
                // comes out as 0, as AreaMeshProcess stored it.
                out.areas.push_back(poly.getArea());
            }
        }
    }
    return out;
}

}  // namespace ww
