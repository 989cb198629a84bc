// The troops on the towers and the catapult on the ground. Each part's
// origin is where its template puts it (under the troop's pivot), so the
// pieces meet when the parts are put together; weapons point along +z.
#include <cmath>

#include "models/model_recipes.h"

namespace ww::models {
namespace {

constexpr Color kHoodGreen{0.4f, 0.7f, 0.4f, 1};
// Degrees in one radian: the angles from atan2 are radians, while Place is given degrees.
constexpr float kDegrees = 57.29578f;

// A beam from `from` to `to` in the y-z plane (x taken from `from`).
void AddBeam(ModelBuilder& m, const Vec3& from, const Vec3& to, float thickness, Color color) {
    // The box is built upright along y and turned about x, which carries +y towards +z, hence
    // atan2(z, y) and not the usual order. From (0, -0.35, -0.15) to (0, 0.25, 0.25) the
    // difference is 0.6 up and 0.4 forward: 0.72 long, turned by 33.7 degrees. A difference in x
    // changes neither length nor angle; the beam then lies at the mean x.
    const Vec3 d = to - from;
    const float length = std::sqrt(d.y * d.y + d.z * d.z);
    m.Add(Box({thickness, length, thickness}),
          Place((from + to) * 0.5f, {std::atan2(d.z, d.y) * kDegrees, 0, 0}), color);
}

// Two legs standing on `floor` (below the body's origin), 0.45 m long.
void AddLegs(ModelBuilder& m, float floor) {
    // With a floor of -0.8 the legs end at -0.35, exactly where the archer's and the bomber's
    // torsos begin. Change one of these numbers and the others must follow. The boots are 0.08
    // high and centred 0.04 above the floor, so their soles lie on it.
    m.AddMirrored(TaperedBox({0.13f, 0.15f}, {0.15f, 0.17f}, 0.45f), Place({0.09f, floor, 0}),
                  kLeather);
    m.AddMirrored(Box({0.15f, 0.08f, 0.22f}), Place({0.09f, floor + 0.04f, 0.03f}), kDark);
}

// ---- the archer

Mesh ArcherPlatform() {
    ModelBuilder m("archer_platform");
    m.Add(Box({1.2f, 0.15f, 1.2f}), Place({0, 0.075f, 0}));
    // The strips are 0.01 wider than the deck and half sunk into its top at 0.15, so no face of
    // theirs coincides with one of the deck.
    for (float z : {-0.3f, 0.0f, 0.3f})
        m.Add(Box({1.21f, 0.02f, 0.04f}), Place({0, 0.15f, z}), kWood);
    // The corner posts rise from the deck to 0.65 and the rails run at 0.6, just below their tops.
    // This loop makes the rails along x; the pair along z comes after it, mirrored.
    for (float z : {-0.55f, 0.55f}) {
        m.AddMirrored(Cylinder(0.05f, 0.05f, 0.5f, 5), Place({0.55f, 0.15f, z}));
        m.Add(Box({1.14f, 0.05f, 0.05f}), Place({0, 0.6f, z}));
    }
    m.AddMirrored(Box({0.05f, 0.05f, 1.14f}), Place({0.55f, 0.6f, 0}));
    return std::move(m).Build();
}

Mesh ArcherBody() {
    ModelBuilder m("archer_body");
    AddLegs(m, -0.8f);
    // The torso reaches from -0.35 to 0.35 around the pivot, and the neck starts at its top.
    m.Add(TaperedBox({0.36f, 0.22f}, {0.44f, 0.26f}, 0.7f), Place({0, -0.35f, 0}));
    m.Add(Box({0.4f, 0.06f, 0.25f}), Place({0, -0.28f, 0}), kLeather);
    m.Add(Cylinder(0.07f, 0.07f, 0.2f, 6), Place({0, 0.35f, 0}), kBone);
    // The arms are not mirrored: the one on the +x side reaches forward to z = 0.35, the other is
    // drawn across the chest and ends at 0.2.
    AddBeam(m, {0.25f, 0.3f, 0}, {0.3f, 0.3f, 0.35f}, 0.1f, kPlain);
    AddBeam(m, {-0.2f, 0.3f, 0}, {-0.05f, 0.3f, 0.2f}, 0.1f, kPlain);
    // The tilt of 20 degrees about z leans the top towards -x; the two bone slips share it to stay
    // in line.
    m.Add(Cylinder(0.08f, 0.09f, 0.5f, 6), Place({-0.1f, -0.15f, -0.17f}, {0, 0, 20}), kLeather);
    for (float x : {-0.2f, -0.15f})
        m.Add(Box({0.02f, 0.1f, 0.06f}), Place({x, 0.35f, -0.17f}, {0, 0, 20}), kBone);
    return std::move(m).Build();
}

Mesh ArcherHead() {
    ModelBuilder m("archer_head");
    // The head is centred on the origin, so turning the part turns it in place. The hood's cone is
    // wider at its base (0.2) than the head (0.17), and the box closes the hood at the back.
    m.Add(Sphere(0.17f, 1), Place({0, 0, 0}));
    m.Add(Cylinder(0.2f, 0, 0.32f, 6), Place({0, 0.01f, -0.02f}), kHoodGreen);
    m.Add(Box({0.36f, 0.26f, 0.1f}), Place({0, -0.04f, -0.12f}), kHoodGreen);
    // At this x and y the surface of the head lies at about z = 0.156, so the eyes at 0.16 are
    // half sunk in and stay visible.
    m.AddMirrored(Box({0.05f, 0.03f, 0.02f}), Place({0.06f, 0.03f, 0.16f}), kDark);
    return std::move(m).Build();
}

// A bow standing upright, its belly bowed towards +z, the string at z = 0.
Mesh ArcherBow() {
    ModelBuilder m("archer_bow");
    constexpr int kSegments = 6;
    // Points on a parabola: z is 0 at both tips (y = -0.5 and 0.5) and 0.14 in the middle. For i =
    // 1, y is -0.333 and z is 0.14 * (1 - 0.444) = 0.078. Neighbouring beams share a point, so the
    // bow has no gaps, and the string of length 1 joins the tips.
    auto at = [](int i) {
        const float y = -0.5f + float(i) / kSegments;
        return Vec3{0, y, 0.14f * (1 - 4 * y * y)};
    };
    for (int i = 0; i < kSegments; ++i) AddBeam(m, at(i), at(i + 1), 0.045f, kPlain);
    m.Add(Box({0.012f, 1.0f, 0.012f}), Place({0, 0, 0}), kBone);
    m.Add(Box({0.06f, 0.14f, 0.07f}), Place({0, 0, 0.14f}), kLeather);
    return std::move(m).Build();
}

Mesh ArcherRoof() {
    ModelBuilder m("archer_roof");
    // The origin is at the underside of the roof, so the posts begin 2.25 below it and end at 0.
    for (float z : {-0.55f, 0.55f})
        m.AddMirrored(Cylinder(0.05f, 0.05f, 2.25f, 5), Place({0.55f, -2.25f, z}), kWood);
    m.Add(Box({1.75f, 0.06f, 1.75f}), Place({0, 0.03f, 0}));
    // A top of size zero makes this a pyramid with its peak at 0.81; the ball at 0.84 covers the
    // point.
    m.Add(TaperedBox({1.7f, 1.7f}, {0, 0}, 0.75f), Place({0, 0.06f, 0}));
    m.Add(Sphere(0.07f, 0), Place({0, 0.84f, 0}), kGold);
    return std::move(m).Build();
}

Mesh Banner() {
    ModelBuilder m("banner");
    m.Add(Cylinder(0.04f, 0.03f, 2.6f, 5), Place({0, 0, 0}), kWood);
    m.Add(Box({0.7f, 0.45f, 0.03f}), Place({0.38f, 2.3f, 0}));
    // Turned over, the piece hangs from the lower edge of the cloth at 2.075 and narrows to a
    // point at 1.825. The turn is about x, so it keeps its place beside the pole.
    m.Add(TaperedBox({0.7f, 0.03f}, {0.0f, 0.03f}, 0.25f), Place({0.38f, 2.075f, 0}, {180, 0, 0}));
    m.Add(Sphere(0.06f, 0), Place({0, 2.64f, 0}), kGold);
    return std::move(m).Build();
}

// ---- the ballista

Mesh BallistaStand() {
    ModelBuilder m("ballista_stand");
    m.Add(TaperedBox({1.5f, 1.5f}, {1.2f, 1.2f}, 0.3f), Place({0, 0, 0}));
    m.Add(Cylinder(0.35f, 0.3f, 0.1f, 8), Place({0, 0.3f, 0}), kDark);
    return std::move(m).Build();
}

Mesh BallistaFrame() {
    ModelBuilder m("ballista_frame");
    // The origin is the pivot at the top of the beam. The pedestal rises from -0.5 to -0.08 and so
    // reaches 0.02 into the beam, whose underside is at -0.1.
    m.Add(TaperedBox({0.3f, 0.3f}, {0.2f, 0.2f}, 0.42f), Place({0, -0.5f, 0}));
    m.Add(Box({0.22f, 0.1f, 1.5f}), Place({0, -0.05f, 0.1f}));
    m.Add(Box({0.4f, 0.22f, 0.2f}), Place({0, 0.05f, 0.3f}));
    // A cylinder grows from its place along +y, which the -90 degrees about z turn into +x.
    // Starting at -0.25 with a length of 0.5, the axle is centred between the two handles.
    m.Add(Cylinder(0.07f, 0.07f, 0.5f, 6), Place({-0.25f, 0, -0.55f}, {0, 0, -90}), kWood);
    m.AddMirrored(Box({0.04f, 0.2f, 0.04f}), Place({0.27f, 0, -0.55f}), kDark);
    return std::move(m).Build();
}

// One limb of the bow, centred on its mount; the animator turns it there.
Mesh BallistaArm() {
    ModelBuilder m("ballista_arm");
    m.Add(Box({0.7f, 0.08f, 0.1f}), Place({0, 0, 0}));
    m.AddMirrored(Box({0.06f, 0.12f, 0.12f}), Place({0.36f, 0, -0.02f}), kSteel);
    return std::move(m).Build();
}

Mesh BallistaCarriage() {
    ModelBuilder m("ballista_carriage");
    m.Add(Box({0.16f, 0.08f, 0.7f}), Place({0, 0, 0}));
    // The bolt lies on the slide, whose top is at 0.04, and ends at z = 0.75, where the steel
    // point takes over. The block at the back stands behind the bolt's end at -0.25.
    m.Add(Box({0.05f, 0.05f, 1.0f}), Place({0, 0.065f, 0.25f}), kWood);
    m.Add(Cylinder(0.06f, 0, 0.16f, 4), Place({0, 0.065f, 0.75f}, {90, 0, 0}), kSteel);
    m.Add(Box({0.12f, 0.1f, 0.08f}), Place({0, 0.05f, -0.33f}), kSteel);
    return std::move(m).Build();
}

Mesh BallistaPlates() {
    ModelBuilder m("ballista_plates");
    // The front plate's outer face is at z = 0.475; the rivets at 0.48 sit half in it. The side
    // plates end at 0.45, inside the front plate's thickness, which closes the corners.
    m.Add(Box({1.1f, 0.3f, 0.05f}), Place({0, -0.08f, 0.45f}));
    m.AddMirrored(Box({0.05f, 0.3f, 0.6f}), Place({0.55f, -0.08f, 0.15f}));
    for (float x : {-0.4f, 0.0f, 0.4f}) m.Add(Sphere(0.03f, 0), Place({x, 0.0f, 0.48f}), kDark);
    return std::move(m).Build();
}

Mesh BallistaCrossbow() {
    ModelBuilder m("ballista_crossbow");
    m.Add(Box({0.1f, 0.08f, 0.8f}), Place({0, 0, 0.1f}));
    m.Add(Box({0.9f, 0.06f, 0.07f}), Place({0, 0, 0.45f}));
    m.AddMirrored(Box({0.05f, 0.1f, 0.1f}), Place({0.45f, 0, 0.45f}), kSteel);
    // The string runs straight across, 0.15 behind the bow, and is as wide as the bow itself.
    m.Add(Box({0.9f, 0.015f, 0.015f}), Place({0, 0, 0.3f}), kBone);
    m.AddMirrored(Box({0.06f, 0.35f, 0.06f}), Place({0.2f, -0.2f, 0}));
    return std::move(m).Build();
}

// ---- the cannon

Mesh CannonBase() {
    ModelBuilder m("cannon_base");
    m.Add(Box({1.3f, 0.25f, 1.3f}), Place({0, 0.125f, 0}));
    for (float z : {-0.33f, 0.0f, 0.33f})
        m.Add(Box({1.31f, 0.02f, 0.05f}), Place({0, 0.25f, z}), kWood);
    // The turntable reaches 0.3, above the strips at 0.26, and hides their middle parts.
    m.Add(Cylinder(0.5f, 0.5f, 0.05f, 10), Place({0, 0.25f, 0}), kDark);
    return std::move(m).Build();
}

Mesh CannonCarriage() {
    ModelBuilder m("cannon_carriage");
    m.AddMirrored(TaperedBox({0.08f, 0.7f}, {0.08f, 0.4f}, 0.38f), Place({0.2f, -0.2f, -0.05f}));
    // The axle sticks out 0.02 beyond the wheels, which end at 0.38 on each side. The hubs are
    // 0.02 thicker than the wheels and end flush with the axle.
    m.Add(Cylinder(0.04f, 0.04f, 0.8f, 6), Place({-0.4f, 0, 0.1f}, {0, 0, -90}), kDark);
    m.AddMirrored(Cylinder(0.2f, 0.2f, 0.08f, 10), Place({0.3f, 0, 0.1f}, {0, 0, -90}), kWood);
    m.AddMirrored(Cylinder(0.06f, 0.06f, 0.1f, 6), Place({0.3f, 0, 0.1f}, {0, 0, -90}), kSteel);
    return std::move(m).Build();
}

// A barrel along +z from `breech` to `muzzle`, a band near each end.
Mesh Barrel(const char* name, float breech, float muzzle, float radius) {
    ModelBuilder m(name);
    // `breech` and `muzzle` are positions on z, not lengths, and the muzzle must be the larger.
    // The cannon's barrel runs from -0.55 to 0.45, so it is 1 long and its side pins sit at -0.55
    // + 0.4 = -0.15. The bands keep their thickness whatever the length; only their radii follow
    // the barrel's.
    const float length = muzzle - breech;
    m.Add(Cylinder(radius, radius * 0.78f, length, 10), Place({0, 0, breech}, {90, 0, 0}));
    m.Add(Cylinder(radius * 0.95f, radius * 0.95f, 0.08f, 10),
          Place({0, 0, muzzle - 0.08f}, {90, 0, 0}));
    m.Add(Cylinder(radius * 1.05f, radius * 1.05f, 0.06f, 10),
          Place({0, 0, breech + 0.2f}, {90, 0, 0}), kDark);
    // The bore is not hollow: a dark disc stands 0.02 out of the muzzle in its place.
    m.Add(Cylinder(radius * 0.45f, radius * 0.45f, 0.02f, 8), Place({0, 0, muzzle}, {90, 0, 0}),
          kDark);
    m.Add(Sphere(radius * 0.55f, 1), Place({0, 0, breech - 0.03f}));
    m.AddMirrored(Cylinder(0.05f, 0.05f, 0.12f, 6),
                  Place({radius * 0.9f, 0, breech + length * 0.4f}, {0, 0, -90}));
    return std::move(m).Build();
}

Mesh CannonBarrel() {
    return Barrel("cannon_barrel", -0.55f, 0.45f, 0.19f);
}

Mesh CannonLongBarrel() {
    return Barrel("cannon_long_barrel", -0.65f, 0.75f, 0.2f);
}

Mesh Sandbags() {
    ModelBuilder m("sandbags");
    constexpr int kBags = 10;
    for (int layer = 0; layer < 2; ++layer)
        for (int i = 0; i < kBags; ++i) {
            // The bags stand 36 degrees apart; the upper layer is shifted by half a step, 18
            // degrees, so its bags lie over the joints below.
            const float a = 6.2831853f * (float(i) + 0.5f * float(layer)) / kBags;
            const Vec3 at{0.72f * std::cos(a), 0.06f + 0.13f * float(layer), 0.72f * std::sin(a)};
            // The bag is stretched along x, and the turn of 90 - a degrees about y lays that long
            // side along the ring. It is then 0.48 long while the centres are about 0.45 apart, so
            // neighbours overlap.
            m.Add(Sphere(0.16f, 1), Place(at, {0, -a * kDegrees + 90, 0}, {1.5f, 0.55f, 0.9f}));
        }
    return std::move(m).Build();
}

// ---- the catapult

Mesh CatapultBase() {
    ModelBuilder m("catapult_base");
    m.AddMirrored(Box({0.14f, 0.16f, 2.4f}), Place({0.7f, 0.35f, 0}));
    for (float z : {-1.0f, 0.0f, 1.0f}) m.Add(Box({1.54f, 0.12f, 0.12f}), Place({0, 0.35f, z}));
    for (float z : {-0.85f, 0.85f}) {
        // The wheels' radius equals the height of their centres, 0.33, so they just touch the
        // ground at y = 0.
        m.AddMirrored(Cylinder(0.33f, 0.33f, 0.1f, 10), Place({0.78f, 0.33f, z}, {0, 0, -90}),
                      kLeather);
        m.AddMirrored(Cylinder(0.07f, 0.07f, 0.12f, 6), Place({0.78f, 0.33f, z}, {0, 0, -90}),
                      kSteel);
    }
    m.AddMirrored(TaperedBox({0.14f, 0.6f}, {0.12f, 0.12f}, 0.55f), Place({0.45f, 0.35f, 0}));
    // The axle joins the two uprights at y = 0.8, a little below their tops at 0.9.
    m.Add(Cylinder(0.05f, 0.05f, 1.0f, 6), Place({-0.5f, 0.8f, 0}, {0, 0, -90}), kSteel);
    return std::move(m).Build();
}

Mesh CatapultArm() {
    ModelBuilder m("catapult_arm");
    // The beam is shifted along z against the hub at the origin: the long end reaches -1.005 and
    // the short end 0.645. Centring it would lose the lever's uneven arms.
    m.Add(Box({0.14f, 0.12f, 1.65f}), Place({0, 0, -0.18f}));
    m.Add(Cylinder(0.1f, 0.1f, 0.3f, 8), Place({-0.15f, 0, 0}, {0, 0, -90}), kSteel);
    for (float z : {-0.5f, 0.3f}) m.Add(Box({0.16f, 0.14f, 0.06f}), Place({0, 0, z}), kDark);
    return std::move(m).Build();
}

Mesh CatapultBucket() {
    ModelBuilder m("catapult_bucket");
    m.Add(TaperedBox({0.3f, 0.3f}, {0.46f, 0.46f}, 0.22f), Place({0, 0.06f, 0}));
    // A dark square a little above the rim, smaller than the rim, makes the solid bucket look
    // open.
    m.Add(Box({0.38f, 0.02f, 0.38f}), Place({0, 0.285f, 0}), kDark);
    return std::move(m).Build();
}

Mesh CatapultWeight() {
    ModelBuilder m("catapult_weight");
    m.AddMirrored(Box({0.03f, 0.2f, 0.03f}), Place({0.1f, 0.12f, 0}), kDark);
    // The block hangs below the origin, from 0.1 down to -0.32, with the straps reaching up out of
    // its top.
    m.Add(TaperedBox({0.5f, 0.45f}, {0.42f, 0.4f}, 0.42f), Place({0, -0.32f, 0}));
    return std::move(m).Build();
}

// ---- the bomber

Mesh BomberPlatform() {
    ModelBuilder m("bomber_platform");
    m.Add(Box({1.2f, 0.15f, 1.2f}), Place({0, 0.075f, 0}));
    m.Add(Box({1.2f, 0.3f, 0.1f}), Place({0, 0.3f, 0.55f}));
    m.Add(Box({1.2f, 0.3f, 0.1f}), Place({0, 0.3f, -0.55f}));
    // The side walls are 1.0 long, not 1.2, as they fit between the inner faces of the front and
    // back walls at 0.5 and -0.5.
    m.AddMirrored(Box({0.1f, 0.3f, 1.0f}), Place({0.55f, 0.3f, 0}));
    for (float z : {-0.55f, 0.55f})
        m.AddMirrored(Box({0.16f, 0.12f, 0.16f}), Place({0.55f, 0.51f, z}), kWood);
    return std::move(m).Build();
}

Mesh BomberBody() {
    ModelBuilder m("bomber_body");
    AddLegs(m, -0.8f);
    m.Add(TaperedBox({0.44f, 0.3f}, {0.5f, 0.32f}, 0.7f), Place({0, -0.35f, 0}));
    m.Add(Box({0.38f, 0.5f, 0.03f}), Place({0, -0.15f, 0.165f}), kLeather);
    m.Add(Box({0.07f, 0.8f, 0.02f}), Place({0, 0, 0.185f}, {0, 0, -35}), kDark);
    // Just the arm on the -x side is part of the body; the throwing arm is a mesh of its own, so
    // it can move separately.
    m.Add(TaperedBox({0.12f, 0.12f}, {0.14f, 0.14f}, 0.45f), Place({-0.3f, -0.1f, 0}));
    m.Add(Cylinder(0.08f, 0.08f, 0.2f, 6), Place({0, 0.35f, 0}), kBone);
    return std::move(m).Build();
}

Mesh BomberHead() {
    ModelBuilder m("bomber_head");
    m.Add(Sphere(0.18f, 1), Place({0, 0, 0}));
    m.Add(Box({0.26f, 0.14f, 0.1f}), Place({0, -0.1f, 0.12f}), kLeather);
    m.Add(Box({0.3f, 0.06f, 0.04f}), Place({0, 0.05f, 0.16f}), kDark);
    m.Add(Sphere(0.04f, 0), Place({0, 0, 0.18f}));
    return std::move(m).Build();
}

Mesh BomberHelmet() {
    ModelBuilder m("bomber_helmet");
    // The dome is squashed to a half height of 0.11, so the spike that starts at 0.1 grows out of
    // its top.
    m.Add(Sphere(0.2f, 1), Place({0, 0, 0}, {}, {1, 0.55f, 1}));
    m.Add(Cylinder(0.25f, 0.25f, 0.03f, 10), Place({0, -0.05f, 0}));
    m.Add(Cylinder(0.03f, 0, 0.1f, 5), Place({0, 0.1f, 0}));
    return std::move(m).Build();
}

// The throwing arm, raised from the shoulder with a lit bomb in its fist.
Mesh BomberArm() {
    ModelBuilder m("bomber_arm");
    // The pieces follow the beam's upper end at (0.25, 0.25) in y and z: the fist covers it, the
    // bomb rests above, the fuse starts inside the bomb's top at 0.51 and the spark sits on the
    // fuse's end at 0.58. Moving the beam means moving them all.
    AddBeam(m, {0, -0.35f, -0.15f}, {0, 0.25f, 0.25f}, 0.13f, kPlain);
    m.Add(Box({0.12f, 0.12f, 0.12f}), Place({0, 0.27f, 0.27f}), kBone);
    m.Add(Sphere(0.13f, 1), Place({0, 0.38f, 0.35f}), kDark);
    m.Add(Cylinder(0.02f, 0.02f, 0.08f, 4), Place({0, 0.5f, 0.35f}), kLeather);
    m.Add(Sphere(0.035f, 0), Place({0, 0.59f, 0.35f}), kGold);
    return std::move(m).Build();
}

Mesh BombBag() {
    ModelBuilder m("bomb_bag");
    m.Add(Box({0.26f, 0.32f, 0.22f}), Place({0, 0, 0}));
    m.Add(Box({0.28f, 0.1f, 0.24f}), Place({0, 0.14f, 0}), kLeather);
    // The flap's top is at 0.19 and the bombs are centred at 0.2, so about their upper halves
    // show.
    for (float x : {-0.06f, 0.06f}) m.Add(Sphere(0.07f, 0), Place({x, 0.2f, 0}), kDark);
    return std::move(m).Build();
}

}  // namespace

// The recipes take functions without arguments, which is why the two barrels have wrappers around
// Barrel. Parts of one troop are separate rows, each built around its own origin; giving a part
// another origin shifts it against its neighbours.
std::vector<ModelRecipe> TroopRecipes() {
    return {
        {"archer_platform", ArcherPlatform},
        {"archer_body", ArcherBody},
        {"archer_head", ArcherHead},
        {"archer_bow", ArcherBow},
        {"archer_roof", ArcherRoof},
        {"banner", Banner},
        {"ballista_stand", BallistaStand},
        {"ballista_frame", BallistaFrame},
        {"ballista_arm", BallistaArm},
        {"ballista_carriage", BallistaCarriage},
        {"ballista_plates", BallistaPlates},
        {"ballista_crossbow", BallistaCrossbow},
        {"cannon_base", CannonBase},
        {"cannon_carriage", CannonCarriage},
        {"cannon_barrel", CannonBarrel},
        {"cannon_long_barrel", CannonLongBarrel},
        {"sandbags", Sandbags},
        {"catapult_base", CatapultBase},
        {"catapult_arm", CatapultArm},
        {"catapult_bucket", CatapultBucket},
        {"catapult_weight", CatapultWeight},
        {"bomber_platform", BomberPlatform},
        {"bomber_body", BomberBody},
        {"bomber_head", BomberHead},
        {"bomber_helmet", BomberHelmet},
        {"bomber_arm", BomberArm},
        {"bomb_bag", BombBag},
    };
}

}  // namespace ww::models
