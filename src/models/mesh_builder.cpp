#include "models/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <utility>
#include <vector>

namespace ww::models {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr int kMaxSubdivisions = 3;

// Adds triangle a, b, c unless two of its corners coincide (a gable's ridge,
// a cone's tip), which would add a face of no area.
void AddTriangle(Mesh& mesh, int a, int b, int c) {
    const auto& v = mesh.vertices;
    if (v[a] == v[b] || v[b] == v[c] || v[c] == v[a]) return;
    mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
}

// a, b, c, d in order around the face, seen so that cross(b - a, c - a)
// points out.
void AddQuad(Mesh& mesh, int a, int b, int c, int d) {
    AddTriangle(mesh, a, b, c);
    AddTriangle(mesh, a, c, d);
}

int AddVertex(Mesh& mesh, const Vec3& v) {
    mesh.vertices.push_back(v);
    return int(mesh.vertices.size()) - 1;
}

// A ring of corners (x, z) at height y, listed by rising angle from +x
// towards +z.
std::vector<int> AddRing(Mesh& mesh, const std::vector<Vec2>& ring, float y) {
    std::vector<int> ids;
    for (const Vec2& p : ring) ids.push_back(AddVertex(mesh, {p.x, y, p.y}));
    return ids;
}

// The walls between two rings of as many corners; `outward` faces away from
// the axis, otherwise towards it (a tube's inside).
void AddWalls(Mesh& mesh, const std::vector<int>& bottom, const std::vector<int>& top,
              bool outward) {
    const std::size_t n = bottom.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        if (outward)
            AddQuad(mesh, bottom[i], top[i], top[j], bottom[j]);
        else
            AddQuad(mesh, bottom[i], bottom[j], top[j], top[i]);
    }
}

// A fan closing a ring: facing up for a top cap, down for a bottom one.
void AddCap(Mesh& mesh, const std::vector<int>& ring, bool up) {
    Vec3 centre{0, 0, 0};
    for (int id : ring) centre += mesh.vertices[std::size_t(id)];
    const int c = AddVertex(mesh, centre / float(ring.size()));
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        if (up)
            AddTriangle(mesh, c, ring[j], ring[i]);
        else
            AddTriangle(mesh, c, ring[i], ring[j]);
    }
}

// A closed solid between a ring at y = 0 and one at `height`.
Mesh Loft(const std::vector<Vec2>& bottom, const std::vector<Vec2>& top, float height) {
    Mesh mesh;
    const std::vector<int> b = AddRing(mesh, bottom, 0);
    const std::vector<int> t = AddRing(mesh, top, height);
    AddWalls(mesh, b, t, true);
    AddCap(mesh, b, false);
    AddCap(mesh, t, true);
    return mesh;
}

std::vector<Vec2> Circle(float radius, int sides) {
    std::vector<Vec2> ring;
    for (int i = 0; i < sides; ++i) {
        const float a = kTwoPi * float(i) / float(sides);
        ring.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return ring;
}

std::vector<Vec2> Rectangle(const Vec2& size) {
    const float x = size.x / 2, z = size.y / 2;
    return {{x, z}, {-x, z}, {-x, -z}, {x, -z}};
}

// The icosahedron's corners on the unit sphere and its faces, each turned
// outward (its normal along its centre).
void Icosahedron(std::vector<Vec3>& corners, std::vector<int>& faces) {
    const float t = (1 + std::sqrt(5.0f)) / 2;
    corners = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
               {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (Vec3& c : corners) c = glm::normalize(c);
    faces = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
             4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
             6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
}

// Splits every face in four, the new corners pushed out onto the sphere.
void Subdivide(std::vector<Vec3>& corners, std::vector<int>& faces) {
    std::map<std::pair<int, int>, int> middles;
    auto middle = [&](int a, int b) {
        auto key = std::minmax(a, b);
        auto [at, added] = middles.try_emplace(key, int(corners.size()));
        if (added) corners.push_back(glm::normalize(corners[a] + corners[b]));
        return at->second;
    };
    std::vector<int> split;
    for (std::size_t f = 0; f + 2 < faces.size(); f += 3) {
        const int a = faces[f], b = faces[f + 1], c = faces[f + 2];
        const int ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
        split.insert(split.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    faces = std::move(split);
}

// Turns each face of a solid around its centre so that it faces away from it.
void FaceOutward(Mesh& mesh) {
    auto& t = mesh.triangles;
    for (std::size_t f = 0; f + 2 < t.size(); f += 3) {
        const Vec3& a = mesh.vertices[std::size_t(t[f])];
        const Vec3& b = mesh.vertices[std::size_t(t[f + 1])];
        const Vec3& c = mesh.vertices[std::size_t(t[f + 2])];
        if (glm::dot(glm::cross(b - a, c - a), a + b + c) < 0) std::swap(t[f + 1], t[f + 2]);
    }
}

// A small repeatable hash, so a rock keeps its shape from run to run.
float Noise(unsigned seed, int index) {
    unsigned h = seed * 747796405u + unsigned(index) * 2891336453u;
    h ^= h >> 16;
    h *= 2246822519u;
    h ^= h >> 13;
    return float(h & 0xffffu) / 65535.0f * 2 - 1;  // -1 to 1
}

}  // namespace

Mesh Box(const Vec3& size) {
    Mesh mesh = TaperedBox({size.x, size.z}, {size.x, size.z}, size.y);
    for (Vec3& v : mesh.vertices) v.y -= size.y / 2;
    return mesh;
}

Mesh TaperedBox(const Vec2& bottom, const Vec2& top, float height) {
    return Loft(Rectangle(bottom), Rectangle(top), height);
}

Mesh Cylinder(float bottomRadius, float topRadius, float height, int sides) {
    sides = std::max(sides, 3);
    return Loft(Circle(bottomRadius, sides), Circle(topRadius, sides), height);
}

Mesh Ring(float innerRadius, float outerRadius, float height, int sides) {
    sides = std::max(sides, 3);
    Mesh mesh;
    const auto outer = Circle(outerRadius, sides), inner = Circle(innerRadius, sides);
    const std::vector<int> ob = AddRing(mesh, outer, 0), ot = AddRing(mesh, outer, height);
    const std::vector<int> ib = AddRing(mesh, inner, 0), it = AddRing(mesh, inner, height);
    AddWalls(mesh, ob, ot, true);
    AddWalls(mesh, ib, it, false);
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        AddQuad(mesh, ot[i], it[i], it[j], ot[j]);  // the top, facing up
        AddQuad(mesh, ob[i], ob[j], ib[j], ib[i]);  // the bottom, facing down
    }
    return mesh;
}

Mesh Sphere(float radius, int subdivisions) {
    std::vector<Vec3> corners;
    std::vector<int> faces;
    Icosahedron(corners, faces);
    for (int i = 0; i < std::clamp(subdivisions, 0, kMaxSubdivisions); ++i)
        Subdivide(corners, faces);
    Mesh mesh;
    for (const Vec3& c : corners) mesh.vertices.push_back(c * radius);
    mesh.triangles = std::move(faces);
    FaceOutward(mesh);
    return mesh;
}

Mesh Rock(float radius, int subdivisions, float roughness, unsigned seed) {
    Mesh mesh = Sphere(radius, subdivisions);
    roughness = std::clamp(roughness, 0.0f, 0.5f);
    // Pushed along their own direction, the corners keep every face turned out.
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
        mesh.vertices[i] *= 1 + roughness * Noise(seed, int(i));
    return mesh;
}

Mat4 Place(const Vec3& at, const Vec3& eulerDegrees, const Vec3& scale) {
    Mat4 m = glm::translate(Mat4(1), at) *
             glm::mat4_cast(Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z));
    return glm::scale(m, scale);
}

float SignedVolume(const Mesh& mesh) {
    double volume = 0;
    const auto& t = mesh.triangles;
    for (std::size_t f = 0; f + 2 < t.size(); f += 3) {
        const Vec3& a = mesh.vertices[std::size_t(t[f])];
        const Vec3& b = mesh.vertices[std::size_t(t[f + 1])];
        const Vec3& c = mesh.vertices[std::size_t(t[f + 2])];
        volume += double(glm::dot(a, glm::cross(b, c)));
    }
    return float(volume / 6);
}

ModelBuilder::ModelBuilder(std::string name) {
    mesh_.name = std::move(name);
}

ModelBuilder& ModelBuilder::Add(const Mesh& piece, const Mat4& place, const Color& color) {
    const int base = int(mesh_.vertices.size());
    for (const Vec3& v : piece.vertices) {
        mesh_.vertices.push_back(Vec3(place * Vec4(v, 1)));
        mesh_.colors.push_back(color);
    }
    const bool mirrored = glm::determinant(glm::mat3(place)) < 0;
    for (std::size_t f = 0; f + 2 < piece.triangles.size(); f += 3) {
        const int a = piece.triangles[f], b = piece.triangles[f + 1], c = piece.triangles[f + 2];
        mesh_.triangles.insert(mesh_.triangles.end(),
                               {base + a, base + (mirrored ? c : b), base + (mirrored ? b : c)});
    }
    return *this;
}

ModelBuilder& ModelBuilder::AddMirrored(const Mesh& piece, const Mat4& place, const Color& color) {
    Add(piece, place, color);
    return Add(piece, glm::scale(Mat4(1), Vec3{-1, 1, 1}) * place, color);
}

Mesh ModelBuilder::Build() && {
    return std::move(mesh_);
}

}  // namespace ww::models
