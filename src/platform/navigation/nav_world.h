#pragma once
// The Detour world of one navigation mesh: the tile cache (compressed layers
// that obstacles carve), the navigation mesh rebuilt from it, and the query
// object. Torn down in reverse order of construction.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/navigation/nav_types.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtTileCache;
class dtQueryFilter;
struct dtTileCacheAlloc;
struct dtTileCacheCompressor;
struct dtTileCacheMeshProcess;
typedef unsigned int dtPolyRef;
typedef unsigned int dtObstacleRef;
typedef unsigned int dtCompressedTileRef;

namespace ww {

// Polygon flags carry the area as one bit, so a query filter can take an area
// mask. Detour flags are 16 bits: areas 15 and up share the top bit.
unsigned short NavAreaFlag(int area);
unsigned short NavMaskToFlags(int areaMask);

// The smallest power of two at or above v (1 for 0 and 1); 2^63 for anything
// above 2^63, which has no power of two above it in 64 bits.
std::uint64_t NavNextPow2(std::uint64_t v);

class NavWorld {
public:
    // Tiles times layers per tile that one mesh holds: Detour's polygon
    // references give 14 bits to the tile (and 8 more to its polygons).
    static constexpr std::int64_t kMaxTileLayers = std::int64_t(1) << 14;

    NavWorld();
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // On failure the world is empty and `error` says why.
    bool Build(const NavMeshSource& source, const NavMeshBuildSettings& settings,
               std::string& error);
    void Clear();
    bool built() const { return navMesh_ != nullptr; }

    dtNavMesh* navMesh() const { return navMesh_.get(); }
    dtNavMeshQuery* query() const { return query_.get(); }
    dtTileCache* tileCache() const { return tileCache_.get(); }
    const NavMeshBuildSettings& settings() const { return settings_; }
    Vec3 boundsMin() const { return bmin_; }
    Vec3 boundsMax() const { return bmax_; }

    // Carving pieces. Each returns 0 / false when the cache refuses the request.
    dtObstacleRef AddPiece(const NavObstacleShape& piece);
    bool RemovePiece(dtObstacleRef ref);
    // Compressed tile layers a piece's bounds overlap (what it would rebuild).
    int TilesTouchedBy(const NavObstacleShape& piece, dtCompressedTileRef* out, int maxOut) const;
    int TilesTouchedBy(dtObstacleRef ref, dtCompressedTileRef* out, int maxOut) const;
    // Rebuilds every tile the pending requests touch. Returns true if any was rebuilt.
    bool UpdateUntilDone();

    NavMeshTriangulation Triangulate() const;

    // Nearest polygon to `p` searched in boxes of growing half size (from
    // `firstRadius` up to `maxRadius`, at least `minVertical` tall): small
    // boxes are cheap, and tile-cache tiles have no tree to speed up big ones.
    // Returns 0 when nothing is found; `nearest` gets the point on the polygon.
    dtPolyRef NearestPoly(const Vec3& p, float firstRadius, float maxRadius, float minVertical,
                          const dtQueryFilter& filter, Vec3& nearest) const;

private:
    bool BuildTileLayers(const NavMeshSource& source, int tx, int ty, std::string& error);

    NavMeshBuildSettings settings_;
    Vec3 bmin_{0, 0, 0}, bmax_{0, 0, 0};
    int tilesX_ = 0, tilesY_ = 0;
    // Declaration order is construction order; members die in reverse.
    std::unique_ptr<dtTileCacheAlloc> alloc_;
    std::unique_ptr<dtTileCacheCompressor> compressor_;
    std::unique_ptr<dtTileCacheMeshProcess> meshProcess_;
    struct NavMeshDeleter {
        void operator()(dtNavMesh* m) const;
    };
    struct TileCacheDeleter {
        void operator()(dtTileCache* c) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };
    std::unique_ptr<dtNavMesh, NavMeshDeleter> navMesh_;
    std::unique_ptr<dtTileCache, TileCacheDeleter> tileCache_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
};

}  // namespace ww
