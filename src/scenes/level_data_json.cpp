// Reading the level files. The only file that includes the JSON library, whose
// header is slow to compile. A problem is thrown as a DataError from where it
// is found and turned into "<file>: <section>: <problem>" at the top.
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "economy/currency_names.h"
#include "platform/data/json_reader.h"
#include "scenes/level_data.h"

namespace ww {
namespace {

using json = nlohmann::json;

// CheckVersion asks for exactly this number, so raising it makes the readers refuse every file
// that still carries the old one.
constexpr int kFormatVersion = 1;

using DataError = jsondata::Error;
using Object = jsondata::Fields;  // one JSON object being read, every key accounted for
using jsondata::Quoted;

// Finite numbers can still add up to infinities (a box centred at 3e38 with a
// size of 3e38): what is derived from them is checked too.
bool Finite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}
// Every point of a box of this size turned any way about its centre is a
// finite number.
bool BoxFinite(const Vec3& center, const Vec3& size) {
    // Half the ground diagonal plus half the height is at least the distance from the centre to
    // any corner, whatever the yaw. A size of (6, 4, 8) has a diagonal of 10 and a reach of 5 + 2
    // = 7. The length squares its parts, so it turns infinite for sizes above about 1.8e19, and
    // such a box is refused too.
    const float reach = glm::length(Vec3{size.x, 0, size.z}) * 0.5f + size.y * 0.5f;
    return Finite(center) && std::isfinite(reach) && Finite(center + Vec3(reach)) &&
           Finite(center - Vec3(reach));
}

// ---- shared pieces ---------------------------------------------------------

void ReadBoxFields(Object& o, MapBox& box) {
    // The fields are read from the caller's object, next to keys such as "id" or "nextArea". That
    // is why Finish is left to the caller, once it has read the rest.
    box.center = o.Point("center");
    box.size = o.Point("size");
    // Written as a negated "all above 0", the test also refuses a size that is not a number, which
    // "any at or below 0" would let through.
    if (!(box.size.x > 0 && box.size.y > 0 && box.size.z > 0))
        o.Fail("field \"size\" must be above 0 on every axis");
    if (!BoxFinite(box.center, box.size)) o.Fail("the box reaches past the largest number");
    box.yawDegrees = o.Number("yaw", 0);
}

// For a box that is a JSON object of its own, such as the gate or a wall's obstacle. Nothing else
// shares the object, so it is finished here.
MapBox ReadBox(const json& j, const std::string& where) {
    Object o(j, where);
    MapBox box;
    ReadBoxFields(o, box);
    o.Finish();
    return box;
}

PriceData ReadPrice(const json& j, const std::string& where) {
    Object o(j, where);
    PriceData price;
    // The level data's currency numbers are the wallet's.
    price.currency = int(ReadCurrencyName(o, o.String("currency")));
    price.amount = o.Int("amount");
    o.Finish();
    return price;
}

MapPlacement ReadPlacement(const json& j, const std::string& where) {
    Object o(j, where);
    MapPlacement p;
    p.position = o.Point("position");
    bool hasRotation = o.Has("rotation"), hasLookAt = o.Has("lookAt");
    // The two flags are equal both when neither key is there and when both are, so one comparison
    // refuses the two cases.
    if (hasRotation == hasLookAt) o.Fail("needs exactly one of \"rotation\" and \"lookAt\"");
    if (hasRotation) {
        Vec3 euler = o.Point("rotation");
        p.rotation = Euler(euler.x, euler.y, euler.z);
    } else {
        Vec3 dir = o.Point("lookAt") - p.position;
        // A direction with finite parts can still have an infinite length, because the length
        // squares them. This has to be ruled out before normalize divides by it.
        if (!Finite(dir) || !std::isfinite(glm::length(dir)))
            o.Fail("\"lookAt\" is too far from the position");
        // Normalizing a zero direction would divide by zero, so the length is tested first;
        // anything shorter than 0.0001 counts as the same point.
        if (glm::length(dir) < 1e-4f) o.Fail("\"lookAt\" is the position itself");
        dir = glm::normalize(dir);
        // Looking down +z, the engine's forward, as Transform::LookAt does.
        p.rotation = glm::quatLookAtLH(dir, std::abs(dir.y) > 0.999f ? kForward : kUp);
    }
    // Checked after both branches, so a rotation from angles and one from a look-at point meet the
    // same rule.
    if (!Finite(p.rotation)) o.Fail("the rotation is not a number");
    o.Finish();
    return p;
}

// The caller's set decides how far an id must be unique: readers handed the same set share one id
// space. The id is added as it is read, so of two equal ids the later one is reported.
std::string ReadId(Object& o, std::set<std::string>& seen) {
    std::string id = o.String("id");
    if (id.empty()) o.Fail("field \"id\" is empty");
    if (!seen.insert(id).second) o.Fail("duplicate id " + Quoted(id));
    return id;
}

// ---- ground ----------------------------------------------------------------

void CheckVertices(const Object& shape, const GroundPiece& piece) {
    // Corners come from turning and adding finite numbers, which can still overflow, so the
    // finished vertices are tested rather than the input.
    for (const Vec3& v : piece.vertices)
        if (!Finite(v)) shape.Fail("the shape reaches past the largest number");
    // The area needs its own test: half sizes of 1e20 are finite, but their product is not, and
    // SurfaceArea would then add up to infinity.
    for (const MapRect& r : piece.rects)
        if (!Finite(r.center) || !Finite(r.halfSize) || !std::isfinite(r.Area()))
            shape.Fail("the shape reaches past the largest number");
}

// Twice the signed area seen from above; positive when the triangle faces up.
float UpFacing(const Vec3& a, const Vec3& b, const Vec3& c) {
    // This is the y part of cross(b - a, c - a). With a at the origin, b at (0, 0, 1) and c at (1,
    // 0, 0) it gives 1 * 1 - 0 * 0 = 1, so that order faces up. Swapping b and c flips the sign.
    Vec3 e0 = b - a, e1 = c - a;
    return e0.z * e1.x - e0.x * e1.z;
}

void ReadQuad(Object& piece, GroundPiece& out) {
    Object q = piece.Child("quad");
    // These are ground points, so the y of each Vec2 holds the z coordinate; the height comes from
    // the separate "y" field.
    Vec2 min = q.PointXZ("min"), max = q.PointXZ("max");
    float y = q.Number("y");
    q.Finish();
    if (!(max.x > min.x && max.y > min.y)) q.Fail("\"max\" must be above \"min\" in x and z");
    MapRect r;
    // Corners (0, 0) and (4, 10) give a centre of (2, 5) in x and z and half sizes of 2 and 5. The
    // yaw stays 0, so a quad is always aligned with the axes.
    r.center = {(min.x + max.x) * 0.5f, y, (min.y + max.y) * 0.5f};
    r.halfSize = (max - min) * 0.5f;
    // The sum of two finite corners can overflow, for example 2e38 + 2e38, so the centre is tested
    // before any vertices are made from it.
    if (!Finite(r.center) || !Finite(r.halfSize))
        q.Fail("the quad reaches past the largest number");
    AppendRect(out, r);
    CheckVertices(q, out);
}

void ReadPolyline(Object& piece, GroundPiece& out) {
    Object l = piece.Child("polyline");
    std::vector<Vec2> points;
    // Each segment is two triangles.
    for (auto& [item, where] : l.Items("points", true, kMaxGroundTriangles / 2 + 1)) {
        std::vector<float> xz = l.Numbers("points", *item, 2);
        points.push_back({xz[0], xz[1]});
    }
    float width = l.Positive("width");
    float y = l.Number("y");
    l.Finish();
    if (points.size() < 2) l.Fail("field \"points\" needs at least 2 points");
    // PolylineRects would drop a segment of no length without a word; refusing it here tells the
    // author which points to look at. Only neighbours are compared, so a line may come back to an
    // earlier point and close a loop.
    for (std::size_t i = 1; i < points.size(); ++i)
        if (points[i] == points[i - 1])
            l.Fail("points " + std::to_string(i - 1) + " and " + std::to_string(i) +
                   " are the same");
    // The difference of two finite points, or its squared length, can overflow. That would give
    // PolylineRects an infinite half size, so it is caught while the message can still name the
    // two points.
    for (std::size_t i = 1; i < points.size(); ++i)
        if (!Finite(points[i] - points[i - 1]) ||
            !std::isfinite(glm::length(points[i] - points[i - 1])))
            l.Fail("points " + std::to_string(i - 1) + " and " + std::to_string(i) +
                   " are too far apart");
    // All rectangles go into the one piece, so the whole line shares a single id, surface and
    // area. The vertices are checked once, after the last of them.
    for (const MapRect& r : PolylineRects(points, width, y)) AppendRect(out, r);
    CheckVertices(l, out);
}

void ReadMesh(Object& piece, GroundPiece& out) {
    Object m = piece.Child("mesh");
    // The vertices are read before the indices because each index is checked against their count.
    // No rects are added for a mesh, so SurfaceArea sums its triangles instead.
    for (auto& [item, where] : m.Items("vertices", true, kMaxGroundVertices))
        out.vertices.push_back(m.ToVec3("vertices", *item));
    const json& indices = m.Required("indices");
    m.Finish();
    if (!indices.is_array()) m.WrongType("indices", "an array", indices);
    // The count is tested before the loop, so an overlong list is refused without converting its
    // entries.
    m.CheckCount("indices", indices.size(), kMaxGroundTriangles * 3);
    if (indices.empty() || indices.size() % 3 != 0)
        m.Fail("field \"indices\" must hold three indices per triangle");
    for (const json& i : indices) {
        std::int32_t index = m.ToInt("indices", i);
        // Every index stored is a valid position in vertices. The triangle loop below, SurfaceArea
        // and BuildNavMeshSource all use the indices without checking them again.
        if (index < 0 || std::size_t(index) >= out.vertices.size())
            m.Fail("bad triangle index " + std::to_string(index) + " (there are " +
                   std::to_string(out.vertices.size()) + " vertices)");
        out.indices.push_back(index);
    }
    // The list is a multiple of three long by now, so t + 1 and t + 2 are always inside it.
    for (std::size_t t = 0; t < out.indices.size(); t += 3) {
        const Vec3& a = out.vertices[std::size_t(out.indices[t])];
        const Vec3& b = out.vertices[std::size_t(out.indices[t + 1])];
        const Vec3& c = out.vertices[std::size_t(out.indices[t + 2])];
        float facing = UpFacing(a, b, c);
        // This test has to come first: a facing that is not a number compares false with
        // everything, so it would pass both the area test and the winding test.
        if (!std::isfinite(facing))
            m.Fail("triangle " + std::to_string(t / 3) + " reaches past the largest number");
        // The value is twice the area seen from above, so an upright triangle, or one that names
        // the same vertex twice, comes out at 0 and is refused.
        if (std::abs(facing) < 1e-6f)
            m.Fail("triangle " + std::to_string(t / 3) + " has no area seen from above");
        // Authors need not care about winding; the navigation build does.
        if (facing < 0) std::swap(out.indices[t + 1], out.indices[t + 2]);
    }
}

GroundPiece ReadGroundPiece(const json& j, const std::string& where, std::set<std::string>& ids) {
    Object o(j, where);
    GroundPiece piece;
    piece.id = ReadId(o, ids);
    std::string surface = o.String("surface");
    if (surface == "ground") {
        piece.surface = MapSurface::Ground;
    } else if (surface == "path") {
        piece.surface = MapSurface::Path;
    } else {
        o.Fail("field \"surface\" must be \"ground\" or \"path\", not " + Quoted(surface));
    }
    piece.area = o.Int("area");
    if (piece.area < 0 || piece.area > kNavMaxArea)
        o.Fail("field \"area\" must be 0 to " + std::to_string(kNavMaxArea));
    // Each flag counts as 0 or 1, so a sum of 1 means a single shape. After this check just one of
    // the three readers below runs, and the piece's vertices come from one shape only.
    int shapes = int(o.Has("quad")) + int(o.Has("polyline")) + int(o.Has("mesh"));
    if (shapes != 1) o.Fail("needs exactly one of \"quad\", \"polyline\" and \"mesh\"");
    if (o.Has("quad")) ReadQuad(o, piece);
    if (o.Has("polyline")) ReadPolyline(o, piece);
    if (o.Has("mesh")) ReadMesh(o, piece);
    o.Finish();
    return piece;
}

// ---- the other map sections ------------------------------------------------

WallSectionData ReadWall(const json& j, const std::string& where, std::set<std::string>& ids) {
    Object o(j, where);
    WallSectionData w;
    w.id = ReadId(o, ids);
    // The position is the centre of the section's box, which is why BoxFinite can take it as it
    // stands.
    w.position = o.Point("position");
    w.size = o.Point("size");
    if (!(w.size.x > 0 && w.size.y > 0 && w.size.z > 0))
        o.Fail("field \"size\" must be above 0 on every axis");
    if (!BoxFinite(w.position, w.size)) o.Fail("the section reaches past the largest number");
    w.yawDegrees = o.Number("yaw", 0);
    w.life = o.Positive("life");
    w.canRepair = o.Bool("canRepair", true);
    // Without the key the price stays at the struct's default of 50 coins. It is read whatever
    // canRepair says, so a broken price is refused even on a section that cannot be repaired.
    if (const json* price = o.Optional("repairPrice"))
        w.repairPrice = ReadPrice(*price, where + ".repairPrice");
    w.obstacle = ReadBox(o.Required("obstacle"), where + ".obstacle");
    o.Finish();
    return w;
}

TargetAreaData ReadArea(const json& j, const std::string& where, std::set<std::string>& ids) {
    Object o(j, where);
    TargetAreaData a;
    a.id = ReadId(o, ids);
    ReadBoxFields(o, a.box);
    // A missing key and an explicit null both leave nextArea empty, which marks the last area.
    // Whether a given name exists is not tested here, as the area it names may come later in the
    // list; CheckAreaLinks does that.
    if (const json* next = o.Optional("nextArea"); next && !next->is_null())
        a.nextArea = o.ToString("nextArea", *next);
    o.Finish();
    // Random destinations keep 2 units from the minimum side and 1 from the maximum.
    if (a.box.size.x < 3 || a.box.size.z < 3)
        o.Fail("the box must be at least 3 units wide in x and z");
    return a;
}

ForkAreaData ReadFork(const json& j, const std::string& where, std::set<std::string>& ids) {
    Object o(j, where);
    ForkAreaData f;
    f.id = ReadId(o, ids);
    ReadBoxFields(o, f.box);
    // The names are only gathered here; CheckAreaLinks looks them up once all areas are known.
    for (auto& [item, itemWhere] : o.Items("nextAreas", true, kMaxMapAreas))
        f.nextAreas.push_back(o.ToString("nextAreas", *item));
    o.Finish();
    return f;
}

BuildLocationData ReadBuildLocation(const json& j, const std::string& where,
                                    std::set<std::string>& ids) {
    Object o(j, where);
    BuildLocationData b;
    b.id = ReadId(o, ids);
    b.position = o.Point("position");
    b.yawDegrees = o.Number("yaw", 0);
    // The section name grows with the nesting, so a problem inside the placement is reported under
    // ".camera" and not under the location as a whole.
    b.camera = ReadPlacement(o.Required("camera"), where + ".camera");
    b.cameraPivot = o.Point("cameraPivot");
    b.troopSpot = o.Point("troopSpot");
    b.groundSpot = o.Point("groundSpot");
    b.special = o.Bool("special", false);
    o.Finish();
    return b;
}

CameraPlacementsData ReadCamera(Object o) {
    CameraPlacementsData c;
    for (auto& [item, where] : o.Items("battle", true, kMaxCameraPlacements))
        c.battle.push_back(ReadPlacement(*item, where));
    if (c.battle.empty()) o.Fail("field \"battle\" needs at least one placement");
    c.building = ReadPlacement(o.Required("building"), o.where() + ".building");
    for (auto& [item, where] : o.Items("groundBuilding", true, kMaxCameraPlacements))
        c.groundBuilding.push_back(ReadPlacement(*item, where));
    if (c.groundBuilding.empty()) o.Fail("field \"groundBuilding\" needs at least one placement");
    // Without the key, prebattle stays an empty optional, so a user of the placements has to test
    // it before reading it.
    if (const json* pre = o.Optional("prebattle"))
        c.prebattle = ReadPlacement(*pre, o.where() + ".prebattle");
    c.mapCenter = o.Point("mapCenter");
    o.Finish();
    return c;
}

VillageData ReadVillage(Object o) {
    VillageData v;
    v.destination = o.Point("destination");
    for (auto& [item, where] : o.Items("fires", false, kMaxVillageFires))
        v.fires.push_back(o.ToVec3("fires", *item));
    o.Finish();
    return v;
}

void CheckVersion(Object& root) {
    // Each root reader calls this before it asks for any other field, so a file of another format
    // is reported by its version and not by whichever field happens to differ.
    std::int32_t version = root.Int("version");
    if (version != kFormatVersion)
        root.Fail("unsupported version " + std::to_string(version) + " (this build reads " +
                  std::to_string(kFormatVersion) + ")");
}

// Every link names an area, and following nextArea always ends. The areas
// are looked up by id and each is walked once: the first walk that reaches an
// area settles it for every later one, so a long chain costs its length.
void CheckAreaLinks(const LevelMap& map) {
    // The keys are views of the ids inside map.areas, so that vector must not change while this
    // lookup is in use. ReadId has refused duplicates, so emplace drops no area.
    std::unordered_map<std::string_view, std::size_t> byId;
    for (std::size_t i = 0; i < map.areas.size(); ++i) byId.emplace(map.areas[i].id, i);
    auto next = [&](std::size_t i) -> std::optional<std::size_t> {
        const std::string& id = map.areas[i].nextArea;
        if (id.empty()) return std::nullopt;
        auto it = byId.find(id);
        if (it == byId.end()) return std::nullopt;  // reported at its own area
        return it->second;
    };
    // kOnWalk marks the areas of the current walk only, since a walk ends by turning all of its
    // areas to kEnds. Meeting kOnWalk therefore means the chain has come back to itself.
    enum : std::uint8_t { kUnseen, kOnWalk, kEnds };
    std::vector<std::uint8_t> state(map.areas.size(), kUnseen);
    std::vector<std::size_t> walk;
    for (std::size_t i = 0; i < map.areas.size(); ++i) {
        const TargetAreaData& a = map.areas[i];
        std::string where = "areas[" + std::to_string(i) + "]";
        if (a.nextArea.empty()) continue;
        // This runs for every area with a link, even one that an earlier walk has settled. In a
        // chain 0 to 1 to an unknown name, the walk from 0 simply stops at 1, and the bad name is
        // reported when i reaches 1.
        if (!byId.count(a.nextArea))
            throw DataError{where, "unknown nextArea " + Quoted(a.nextArea)};
        walk.clear();
        // With links 0 to 1 to 2, the walk from 0 settles all three, and the walks from 1 and 2
        // add nothing. With 0 to 1 and 1 to 0, it marks 0, then 1, then meets 0 still on the walk
        // and reports the loop at areas[0].
        for (std::optional<std::size_t> n = i; n && state[*n] != kEnds; n = next(*n)) {
            if (state[*n] == kOnWalk)
                throw DataError{where,
                                "the nextArea chain loops back to " + Quoted(map.areas[*n].id)};
            state[*n] = kOnWalk;
            walk.push_back(*n);
        }
        for (std::size_t k : walk) state[k] = kEnds;
    }
    // The lookup holds areas only, so a fork cannot lead to another fork. Forks also take no part
    // in the loop check, which follows nextArea alone.
    for (std::size_t i = 0; i < map.forks.size(); ++i)
        for (const std::string& id : map.forks[i].nextAreas)
            if (!byId.count(id))
                throw DataError{"forks[" + std::to_string(i) + "]",
                                "unknown area " + Quoted(id) + " in nextAreas"};
}

LevelMap ReadMap(const json& j) {
    Object root(j, "");
    CheckVersion(root);
    LevelMap map;
    map.name = root.String("name");
    // There is one set per kind of object, so a wall and a blocker may share an id, while two
    // walls may not.
    std::set<std::string> groundIds, blockerIds, wallIds, spawnIds, areaIds, buildIds;
    std::size_t vertices = 0, triangles = 0;
    for (auto& [item, where] : root.Items("ground", true, kMaxGroundPieces)) {
        map.ground.push_back(ReadGroundPiece(*item, where, groundIds));
        // The totals are compared after every piece, so reading stops at the piece that goes over.
        // A single mesh or polyline is held to the triangle limit by its own reader, so the
        // overshoot stays small.
        triangles += map.ground.back().indices.size() / 3;
        vertices += map.ground.back().vertices.size();
        if (triangles > kMaxGroundTriangles)
            throw DataError{where, "the ground has " + std::to_string(triangles) +
                                       " triangles with this piece, more than " +
                                       std::to_string(kMaxGroundTriangles)};
        // Quads use 4 vertices for 2 triangles, so 65536 triangles of quads need 131072 vertices
        // and just fit. Only meshes with many vertices per triangle meet this limit first.
        if (vertices > kMaxGroundVertices)
            throw DataError{where, "the ground has " + std::to_string(vertices) +
                                       " vertices with this piece, more than " +
                                       std::to_string(kMaxGroundVertices)};
    }
    // BuildNavMeshSource skips pieces that are not walkable, so a map without a walkable one would
    // give it no triangles at all.
    bool anyWalkable = false;
    for (const GroundPiece& p : map.ground) anyWalkable = anyWalkable || p.walkable();
    if (!anyWalkable) root.Fail("field \"ground\" has no walkable piece");
    for (auto& [item, where] : root.Items("blockers", false, kMaxBlockers)) {
        Object o(*item, where);
        SightBlockerData b;
        b.id = ReadId(o, blockerIds);
        ReadBoxFields(o, b.box);
        o.Finish();
        map.blockers.push_back(b);
    }
    for (auto& [item, where] : root.Items("walls", true, kMaxWallSections))
        map.walls.push_back(ReadWall(*item, where, wallIds));
    map.gate = ReadBox(root.Required("gate"), "gate");
    for (auto& [item, where] : root.Items("spawnPoints", true, kMaxSpawnPoints)) {
        Object o(*item, where);
        SpawnPointData s;
        s.id = ReadId(o, spawnIds);
        s.position = o.Point("position");
        o.Finish();
        map.spawnPoints.push_back(s);
    }
    if (map.spawnPoints.empty()) root.Fail("field \"spawnPoints\" needs at least one point");
    map.pathCheckerStart = root.Point("pathCheckerStart");
    map.village = ReadVillage(root.Child("village"));
    // Areas and forks are scene objects of one kind of volume: one id space,
    // and one limit.
    auto areaItems = root.Items("areas", true, kMaxMapAreas);
    auto forkItems = root.Items("forks", false, kMaxMapAreas);
    // Each list may pass its own limit and the sum still be too long: 200 areas and 100 forks make
    // 300, above 256. The sum is tested before an entry of either list is read.
    if (areaItems.size() + forkItems.size() > kMaxMapAreas)
        root.Fail("the map has " + std::to_string(areaItems.size() + forkItems.size()) +
                  " areas and forks, more than " + std::to_string(kMaxMapAreas));
    for (auto& [item, where] : areaItems) map.areas.push_back(ReadArea(*item, where, areaIds));
    for (auto& [item, where] : forkItems) map.forks.push_back(ReadFork(*item, where, areaIds));
    for (auto& [item, where] : root.Items("buildLocations", true, kMaxBuildLocations))
        map.buildLocations.push_back(ReadBuildLocation(*item, where, buildIds));
    map.camera = ReadCamera(root.Child("camera"));
    root.Finish();
    // The links can be judged only when both lists are complete, so this comes after all the
    // reading.
    CheckAreaLinks(map);
    return map;
}

// ---- level record ----------------------------------------------------------

Rgba8 ReadColor(Object& o, const char* key) {
    std::string text = o.String(key);
    // Fail throws, so nothing after a call to bad runs on a malformed text.
    auto bad = [&] {
        o.Fail("field " + Quoted(key) + " must be a colour \"#RRGGBB\" or \"#RRGGBBAA\", not " +
               Quoted(text));
    };
    // The length is tested first, so text[0] is not looked at when the text is empty.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') bad();
    // std::stoi alone would take a sign or a leading space, as in "+5", so every character after
    // the # has to be a hex digit before byte is used.
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) bad();
    // Two digits make one channel: "#80FF00" gives 128, 255 and 0 from positions 1, 3 and 5. Seven
    // characters carry no alpha, which then becomes 255.
    auto byte = [&](std::size_t at) {
        return std::uint8_t(std::stoi(text.substr(at, 2), nullptr, 16));
    };
    return {byte(1), byte(3), byte(5), text.size() == 9 ? byte(7) : std::uint8_t(255)};
}

LevelColorsData ReadColors(Object o) {
    LevelColorsData c;
    c.skyTopColor = ReadColor(o, "skyTopColor");
    c.skyMedColor = ReadColor(o, "skyMedColor");
    c.skyBotColor = ReadColor(o, "skyBotColor");
    c.cloudsColor = ReadColor(o, "cloudsColor");
    c.cloudShadowsColor = ReadColor(o, "cloudShadowsColor");
    c.sunLightColor = ReadColor(o, "sunLightColor");
    c.groundColor = ReadColor(o, "groundColor");
    c.pathColor = ReadColor(o, "pathColor");
    o.Finish();
    return c;
}

// The record's present values serve as defaults, so a key left out keeps the starting value from
// LevelRecordData.
void ReadProgress(Object o, LevelRecordData& r) {
    std::string state = o.String("state", "SAFE");
    if (state == "SAFE") {
        r.state = LevelRecordData::SAFE;
    } else if (state == "UNDER_ATTACK") {
        r.state = LevelRecordData::UNDER_ATTACK;
    } else {
        o.Fail("field \"state\" must be \"SAFE\" or \"UNDER_ATTACK\", not " + Quoted(state));
    }
    r.isLocked = o.Bool("isLocked", r.isLocked);
    r.stars = o.Int("stars", r.stars);
    r.timesWon = o.Int("timesWon", r.timesWon);
    r.timesLost = o.Int("timesLost", r.timesLost);
    r.lastTimePlayed = o.String("lastTimePlayed", r.lastTimePlayed);
    o.Finish();
}

LevelRecordData ReadRecord(const json& j) {
    Object root(j, "");
    CheckVersion(root);
    LevelRecordData r;
    r.levelNumber = root.Int("levelNumber");
    if (r.levelNumber < 0) root.Fail("field \"levelNumber\" must not be negative");
    r.image = root.String("image", "");
    if (root.Has("map")) {
        // A bare file name: the map lies beside the record, never elsewhere.
        r.mapFile = root.String("map");
        // An empty name is refused because MapPathFor takes an empty mapFile to mean the level's
        // default map; leaving the key out is the way to ask for that. Both kinds of slash are
        // refused, whatever the platform's own separator is.
        if (r.mapFile.empty() || r.mapFile == "." || r.mapFile == ".." ||
            r.mapFile.find_first_of("/\\") != std::string::npos)
            root.Fail("field \"map\" must name a file in the record's folder, not " +
                      Quoted(r.mapFile));
    }
    for (auto& [item, where] : root.Items("currencyRewards", false, kMaxCurrencyRewards))
        r.currencyRewards.push_back(ReadPrice(*item, where));
    r.unlockNewFeature = root.Bool("unlockNewFeature", false);
    r.hideTowerMesh = root.Bool("hideTowerMesh", false);
    r.startingCoins = root.Int("startingCoins");
    r.totalWaves = root.Int("totalWaves");
    if (r.totalWaves < 1) root.Fail("field \"totalWaves\" must be at least 1");
    r.villageLifes = root.Int("villageLifes");
    // Stars are lives left divided by these lives.
    if (r.villageLifes < 1) root.Fail("field \"villageLifes\" must be at least 1");
    r.colors = ReadColors(root.Child("colors"));
    // Without this section, the record keeps the struct's starting values: SAFE, locked, and no
    // stars, wins or losses.
    if (root.Has("progress")) ReadProgress(root.Child("progress"), r);
    root.Finish();
    return r;
}

// A colours file (the war palette): the eight colours of a template.
LevelColorsData ReadPalette(const json& j) {
    Object root(j, "");
    CheckVersion(root);
    LevelColorsData colors = ReadColors(root.Child("colors"));
    root.Finish();
    return colors;
}

// ---- files -----------------------------------------------------------------

// The file's name goes with what was read from it.
template <class T, class Reader>
DataResult<T> Parse(std::string_view text, const std::string& sourceName, Reader read) {
    // T needs a sourcePath member. For a record it matters later too, as MapPathFor takes the
    // map's folder from it, so it is set only after the reader has built the value.
    return jsondata::Parse<T>(text, sourceName, [&](const json& j) {
        T value = read(j);
        value.sourcePath = sourceName;
        return value;
    });
}

template <class T, class Reader>
DataResult<T> Load(const std::string& path, Reader read) {
    // The path is stored as it was given, not made absolute, so a relative path stays relative in
    // the map path built from it.
    return jsondata::Load<T>(path, [&](const json& j) {
        T value = read(j);
        value.sourcePath = path;
        return value;
    });
}

// The digits of a record file's name, "level_<digits>.level.json"; none for
// other names.
std::optional<std::string> LevelNumberInName(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string_view prefix = "level_", suffix = ".level.json";
    // The prefix and suffix take 6 and 11 characters, so a name must be longer than 17 to leave a
    // digit between them. "level_12.level.json" has 19 and yields "12".
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix))
        return std::nullopt;
    std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return digits;
}

// A record read from level_N.level.json must be level N's: the catalog finds
// records by their names, and a mismatch would play one level as another.
DataResult<LevelRecordData> CheckNumberAgainstName(DataResult<LevelRecordData> result,
                                                   const std::string& sourceName) {
    // A failed load keeps its own message, and there is no value to compare.
    if (!result) return result;
    std::optional<std::string> named = LevelNumberInName(sourceName);
    // The numbers are compared as text, so "level_07.level.json" does not match levelNumber 7. It
    // also means that a long run of digits needs no conversion that could overflow. Names of
    // another form are not held to any number.
    if (named && *named != std::to_string(result.value->levelNumber)) {
        // The message reads the number out of the value, so it has to be built before the value is
        // reset.
        result.error = sourceName + ": field \"levelNumber\" is " +
                       std::to_string(result.value->levelNumber) +
                       ", but the file is named for level " + *named;
        result.value.reset();
    }
    return result;
}

}  // namespace

DataResult<LevelMap> ParseLevelMap(std::string_view text, const std::string& sourceName) {
    return Parse<LevelMap>(text, sourceName, ReadMap);
}

DataResult<LevelRecordData> ParseLevelRecord(std::string_view text, const std::string& sourceName) {
    // The number check works on sourceName, so text handed in under a plain label skips it, while
    // a label shaped like a record's file name is held to its number.
    return CheckNumberAgainstName(Parse<LevelRecordData>(text, sourceName, ReadRecord), sourceName);
}

DataResult<LevelMap> LoadLevelMap(const std::string& path) {
    return Load<LevelMap>(path, ReadMap);
}

DataResult<LevelRecordData> LoadLevelRecord(const std::string& path) {
    return CheckNumberAgainstName(Load<LevelRecordData>(path, ReadRecord), path);
}

std::string WarColorsPath() {
    return LevelsDataDir() + "/war.colors.json";
}

DataResult<LevelColorsData> ParseColorsFile(std::string_view text, const std::string& sourceName) {
    // Colours have no sourcePath member, so this goes to jsondata directly instead of through the
    // Parse template above.
    return jsondata::Parse<LevelColorsData>(text, sourceName, ReadPalette);
}

DataResult<LevelColorsData> LoadColorsFile(const std::string& path) {
    return jsondata::Load<LevelColorsData>(path, ReadPalette);
}

}  // namespace ww
