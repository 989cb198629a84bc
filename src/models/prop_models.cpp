// Projectiles, traps, the stone obstacle, the crater and the build markers.
#include "models/model_recipes.h"

namespace ww::models {
namespace {

// ---- projectiles

// A shaft along z, centred, `length` long: the head at +z, feathers at -z.
Mesh Arrow(const char* name, float length, float thickness) {
    // In parts of the length, the shaft spans -0.48 to 0.30 and the four-sided point starts at
    // 0.30 and is 0.20 long, so the tip lands at 0.50. The sizes all scale with `length` and
    // `thickness`, so both arrows share one shape.
    ModelBuilder m(name);
    m.Add(Box({thickness, thickness, length * 0.78f}), Place({0, 0, -length * 0.09f}));
    m.Add(Cylinder(thickness * 1.6f, 0, length * 0.2f, 4), Place({0, 0, length * 0.3f}, {90, 0, 0}),
          kSteel);
    const float back = -length * 0.4f;
    m.Add(Box({thickness * 0.3f, thickness * 3, length * 0.16f}), Place({0, 0, back}), kBone);
    m.Add(Box({thickness * 3, thickness * 0.3f, length * 0.16f}), Place({0, 0, back}), kBone);
    // Build is called on the moved builder, so nothing may be added to `m` after this.
    return std::move(m).Build();
}

Mesh ArcherArrow() {
    return Arrow("arrow", 0.9f, 0.04f);
}

Mesh BallistaArrow() {
    return Arrow("ballista_arrow", 1.8f, 0.08f);
}

Mesh CannonBall() {
    ModelBuilder m("cannon_ball");
    m.Add(Sphere(0.3f, 1), Place({0, 0, 0}));
    return std::move(m).Build();
}

Mesh Bomb() {
    ModelBuilder m("bomb");
    m.Add(Sphere(0.32f, 1), Place({0, -0.03f, 0}));
    // The body's top is at 0.29, so the collar starts at 0.26 to sink into it, and the fuse starts
    // at 0.33, just inside the collar's top at 0.34.
    m.Add(Cylinder(0.1f, 0.09f, 0.08f, 6), Place({0, 0.26f, 0}), kSteel);
    m.Add(Cylinder(0.025f, 0.02f, 0.12f, 4), Place({0, 0.33f, 0}, {0, 0, 15}), kLeather);
    return std::move(m).Build();
}

Mesh AirStrikeRock() {
    ModelBuilder m("rock");
    m.Add(Rock(0.52f, 1, 0.15f, 7), Place({0, 0, 0}));
    return std::move(m).Build();
}

Mesh CatapultStone() {
    ModelBuilder m("catapult_stone");
    m.Add(Rock(0.4f, 1, 0.12f, 3), Place({0, 0, 0}));
    return std::move(m).Build();
}

// ---- on the ground

Mesh Spikes() {
    ModelBuilder m("spikes");
    m.Add(Box({2, 0.12f, 2}), Place({0, 0.06f, 0}), kWood);
    // A grid of 4 by 4 cones, 0.5 apart, standing on the board's top at 0.12 and ending at 0.6.
    for (float x : {-0.75f, -0.25f, 0.25f, 0.75f})
        for (float z : {-0.75f, -0.25f, 0.25f, 0.75f})
            m.Add(Cylinder(0.09f, 0, 0.48f, 4), Place({x, 0.12f, z}));
    return std::move(m).Build();
}

Mesh StoneObstacle() {
    ModelBuilder m("stone_obstacle");
    m.Add(Rock(0.8f, 1, 0.12f, 11), Place({0, 0.7f, 0}, {}, {1, 0.85f, 1}));
    m.Add(Rock(0.42f, 1, 0.18f, 5), Place({0.5f, 0.35f, 0.45f}));
    m.Add(Rock(0.36f, 1, 0.18f, 9), Place({-0.5f, 0.3f, -0.5f}), kBone);
    return std::move(m).Build();
}

Mesh Crater() {
    ModelBuilder m("crater");
    m.Add(Cylinder(0.95f, 0.95f, 0.03f, 12), Place({0, 0, 0}), {0.7f, 0.7f, 0.7f, 1});
    // The dark disc is 0.01 higher than the grey one under it; with equal heights their tops would
    // coincide and flicker.
    m.Add(Cylinder(0.55f, 0.55f, 0.04f, 10), Place({0, 0, 0}), kDark);
    m.Add(Ring(0.85f, 1.1f, 0.12f, 12), Place({0, 0, 0}));
    const Vec3 debris[] = {{1.2f, 0, 0.3f}, {-0.5f, 0, 1.15f}, {-1.1f, 0, -0.5f}, {0.4f, 0, -1.2f}};
    // The stones get the seeds 1 to 4, so they need not share one shape.
    unsigned seed = 1;
    for (const Vec3& at : debris)
        m.Add(Rock(0.12f, 0, 0.2f, seed++), Place(at + Vec3{0, 0.05f, 0}));
    return std::move(m).Build();
}

// ---- the build markers

Mesh BuildMarker() {
    ModelBuilder m("build_marker");
    // Turned over by the 180 degrees, the cone has its point at y = 0 and its wide end at 0.6,
    // where the shaft begins. The marker therefore points down at its own origin.
    m.Add(Cylinder(0.45f, 0, 0.6f, 4), Place({0, 0.6f, 0}, {180, 45, 0}));
    m.Add(Box({0.25f, 0.9f, 0.25f}), Place({0, 1.05f, 0}));
    return std::move(m).Build();
}

Mesh UpgradeMarker() {
    ModelBuilder m("upgrade_marker");
    // The shaft ends at 0.6 and the upright cone goes on from there to 1.1, so this one points up.
    m.Add(Box({0.2f, 0.6f, 0.2f}), Place({0, 0.3f, 0}));
    m.Add(Cylinder(0.38f, 0, 0.5f, 4), Place({0, 0.6f, 0}, {0, 45, 0}));
    return std::move(m).Build();
}

}  // namespace

// Hands over the functions without calling them. A new model needs a row here, since the functions
// are local to this file; the name is the same one its builder gets.
std::vector<ModelRecipe> PropRecipes() {
    return {
        {"arrow", ArcherArrow},
        {"ballista_arrow", BallistaArrow},
        {"cannon_ball", CannonBall},
        {"bomb", Bomb},
        {"rock", AirStrikeRock},
        {"catapult_stone", CatapultStone},
        {"spikes", Spikes},
        {"stone_obstacle", StoneObstacle},
        {"crater", Crater},
        {"build_marker", BuildMarker},
        {"upgrade_marker", UpgradeMarker},
    };
}

}  // namespace ww::models
