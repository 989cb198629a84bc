// The model library: its pieces enclose the volumes geometry says they do,
// every model a template names exists, is well formed, faces outward and
// fits the object it dresses; a template naming no model says so once.
#include "models/models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "models/mesh_builder.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "scenes/object_templates.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

using namespace models;

constexpr float kPi = 3.14159265f;

// Starts inside out, with the minimum far above the maximum, so the first point added sets both
// corners. With no points the size comes out negative, which no real model could give.
struct Bounds {
    Vec3 min{1e9f, 1e9f, 1e9f};
    Vec3 max{-1e9f, -1e9f, -1e9f};
    void Add(const Vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    Vec3 size() const { return max - min; }
};

// Measures the mesh as if its origin stood at the offset, which lets parts be measured where they
// sit in a larger model. Turning and scaling are not considered.
Bounds BoundsOf(const Mesh& mesh, const Vec3& offset = {0, 0, 0}) {
    Bounds b;
    for (const Vec3& v : mesh.vertices) b.Add(v + offset);
    return b;
}

// Indices in range, whole triangles, a colour per vertex, wound outward.
void ExpectWellFormed(const Mesh& mesh, const std::string& name) {
    // A failed assertion leaves only this helper; the calling test goes on to its next model.
    // Without this check an empty mesh would pass the loops below unseen.
    ASSERT_FALSE(mesh.triangles.empty()) << name;
    EXPECT_EQ(mesh.triangles.size() % 3, 0u) << name;
    for (int i : mesh.triangles) {
        // The range has to be settled before the volume is computed, since that follows the
        // indices into the vertices.
        ASSERT_TRUE(i >= 0 && i < int(mesh.vertices.size())) << name;
    }
    // Bare pieces may have no colours at all, but a partly coloured mesh is wrong.
    if (!mesh.colors.empty()) {
        EXPECT_EQ(mesh.colors.size(), mesh.vertices.size()) << name << ": a colour per vertex";
    }
    // The signed volume is positive when the triangles face outward and negative when they face
    // inward, so one number checks the winding of the whole closed mesh.
    EXPECT_GT(SignedVolume(mesh), 0) << name << " is wound inward";
}

// ---- pieces against the volumes of their solids

struct VolumeCase {
    const char* name;
    Mesh mesh;
    float volume;
};

TEST(MeshPieces, EncloseTheVolumeOfTheirSolidWoundOutward) {
    // Six triangles with two sides of length 1 and 60 degrees between them, about 2.598 in all.
    // The cone of height 3 holds a third of its prism, which is this same number, and the ring
    // takes the inner hexagon from one with four times its area.
    const float hexagon = 6 * 0.5f * std::sin(2 * kPi / 6);  // area of a unit-radius hexagon
    const VolumeCase cases[] = {
        {"box", Box({1, 2, 3}), 6},
        // A prismatoid: h / 6 (bottom + 4 middle + top).
        {"tapered box", TaperedBox({2, 2}, {1, 1}, 3), 3.0f / 6 * (4 + 4 * 2.25f + 1)},
        {"gable roof", TaperedBox({2, 3}, {0, 3}, 1), 3},
        {"pyramid", TaperedBox({2, 2}, {0, 0}, 3), 4},
        {"hexagonal prism", Cylinder(1, 1, 2, 6), hexagon * 2},
        {"hexagonal cone", Cylinder(1, 0, 3, 6), hexagon},
        {"ring", Ring(1, 2, 1, 6), hexagon * (4 - 1)},
    };
    for (const VolumeCase& c : cases) {
        // The tapered box shows the formula at work: 3 / 6 * (4 + 9 + 1) = 7. Its middle section
        // is 1.5 by 1.5, hence the 2.25.
        EXPECT_NEAR(SignedVolume(c.mesh), c.volume, 1e-3f) << c.name;
        ExpectWellFormed(c.mesh, c.name);
    }
}

TEST(MeshPieces, SpheresAndRocksApproachTheBallFromInside) {
    const float ball = 4.0f / 3 * kPi;
    float previous = 0;
    for (int subdivisions : {0, 1, 2}) {
        // Flat faces between points on the sphere cut off some of the ball, so the volume stays
        // below 4.189. Each subdivision has to bring it closer.
        const float v = SignedVolume(Sphere(1, subdivisions));
        EXPECT_GT(v, previous) << subdivisions;
        EXPECT_LT(v, ball) << subdivisions;
        previous = v;
    }
    EXPECT_GT(previous, 0.95f * ball);
    // A rock is uneven by design, so only its winding and its dependence on the seed can be
    // checked, not an exact volume.
    const Mesh rock = Rock(1, 1, 0.2f, 4);
    EXPECT_GT(SignedVolume(rock), 0);
    EXPECT_EQ(rock.vertices, Rock(1, 1, 0.2f, 4).vertices) << "the same seed, the same rock";
    EXPECT_NE(rock.vertices, Rock(1, 1, 0.2f, 5).vertices);
}

TEST(MeshPieces, PlacingMovesTurnsAndMirrorsWithoutTurningFacesInside) {
    ModelBuilder m("test");
    // Mirroring reverses the winding of triangles. Unless the builder turns them back, the
    // mirrored box would count as -2 and cancel the other to 0. The scale of 2 in height makes
    // each unit box 2 cubic metres.
    m.AddMirrored(Box({1, 1, 1}), Place({2, 0, 0}, {0, 30, 0}, {1, 2, 1}), {1, 0, 0, 1});
    const Mesh mesh = std::move(m).Build();
    EXPECT_NEAR(SignedVolume(mesh), 4, 1e-4f);  // two boxes of 2 m^3, one of them mirrored
    ASSERT_EQ(mesh.colors.size(), mesh.vertices.size());
    EXPECT_EQ(mesh.colors.front(), (Color{1, 0, 0, 1}));
    const Bounds b = BoundsOf(mesh);
    // The copy is mirrored across x = 0, so the two sides reach equally far.
    EXPECT_NEAR(b.max.x, -b.min.x, 1e-5f);
    EXPECT_NEAR(b.size().y, 2, 1e-5f);
}

// ---- the models the templates name

std::vector<std::shared_ptr<const ObjectTemplate>> ShippedTemplates() {
    std::vector<std::shared_ptr<const ObjectTemplate>> all;
    for (const auto& entry : std::filesystem::directory_iterator(TemplateDataDir())) {
        // Other files in the data folder are passed over; only this double extension marks a
        // template.
        if (!entry.path().string().ends_with(".template.json")) continue;
        auto r = LoadObjectTemplate(entry.path().string());
        // A template that fails to load is reported but does not stop the loop, so one bad file
        // does not hide the state of the others.
        EXPECT_TRUE(r.ok()) << r.error;
        if (r) all.push_back(std::make_shared<const ObjectTemplate>(std::move(*r.value)));
    }
    return all;
}

// Where each part's origin sits in the template's root space.
std::vector<Vec3> PartOrigins(const ObjectTemplate& t) {
    std::vector<Vec3> origins;
    for (const PartTemplate& part : t.parts) {
        Vec3 at = part.position;
        // Looks for the parent only among the parts already placed, so a parent has to be listed
        // before its children. A child at height 0.5 under a parent at height 1 ends up at 1.5. A
        // part whose parent is not found keeps its own position, as one attached to the root does.
        for (std::size_t i = 0; i < origins.size(); ++i)
            if (t.parts[i].name == part.parent) at += origins[i];
        origins.push_back(at);
    }
    return origins;
}

// Gives the box that encloses the collider. A capsule stands upright and its height includes the
// rounded ends: radius 0.5 and height 2 give 1 by 2 by 1.
Vec3 ColliderSize(const ColliderTemplate& c) {
    switch (c.shape) {
        case ColliderTemplate::Shape::Box:
            return c.size;
        case ColliderTemplate::Shape::Sphere:
            return Vec3{2 * c.radius};
        case ColliderTemplate::Shape::Capsule:
            return {2 * c.radius, c.height, 2 * c.radius};
    }
    return {};
}

TEST(TemplateModels, EveryNamedModelExistsAndIsWellFormed) {
    const auto templates = ShippedTemplates();
    // Without a lower limit, an empty or wrong folder would let the loop below pass with nothing
    // checked.
    ASSERT_GE(templates.size(), 20u);
    for (const auto& t : templates) {
        std::vector<std::string> names{t->mesh};
        for (const PartTemplate& p : t->parts) names.push_back(p.mesh);
        for (const std::string& name : names) {
            // A root or part may name no mesh, for instance when it only holds other parts.
            if (name.empty()) continue;
            const Mesh* mesh = FindModel(name);
            ASSERT_NE(mesh, nullptr) << t->sourcePath << " names " << name;
            EXPECT_EQ(mesh->name, name);
            ExpectWellFormed(*mesh, name);
            // Stricter than the general check, which accepts a mesh with no colours: library
            // models must have one for each vertex.
            EXPECT_EQ(mesh->colors.size(), mesh->vertices.size()) << name;
            // Compares addresses and not contents, so a second copy of the same model would fail.
            EXPECT_EQ(ModelNamed(name).get(), mesh) << "built once and shared";
        }
    }
    EXPECT_EQ(FindModel("no_such_model"), nullptr);
    EXPECT_EQ(ModelNamed("no_such_model"), nullptr);
}

// Put together, a template's models fill its collider's size: at least 60%
// of its longest side and nowhere more than half as wide again (a roof, a
// banner may stand out of a troop's box).
TEST(TemplateModels, AssembledModelsSpanTheirCollider) {
    for (const auto& t : ShippedTemplates()) {
        if (!t->collider) continue;
        Bounds all;
        if (const Mesh* root = FindModel(t->mesh)) {
            const Bounds b = BoundsOf(*root);
            // The two opposite corners are enough to widen the total box; the other vertices lie
            // between them.
            all.Add(b.min);
            all.Add(b.max);
        }
        const std::vector<Vec3> origins = PartOrigins(*t);
        for (std::size_t i = 0; i < t->parts.size(); ++i)
            if (const Mesh* part = FindModel(t->parts[i].mesh)) {
                const Bounds b = BoundsOf(*part, origins[i]);
                all.Add(b.min);
                all.Add(b.max);
            }
        const Vec3 model = all.size(), collider = ColliderSize(*t->collider);
        const float longest = std::max({collider.x, collider.y, collider.z});
        // Compares the longest sides whichever axis they lie on, so this catches a model that is
        // too small but not one that is turned.
        EXPECT_GE(std::max({model.x, model.y, model.z}), 0.6f * longest) << t->name;
        // The fixed 0.6 gives thin sides some room. A side of 2 allows 3.6, while a side of 0.2
        // allows 0.9 and not just 0.3.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_LE(model[axis], 1.5f * collider[axis] + 0.6f) << t->name << " axis " << axis;
    }
}

TEST(TemplateModels, EnemyLimbsHangFromTheirJointsToTheGround) {
    for (const char* kind : {"enemy_1", "enemy_2"}) {
        const std::string k = kind;
        // Limb models have their origin at the joint they swing from, so the body of the limb lies
        // at negative heights. Geometry above the origin would swing the opposite way.
        const Bounds leg = BoundsOf(*FindModel(k + "_leg"));
        EXPECT_NEAR(leg.min.y, -0.45f, 0.03f) << kind << ": the foot on the ground";
        EXPECT_LE(leg.max.y, 0.05f) << kind << ": nothing above the hip";
        const Bounds arm = BoundsOf(*FindModel(k + "_arm"));
        EXPECT_LE(arm.max.y, 0.05f) << kind << ": nothing above the shoulder";
        EXPECT_LT(arm.min.y, -0.55f) << kind << ": the fist near the hip";
        // The offset raises the head to its place on the body, so the result is the full height of
        // the enemy, about 1.85.
        const Bounds head = BoundsOf(*FindModel(k + "_head"), {0, 1.55f, 0});
        EXPECT_NEAR(head.max.y, 1.85f, 0.1f) << kind;
    }
    // The brute is the broader of the two, even before its scale.
    EXPECT_GT(BoundsOf(*FindModel("enemy_2_body")).size().x,
              1.2f * BoundsOf(*FindModel("enemy_1_body")).size().x);
}

// ---- the battlefield's pieces

TEST(BattlefieldModels, WallsAndRubbleFitTheirSection) {
    // The same section is tried running along x and along z, since a model built for one direction
    // only would fit just the first.
    for (const Vec3& size : {Vec3{4.8f, 4, 1.5f}, Vec3{1.5f, 4, 4.8f}}) {
        const auto wall = WallSectionModel(size);
        ExpectWellFormed(*wall, "wall");
        const Bounds b = BoundsOf(*wall);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(b.size()[axis], size[axis], 0.05f) << axis;
            // Together with the size, this shows that the wall is centred on its origin. A wall 4
            // high runs from -2 to 2.
            EXPECT_NEAR(b.min[axis], -size[axis] / 2, 0.05f) << axis;
        }
        const auto rubble = WallRubbleModel(size);
        ExpectWellFormed(*rubble, "rubble");
        const Bounds r = BoundsOf(*rubble);
        EXPECT_NEAR(r.min.y, -size.y / 2, 0.05f);
        // Rubble rests on the wall's bottom and fills at most a third of its height. For a height
        // of 4 the top may reach -2 + 1.333, about -0.667.
        EXPECT_LE(r.max.y, -size.y / 2 + size.y / 3);
    }
}

TEST(BattlefieldModels, TowersHousesAndTheGateStandWhereTheyShould) {
    const Bounds tower = BoundsOf(*TowerModel(4, 8));
    // Towers and houses have their origin on the ground, unlike wall sections and the gate, whose
    // origin is at their middle.
    EXPECT_NEAR(tower.min.y, 0, 1e-4f);
    EXPECT_NEAR(tower.max.y, 8, 1e-4f) << "the troop stands on its top";
    for (int level = 1; level <= 3; ++level) {
        const auto part = TowerUpgradeModel(level, 4, 0.6f);
        ExpectWellFormed(*part, part->name);
        // The tower is 4 wide, so the upgrade may stand out by 0.2 on each side.
        EXPECT_LE(BoundsOf(*part).size().x, 4.4f) << level << ": only the turret roofs overhang";
    }
    const Bounds house = BoundsOf(*HouseModel(3.5f));
    EXPECT_NEAR(house.min.y, 0, 1e-4f);
    EXPECT_NEAR(house.max.y, 3.5f, 1e-4f) << "the roof where its fire burns";
    const auto gate = GateModel({10, 3, 2});
    ExpectWellFormed(*gate, "gate");
    EXPECT_NEAR(BoundsOf(*gate).size().x, 10, 0.05f);
    // The gate is 3 high and centred, so its foot is at -1.5.
    EXPECT_NEAR(BoundsOf(*gate).min.y, -1.5f, 1e-4f);
}

// ---- templates dressed from the library

class TemplateLooks : public test::EngineTest {};

TEST_F(TemplateLooks, KnownNamesShareTheLibraryModelUnknownOnesWarnOnce) {
    // Two parts name the same missing model, so a warning given for each part would show up as a
    // count of 2.
    const char* text = R"({"version": 1, "kind": "crater", "name": "Odd", "tag": "Untagged",
      "layer": "Default", "mesh": "crater",
      "parts": [{"name": "a", "mesh": "no_model_here"}, {"name": "b", "mesh": "no_model_here"}]})";
    auto r = ParseObjectTemplate(text, "odd.template.json", "");
    ASSERT_TRUE(r.ok()) << r.error;
    // The capture starts before the prefab is made, so it sees the warning whether that comes from
    // making the prefab or from instantiating it.
    LogCapture log;
    Prefab prefab = MakePrefab(std::make_shared<const ObjectTemplate>(std::move(*r.value)));
    GameObject* o = Instantiate(prefab);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetComponent<MeshFilter>()->mesh, ModelNamed("crater"));
    GameObject* a = o->transform().GetChild(0)->gameObject();
    // An unknown name still gives a mesh, one with the requested name and no triangles. Code that
    // reads the filter therefore never meets a null, and the part simply draws nothing.
    const auto& empty = a->GetComponent<MeshFilter>()->mesh;
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->name, "no_model_here");
    EXPECT_TRUE(empty->triangles.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "odd.template.json: no model named \"no_model_here\""));
}

}  // namespace
}  // namespace ww
