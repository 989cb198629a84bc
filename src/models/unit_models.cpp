// The walking units: the two enemy kinds, the hero and the scarecrow. Limbs
// hang from their joints (the part's origin), so the animator's rotations
// swing them there.
#include "models/model_recipes.h"

namespace ww::models {
namespace {

// Tints used by this file alone, beside the shared palette of the recipes header.
constexpr Color kHood{0.7f, 0.3f, 0.25f, 1};
constexpr Color kShirt{0.75f, 0.55f, 0.5f, 1};

// ---- enemy 1: the quick raider

Mesh RaiderBody() {
    ModelBuilder m("enemy_1_body");
    // The torso spans -0.4 to 0.35 around its pivot and widens towards the shoulders. The collar
    // begins at 0.34, inside it, so no gap opens at the neck.
    m.Add(TaperedBox({0.42f, 0.26f}, {0.56f, 0.3f}, 0.75f), Place({0, -0.4f, 0}));
    m.Add(Box({0.46f, 0.08f, 0.3f}), Place({0, -0.3f, 0}), kLeather);
    // The strap lies flat against the chest at z = 0.15; the 35 degrees about z lay it across from
    // one shoulder to the other hip.
    m.Add(Box({0.08f, 0.75f, 0.02f}), Place({0, 0, 0.15f}, {0, 0, 35}), kLeather);
    m.Add(Cylinder(0.13f, 0.11f, 0.1f, 6), Place({0, 0.34f, 0}), kHood);
    return std::move(m).Build();
}

Mesh RaiderHead() {
    ModelBuilder m("enemy_1_head");
    m.Add(Sphere(0.19f, 1), Place({0, 0, 0}));
    // The hood is wider than the head and set back by 0.02, and the box behind closes it down to
    // the neck, so the face stays free towards +z.
    m.Add(Cylinder(0.23f, 0, 0.32f, 6), Place({0, -0.01f, -0.02f}), kHood);
    m.Add(Box({0.4f, 0.3f, 0.12f}), Place({0, -0.06f, -0.13f}), kHood);
    m.AddMirrored(Box({0.06f, 0.03f, 0.02f}), Place({0.07f, 0.03f, 0.18f}), kDark);
    return std::move(m).Build();
}

Mesh RaiderArm() {
    ModelBuilder m("enemy_1_arm");
    // The shoulder is the origin and everything hangs below it. The upper arm ends at -0.32 and
    // the forearm's top is at -0.3; the overlap of 0.02 keeps the joint closed.
    m.Add(TaperedBox({0.13f, 0.13f}, {0.16f, 0.16f}, 0.32f), Place({0, -0.32f, 0}));
    m.Add(TaperedBox({0.11f, 0.11f}, {0.13f, 0.13f}, 0.24f), Place({0, -0.54f, 0}), kLeather);
    m.Add(Box({0.12f, 0.12f, 0.12f}), Place({0, -0.6f, 0.01f}), kBone);
    // The blade points along +z from the fist, from 0.05 to 0.35, so it swings with the arm.
    m.Add(Box({0.03f, 0.05f, 0.3f}), Place({0, -0.62f, 0.2f}), kSteel);
    return std::move(m).Build();
}

Mesh RaiderLeg() {
    ModelBuilder m("enemy_1_leg");
    // The hip is the origin. The boot is centred on the leg's lower end at -0.4, so the sole is at
    // -0.45; that is the height the hip needs above the ground.
    m.Add(TaperedBox({0.13f, 0.15f}, {0.17f, 0.18f}, 0.4f), Place({0, -0.4f, 0}));
    m.Add(Box({0.16f, 0.1f, 0.26f}), Place({0, -0.4f, 0.04f}), kDark);
    return std::move(m).Build();
}

// ---- enemy 2: the brute

Mesh BruteBody() {
    ModelBuilder m("enemy_2_body");
    m.Add(TaperedBox({0.55f, 0.34f}, {0.8f, 0.42f}, 0.78f), Place({0, -0.43f, 0}));
    m.Add(Box({0.5f, 0.36f, 0.06f}), Place({0, -0.02f, 0.19f}), kSteel);
    m.Add(Box({0.6f, 0.1f, 0.38f}), Place({0, -0.33f, 0}), kDark);
    // The shoulder plates are spheres flattened to 0.7 of their height, set on the upper corners
    // of the torso.
    m.AddMirrored(Sphere(0.16f, 1), Place({0.38f, 0.32f, 0}, {}, {1, 0.7f, 1}), kSteel);
    // The -90 degrees about x point the disc backwards, from z = -0.2 to -0.26, so the shield is
    // carried on the back; the steel boss at -0.28 sits on its outer face.
    m.Add(Cylinder(0.38f, 0.38f, 0.06f, 10), Place({0, 0, -0.2f}, {-90, 0, 0}), kWood);
    m.Add(Sphere(0.08f, 0), Place({0, 0, -0.28f}), kSteel);
    return std::move(m).Build();
}

Mesh BruteHead() {
    ModelBuilder m("enemy_2_head");
    m.Add(Sphere(0.2f, 1), Place({0, 0, 0}, {}, {1.05f, 0.95f, 1}));
    m.Add(Cylinder(0.23f, 0.21f, 0.14f, 8), Place({0, 0.03f, 0}), kSteel);
    m.Add(Sphere(0.21f, 1), Place({0, 0.16f, 0}, {}, {1.05f, 0.6f, 1.05f}), kSteel);
    // The horn leans 55 degrees outwards to +x, and the mirrored copy leans the other way. The
    // tusks below stay upright.
    m.AddMirrored(Cylinder(0.05f, 0, 0.24f, 5), Place({0.19f, 0.16f, 0}, {0, 0, -55}), kBone);
    m.AddMirrored(Box({0.06f, 0.03f, 0.02f}), Place({0.07f, -0.01f, 0.19f}), kDark);
    m.AddMirrored(Cylinder(0.025f, 0, 0.08f, 4), Place({0.07f, -0.13f, 0.17f}), kBone);
    return std::move(m).Build();
}

Mesh BruteArm() {
    ModelBuilder m("enemy_2_arm");
    m.Add(TaperedBox({0.2f, 0.2f}, {0.24f, 0.24f}, 0.36f), Place({0, -0.36f, 0}));
    m.Add(TaperedBox({0.2f, 0.2f}, {0.23f, 0.23f}, 0.2f), Place({0, -0.56f, 0}), kSteel);
    m.Add(Box({0.2f, 0.18f, 0.2f}), Place({0, -0.64f, 0}), kBone);
    // The three spikes start at z = 0.09, just inside the fist's front at 0.1, and point forwards.
    for (float x : {-0.06f, 0.0f, 0.06f})
        m.Add(Cylinder(0.035f, 0, 0.1f, 4), Place({x, -0.62f, 0.09f}, {90, 0, 0}), kSteel);
    return std::move(m).Build();
}

Mesh BruteLeg() {
    ModelBuilder m("enemy_2_leg");
    // Same hang as the raider's leg: the hip at the origin and the sole at -0.45.
    m.Add(TaperedBox({0.18f, 0.2f}, {0.22f, 0.24f}, 0.4f), Place({0, -0.4f, 0}));
    m.Add(Box({0.22f, 0.1f, 0.3f}), Place({0, -0.4f, 0.04f}), kDark);
    m.Add(Box({0.16f, 0.1f, 0.04f}), Place({0, -0.2f, 0.12f}), kSteel);
    return std::move(m).Build();
}

// ---- the hero: a knight with sword, shield and cape

void KnightLimbs(ModelBuilder& m) {
    // Unlike the enemies, the hero is one mesh with its origin on the ground, so all heights here
    // count from the soles at 0. The legs end at 0.5, where the torso begins, and the arms end at
    // 1.1 under the shoulder plates.
    m.AddMirrored(TaperedBox({0.15f, 0.17f}, {0.18f, 0.2f}, 0.45f), Place({0.12f, 0.05f, 0}),
                  kSteel);
    m.AddMirrored(Box({0.17f, 0.1f, 0.26f}), Place({0.12f, 0.05f, 0.03f}), kDark);
    m.AddMirrored(TaperedBox({0.13f, 0.13f}, {0.15f, 0.15f}, 0.5f), Place({0.34f, 0.6f, 0}));
    m.AddMirrored(Sphere(0.13f, 1), Place({0.34f, 1.08f, 0}), kSteel);
}

void KnightArms(ModelBuilder& m) {
    // The sword is held upright on the +x side, in line with the arm at 0.34: the grip ends at
    // 0.62, the guard spans 0.62 to 0.66 and the blade goes on to 1.45. The shield is on the -x
    // side and narrows downwards.
    m.Add(Box({0.05f, 0.8f, 0.02f}), Place({0.36f, 1.05f, 0.16f}), kSteel);
    m.Add(Box({0.22f, 0.04f, 0.06f}), Place({0.36f, 0.64f, 0.16f}), kGold);
    m.Add(Box({0.04f, 0.14f, 0.04f}), Place({0.36f, 0.55f, 0.16f}), kLeather);
    m.Add(TaperedBox({0.22f, 0.05f}, {0.46f, 0.05f}, 0.6f), Place({-0.42f, 0.5f, 0.14f}));
    // The shield's face is at z = 0.165, which is where the two gold bars begin; further back they
    // would vanish in it.
    m.Add(Box({0.06f, 0.42f, 0.02f}), Place({-0.42f, 0.82f, 0.175f}), kGold);
    m.Add(Box({0.3f, 0.06f, 0.02f}), Place({-0.42f, 0.9f, 0.175f}), kGold);
}

Mesh Hero() {
    ModelBuilder m("hero");
    KnightLimbs(m);
    m.Add(TaperedBox({0.44f, 0.28f}, {0.56f, 0.32f}, 0.6f), Place({0, 0.5f, 0}));
    m.Add(Box({0.42f, 0.4f, 0.04f}), Place({0, 0.85f, 0.16f}), kSteel);
    m.Add(Box({0.48f, 0.07f, 0.32f}), Place({0, 0.56f, 0}), kLeather);
    // The cape is wider at the bottom than at the shoulders and starts 0.01 behind the broadest
    // part of the back, so it does not cut into the torso.
    m.Add(TaperedBox({0.6f, 0.04f}, {0.45f, 0.04f}, 0.85f), Place({0, 0.25f, -0.19f}), kCloth);
    m.Add(Sphere(0.17f, 1), Place({0, 1.32f, 0}), kBone);
    // The helmet's wall ends at 1.5, the centre of the flattened dome, whose top is at about 1.61.
    // The crest starts at 1.58 and so grows out of it.
    m.Add(Cylinder(0.19f, 0.18f, 0.2f, 8), Place({0, 1.3f, 0}), kSteel);
    m.Add(Sphere(0.18f, 1), Place({0, 1.5f, 0}, {}, {1, 0.6f, 1}), kSteel);
    m.Add(Box({0.2f, 0.03f, 0.02f}), Place({0, 1.4f, 0.19f}), kDark);
    m.Add(Box({0.04f, 0.16f, 0.3f}), Place({0, 1.66f, -0.02f}), kCloth);
    KnightArms(m);
    return std::move(m).Build();
}

// ---- the scarecrow

Mesh ScarecrowPost() {
    ModelBuilder m("scarecrow_post");
    // The origin is the foot of the post. The cross beam sits at 1.75, and the leather cone at the
    // foot hides where the post meets the ground.
    m.Add(Cylinder(0.07f, 0.06f, 2.2f, 6), Place({0, 0, 0}));
    m.Add(Box({1.5f, 0.1f, 0.1f}), Place({0, 1.75f, 0}));
    m.Add(Cylinder(0.4f, 0.22f, 0.15f, 7), Place({0, 0, 0}), kLeather);
    return std::move(m).Build();
}

Mesh ScarecrowBody() {
    ModelBuilder m("scarecrow_body");
    m.Add(TaperedBox({0.38f, 0.22f}, {0.5f, 0.26f}, 0.55f), Place({0, -0.25f, 0}), kShirt);
    m.AddMirrored(Box({0.42f, 0.16f, 0.18f}), Place({0.42f, 0.25f, 0}), kShirt);
    // The tufts start at 0.62, just inside the sleeves' ends at 0.63, and taper outwards to 0.77.
    m.AddMirrored(Cylinder(0.1f, 0.02f, 0.15f, 5), Place({0.62f, 0.25f, 0}, {0, 0, -90}));
    // Turned over, the skirt goes down from the shirt's hem at -0.25 to -0.45 and widens from 0.15
    // to 0.26 on the way.
    m.Add(Cylinder(0.15f, 0.26f, 0.2f, 7), Place({0, -0.25f, 0}, {180, 0, 0}));
    m.Add(Sphere(0.2f, 1), Place({0, 0.6f, 0}), kBone);
    m.AddMirrored(Box({0.05f, 0.05f, 0.02f}), Place({0.07f, 0.64f, 0.19f}), kDark);
    m.Add(Box({0.14f, 0.02f, 0.02f}), Place({0, 0.53f, 0.19f}), kDark);
    return std::move(m).Build();
}

Mesh ScarecrowHat() {
    ModelBuilder m("scarecrow_hat");
    m.Add(Cylinder(0.36f, 0.36f, 0.04f, 10), Place({0, -0.06f, 0}));
    // The crown leans 8 degrees while brim and band stay level. The band is slightly wider than
    // the crown, so it still wraps it at this small tilt.
    m.Add(Cylinder(0.18f, 0.08f, 0.3f, 8), Place({0, -0.05f, 0}, {0, 0, 8}));
    m.Add(Cylinder(0.185f, 0.175f, 0.05f, 8), Place({0, -0.03f, 0}), kCloth);
    return std::move(m).Build();
}

}  // namespace

// The rows use the asset names: the raider is enemy_1 and the brute is enemy_2. The enemies and
// the scarecrow come in parts, the hero as a single model.
std::vector<ModelRecipe> UnitRecipes() {
    return {
        {"enemy_1_body", RaiderBody},
        {"enemy_1_head", RaiderHead},
        {"enemy_1_arm", RaiderArm},
        {"enemy_1_leg", RaiderLeg},
        {"enemy_2_body", BruteBody},
        {"enemy_2_head", BruteHead},
        {"enemy_2_arm", BruteArm},
        {"enemy_2_leg", BruteLeg},
        {"hero", Hero},
        {"scarecrow_post", ScarecrowPost},
        {"scarecrow_body", ScarecrowBody},
        {"scarecrow_hat", ScarecrowHat},
    };
}

}  // namespace ww::models
