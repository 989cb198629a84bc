#pragma once
// Small geometry pieces the game's low-poly models are assembled from, and a
// builder that places and paints them into one mesh.
//
// Units are metres in the model's local space of the left-handed world (x
// right, y up, z forward). Every piece is closed and wound so that
// cross(b - a, c - a) of each triangle points out of the solid (as the
// ground's triangles point up): its signed volume is positive. Pieces that
// "stand" have their base on y = 0 and rise along +y; the others are centred
// on the origin. Each piece has vertices of its own, so a piece keeps its
// colour and flat faces stay flat.
#include <string>

#include "platform/engine/math.h"
#include "platform/render/render.h"

namespace ww::models {

// ---- pieces (vertices and triangles only, no colours)

// A box of `size`, centred on the origin.
Mesh Box(const Vec3& size);
// A box standing on y = 0 whose footprint shrinks (or grows) linearly from
// `bottom` (x, z) to `top` (x, z) at `height`. A top of zero width along x
// gives a gable roof (ridge along z); zero on both axes, a pyramid.
Mesh TaperedBox(const Vec2& bottom, const Vec2& top, float height);
// A prism of `sides` sides (3 or more) standing on y = 0, its radius going
// from `bottomRadius` to `topRadius`; a top radius of 0 makes a cone. The
// first corner lies on +x.
Mesh Cylinder(float bottomRadius, float topRadius, float height, int sides);
// A tube standing on y = 0: the walls between `innerRadius` and `outerRadius`
// (inner below outer), `sides` sides.
Mesh Ring(float innerRadius, float outerRadius, float height, int sides);
// A sphere of `radius` centred on the origin: an icosahedron split
// `subdivisions` times (0: 20 faces, 1: 80, 2: 320; at most 3).
Mesh Sphere(float radius, int subdivisions);
// A lumpy stone: a sphere whose corners are pushed in or out by up to
// `roughness` (0 to 0.5) of the radius, the same for the same `seed`.
Mesh Rock(float radius, int subdivisions, float roughness, unsigned seed);

// ---- placing

// Moves by `at` after turning by Euler degrees (as the engine's Euler) and
// scaling by `scale`.
Mat4 Place(const Vec3& at, const Vec3& eulerDegrees = {0, 0, 0}, const Vec3& scale = {1, 1, 1});

// The signed volume enclosed by the triangles (positive for closed pieces
// wound outward); meaningful for closed meshes only.
float SignedVolume(const Mesh& mesh);

// Collects pieces into one mesh with a colour per vertex. Colours multiply the
// material's colour, so white shows the object's own colour and anything else
// is a detail painted on it.
class ModelBuilder {
public:
    explicit ModelBuilder(std::string name);

    // Adds `piece` placed by `place` and painted `color`. A mirroring
    // placement (negative determinant) keeps the piece wound outward.
    ModelBuilder& Add(const Mesh& piece, const Mat4& place, const Color& color = Color::white());
    // Adds `piece` with the same placement on both sides of x = 0: once as
    // given and once mirrored (left and right legs, arms, wheels).
    ModelBuilder& AddMirrored(const Mesh& piece, const Mat4& place,
                              const Color& color = Color::white());
    Mesh Build() &&;

private:
    Mesh mesh_;
};

}  // namespace ww::models
