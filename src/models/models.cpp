// The catalogue of named models, and the battlefield's pieces sized by the map.
#include "models/models.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "models/model_recipes.h"

namespace ww {
namespace {

using namespace models;

using Catalogue = std::map<std::string, std::shared_ptr<Mesh>, std::less<>>;

// Built all at once on first use: a few thousand triangles in all.
const Catalogue& Models() {
    // The static local is initialised once, even if several threads arrive together, and stays
    // const afterwards, so pointers into it remain valid until program exit.
    static const Catalogue catalogue = [] {
        Catalogue built;
        // On a duplicate name emplace keeps the earlier model, so the order of these families
        // decides which one wins.
        for (auto recipes : {UnitRecipes, TroopRecipes, PropRecipes})
            for (const ModelRecipe& recipe : recipes())
                built.emplace(std::string(recipe.name), std::make_shared<Mesh>(recipe.build()));
        return built;
    }();
    return catalogue;
}

std::shared_ptr<Mesh> Share(ModelBuilder&& builder) {
    return std::make_shared<Mesh>(std::move(builder).Build());
}

constexpr Color kMortar{0.82f, 0.8f, 0.78f, 1};
constexpr Color kRoof{0.78f, 0.36f, 0.26f, 1};
constexpr Color kDoor{0.55f, 0.4f, 0.3f, 1};

// Merlons along x over a length, as tall as `height`, on top at `top`.
void AddMerlons(ModelBuilder& m, float length, float depth, float height, float top, float z = 0) {
    // Merlons and the gaps between them share one width, with a merlon at both ends: a length of 4
    // gives 4 merlons and 3 gaps, so slot is 4 / 7 = 0.57. The minimum of 2 keeps both ends
    // occupied on short walls.
    const int count = std::max(2, int(std::lround(length / 1.0f)));
    const float slot = length / float(2 * count - 1);
    for (int i = 0; i < count; ++i) {
        const float x = -length / 2 + slot * (2 * float(i) + 0.5f);
        m.Add(Box({slot, height, depth}), Place({x, top - height / 2, z}));
    }
}

// A wall along x: `size` with x the length.
void AddWallAlongX(ModelBuilder& m, const Vec3& size) {
    // Body and merlons add up to size.y: a height of 3 gives merlons of 0.45 on a body of 2.55.
    const float merlon = std::min(0.5f, size.y * 0.15f);
    const float body = size.y - merlon;
    const float bottom = -size.y / 2;
    m.Add(Box({size.x, body, size.z}), Place({0, bottom + body / 2, 0}));
    // The bands stand 1 cm out of the body on each side, so their faces don't coincide with its
    // own. At height 3 they lie at -0.8, -0.1 and 0.6, stopping short of the body's top at 1.05.
    for (float y = bottom + 0.7f; y < bottom + body - 0.2f; y += 0.7f)
        m.Add(Box({size.x + 0.02f, 0.05f, size.z + 0.02f}), Place({0, y, 0}), kMortar);
    // Each row is 0.45 of the depth and centred 0.275 from the middle, so its outer face is flush
    // with the wall (0.275 + 0.225 = 0.5) and a walkway of a tenth of the depth stays between the
    // rows.
    AddMerlons(m, size.x, size.z * 0.45f, merlon, size.y / 2, size.z * 0.275f);
    AddMerlons(m, size.x, size.z * 0.45f, merlon, size.y / 2, -size.z * 0.275f);
}

// The turn that lays a wall built along x along the longer of size's axes.
float WallYaw(const Vec3& size) {
    // Must use the same test as AlongX, ties included, or the wall would be swapped without being
    // turned back.
    return size.x >= size.z ? 0.0f : 90.0f;
}

Vec3 AlongX(const Vec3& size) {
    return size.x >= size.z ? size : Vec3{size.z, size.y, size.x};
}

void AddTowerWindows(ModelBuilder& m, float width, float height) {
    const float body = height - 0.4f;
    const float y = body * 0.6f;
    // Half the tower's width at the windows' height, following the taper from width to 0.9 of it
    // over the body. At 0.6 of the body that is 0.47 of width: 1.41 for a tower 3 wide. The 0.4
    // above must match kLedge in TowerModel.
    const float half = (width - 0.1f * width * y / body) / 2;
    for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f})
        m.Add(Box({0.22f, 0.7f, 0.1f}), Place(AngleAxis(yaw, kUp) * Vec3{0, y, half}, {0, yaw, 0}),
              {0.25f, 0.22f, 0.2f, 1});
}

}  // namespace

// The map's transparent comparison lets a string_view be looked up without building a string.
const Mesh* FindModel(std::string_view name) {
    auto found = Models().find(name);
    return found == Models().end() ? nullptr : found->second.get();
}

std::shared_ptr<Mesh> ModelNamed(std::string_view name) {
    auto found = Models().find(name);
    return found == Models().end() ? nullptr : found->second;
}

// The views point at the catalogue's own keys, which outlive every caller; the map yields them in
// sorted order.
std::vector<std::string_view> ModelNames() {
    std::vector<std::string_view> names;
    for (const auto& [name, mesh] : Models()) names.push_back(name);
    return names;
}

std::shared_ptr<Mesh> WallSectionModel(const Vec3& size) {
    ModelBuilder along("wall");
    AddWallAlongX(along, AlongX(size));
    ModelBuilder m("wall_section");
    m.Add(std::move(along).Build(), Place({0, 0, 0}, {0, WallYaw(size), 0}));
    return Share(std::move(m));
}

std::shared_ptr<Mesh> WallRubbleModel(const Vec3& size) {
    const Vec3 s = AlongX(size);
    ModelBuilder along("rubble");
    const float bottom = -s.y / 2;
    along.Add(Box({s.x * 0.9f, s.y * 0.12f, s.z * 0.8f}), Place({0, bottom + s.y * 0.06f, 0}));
    const int count = std::max(3, int(s.x * 1.5f));
    // The height limit keeps the heap under a third of size.y: slab 0.12 of it, plus the stone's
    // raised centre (0.4 r) and its flattened, roughened radius (at most 0.75 r), comes to about
    // 0.31.
    const float r = std::min({0.45f, s.z * 0.4f, s.y / 6});
    for (int i = 0; i < count; ++i) {
        const float x = -s.x / 2 + (float(i) + 0.5f) * s.x / float(count);
        // Cycles through three lanes, at -0.25, 0 and 0.25 of the depth.
        const float z = (i % 3 - 1) * s.z * 0.25f;
        along.Add(
            Rock(r, 0, 0.25f, unsigned(i + 1)),
            Place({x, bottom + s.y * 0.12f + r * 0.4f, z}, {0, float(i) * 37, 0}, {1.2f, 0.6f, 1}),
            i % 2 ? kMortar : kPlain);
    }
    ModelBuilder m("wall_rubble");
    m.Add(std::move(along).Build(), Place({0, 0, 0}, {0, WallYaw(size), 0}));
    return Share(std::move(m));
}

std::shared_ptr<Mesh> GateModel(const Vec3& size) {
    ModelBuilder m("gate");
    const float bottom = -size.y / 2, towerHeight = size.y * 1.5f;
    // Tower feet are 1.6 wide, so their outer sides meet the box's ends and the opening is what
    // remains: a width of 8 gives towerX 3.2 and opening 4.8. The width must exceed 3.2.
    const float towerX = size.x / 2 - 0.8f, opening = size.x - 3.2f;
    m.AddMirrored(TaperedBox({1.6f, 2.2f}, {1.4f, 2.0f}, towerHeight), Place({towerX, bottom, 0}));
    // Centred on the tower's top, these blocks are half sunk, leaving 0.2 m showing.
    for (float z : {-0.8f, 0.8f})
        for (float x : {-0.5f, 0.5f})
            m.AddMirrored(Box({0.35f, 0.4f, 0.35f}), Place({towerX + x, bottom + towerHeight, z}));
    // The extra 0.4 runs the lintel into both towers, whose inner faces lean away by up to 0.1
    // each.
    m.Add(Box({opening + 0.4f, 0.8f, 1.2f}), Place({0, bottom + size.y + 0.4f, 0}));
    AddMerlons(m, opening + 0.4f, 1.2f, 0.35f, bottom + size.y + 1.15f);
    const float leaf = opening / 2;
    // Each leaf is half the opening long and starts at z = -1.1, the back of the tower's foot.
    m.AddMirrored(Box({0.12f, size.y * 0.95f, leaf}),
                  Place({opening / 2 - 0.1f, bottom + size.y * 0.475f, -1.1f - leaf / 2}), kDoor);
    return Share(std::move(m));
}

std::shared_ptr<Mesh> HouseModel(float height) {
    height = std::max(height, 2.0f);
    const float walls = height * 0.55f;
    ModelBuilder m("house");
    m.Add(TaperedBox({2.2f, 2.0f}, {2.2f, 2.0f}, walls), Place({0, 0, 0}));
    // The zero top width closes the roof into a ridge along z, while the base overhangs the walls
    // by 0.2 on every side.
    m.Add(TaperedBox({2.6f, 2.4f}, {0, 2.4f}, height - walls), Place({0, walls, 0}), kRoof);
    m.Add(Box({0.5f, 0.9f, 0.05f}), Place({0, 0.45f, 1.01f}), kDoor);
    m.AddMirrored(Box({0.35f, 0.35f, 0.05f}), Place({0.6f, walls * 0.6f, 1.01f}), kDoor);
    for (float z : {-1.0f, 1.0f})
        m.AddMirrored(Box({0.12f, walls, 0.12f}), Place({1.1f, walls / 2, z}), kDoor);
    // The chimney's top stays below the ridge at every height allowed here: 1.905 for a 2 m house.
    m.Add(Box({0.3f, 0.8f, 0.3f}), Place({0.6f, walls + (height - walls) * 0.45f, -0.5f}), kMortar);
    return Share(std::move(m));
}

std::shared_ptr<Mesh> TowerModel(float width, float height) {
    constexpr float kLedge = 0.4f;
    // The ledge sits on the body, so the two reach exactly height once it is 0.6 or more; below
    // that the body keeps its 0.2 minimum.
    const float body = std::max(height - kLedge, 0.2f);
    ModelBuilder m("tower");
    m.Add(Box({width * 1.08f, 0.4f, width * 1.08f}), Place({0, 0.2f, 0}), kMortar);
    m.Add(TaperedBox({width, width}, {width * 0.9f, width * 0.9f}, body), Place({0, 0, 0}));
    m.Add(TaperedBox({width * 0.9f, width * 0.9f}, {width * 1.02f, width * 1.02f}, kLedge),
          Place({0, body, 0}), kMortar);
    // The centre is half the door's height in both cases, which keeps its foot on the ground.
    m.Add(Box({1.0f, std::min(1.6f, body * 0.8f), 0.12f}),
          Place({0, std::min(0.8f, body * 0.4f), width / 2}), {0.45f, 0.33f, 0.25f, 1});
    if (body > 2) AddTowerWindows(m, width, height);
    return Share(std::move(m));
}

std::shared_ptr<Mesh> TowerUpgradeModel(int level, float width, float height) {
    ModelBuilder m("tower_upgrade_" + std::to_string(level));
    const float half = width / 2, wall = 0.3f;
    if (level <= 1) {
        const float body = height * 0.6f;
        for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
            ModelBuilder side("side");
            side.Add(Box({width, body, wall}), Place({0, body / 2, 0}));
            AddMerlons(side, width, wall, height - body, height);
            // Moved in by half its thickness, each side has its outer face at width / 2.
            m.Add(std::move(side).Build(),
                  Place(AngleAxis(yaw, kUp) * Vec3{0, 0, half - wall / 2}, {0, yaw, 0}));
        }
    } else if (level == 2) {
        for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
            const Quat turn = AngleAxis(yaw, kUp);
            // Posts stand at the middle of each side, 0.15 in from the edge.
            m.Add(Cylinder(0.06f, 0.05f, 1.4f, 5), Place(turn * Vec3{0, 0, half - 0.15f}), kDoor);
            m.Add(Box({0.55f, 0.32f, 0.03f}),
                  Place(turn * Vec3{0.3f, 1.2f, half - 0.15f}, {0, yaw, 0}), kRoof);
        }
    } else {
        for (float x : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f}) {
                // The turrets start a full height below the origin and end 0.5 above it, with the
                // cones adding another 0.7.
                const Vec3 at{x * (half - 0.35f), -height, z * (half - 0.35f)};
                m.Add(Cylinder(0.38f, 0.38f, height + 0.5f, 8), Place(at));
                m.Add(Cylinder(0.5f, 0, 0.7f, 8), Place(at + Vec3{0, height + 0.5f, 0}), kRoof);
            }
    }
    return Share(std::move(m));
}

}  // namespace ww
