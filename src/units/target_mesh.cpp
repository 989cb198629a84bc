/*
 * Builds a ring or ring sector as a mesh in code and re-shapes that one mesh for each use. The
 * SetMesh forms change the shape fields and have Createmesh turn them into vertices and triangles,
 * which go into the Mesh made in Start. A shape can therefore be set before Start, but a colour
 * set that early is dropped, as there is no renderer yet.
 */
#include "units/target_mesh.h"

#include <cmath>

#include "defenders/stationary_troop.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

namespace ww {

void TargetMesh::Awake() {
    instance = this;
}

void TargetMesh::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TargetMesh::Start() {
    _renderer = GetComponent<MeshRenderer>();
    if (!_renderer) _renderer = gameObject()->AddComponent<MeshRenderer>();
    _filter = GetComponent<MeshFilter>();
    if (!_filter) _filter = gameObject()->AddComponent<MeshFilter>();
    _mesh = std::make_shared<Mesh>();
    _mesh->name = "Range indicator";
    Createmesh();
    SetIsVisible(true);
    // A scene that has just loaded shows no range until something asks for one.
    if (Time::timeSinceLevelLoad < 2.0) Disable();
}

void TargetMesh::ClampValues() {
    if (segments < 1) segments = 1;
    // Angles past a full turn wrap, 450 to 90. Exactly 360 is left alone, because its remainder of
    // 0 would close the ring to nothing.
    if (angle > 360) angle = std::fmod(angle, 360.0f);
}

void TargetMesh::Createmesh() {
    ClampValues();
    vertices.assign(std::size_t(GetVerticesCount()), Vec3{0, 0, 0});
    triangles.clear();
    const float q = transform().rotation().y;
    for (int a = 0; a <= segments; ++a) {
        // The steps run from the full angle down to 0: with 90 degrees over 32 segments, step 8
        // lies at 67.5.
        const float alpha = angle - angle / float(segments) * float(a);
        const float phi = (alpha - q - (135.0f - angleOffset)) * 0.017453292f;
        const float s = std::sin(phi), c = std::cos(phi);
        const int i = 4 * a;
        // Each step adds outer top, outer bottom, inner top and inner bottom, so 32 segments make
        // 33 steps and 132 vertices.
        vertices[i] = {s * maxDistance, height + startY, c * maxDistance};
        vertices[i + 1] = {s * maxDistance, startY, c * maxDistance};
        vertices[i + 2] = {s * minDistance, height + startY, c * minDistance};
        vertices[i + 3] = {s * minDistance, startY, c * minDistance};
        auto add = [this](int x, int y, int z) { triangles.insert(triangles.end(), {x, y, z}); };
        if (a == 0) {
            if (drawLaterals) {
                add(0, 1, 2);
                add(2, 1, 3);
            }
            // The walls below join a step to the one before it, at i - 4, which the first step
            // lacks.
            continue;
        }
        if (drawTop) {
            add(i, i - 4, i - 2);
            add(i - 2, i, i + 2);
        }
        add(i, i + 1, i - 3);
        add(i, i - 3, i - 4);
        add(i + 3, i - 2, i - 1);
        add(i + 3, i + 2, i - 2);
        if (a == segments && drawLaterals) {
            // Wound the opposite way from the first cap, since this end faces the other way.
            add(i, i + 2, i + 1);
            add(i + 2, i + 3, i + 1);
        }
    }
    if (!_mesh) return;  // not started yet: the arrays are ready, the mesh comes at Start
    _mesh->vertices = vertices;
    _mesh->triangles = triangles;
    ++_mesh->revision;  // a drawer's copy of the old ring is out of date
    if (_filter) _filter->mesh = _mesh;
}

void TargetMesh::SetMesh(StationaryTroop* t) {
    if (!t) return;
    maxDistance = t->maxDistance();
    // With no top and an inner radius of 0, what shows is the outer wall, from startY -1 up to 4.
    drawTop = false;
    minDistance = 0;
    height = 5;
    startY = -1;
    angle = 360;
    transform().SetPosition(t->transform().position() - Vec3{0, 7.25f, 0});
    Createmesh();
    transform().SetRotation(AngleAxis(-t->transform().rotation().y, kUp));
}

void TargetMesh::SetMesh(StationaryTroop* t, Color c) {
    SetMesh(t);
    SetColor(c);
}

void TargetMesh::SetMesh() {
    angle = 360;
    Createmesh();
}

void TargetMesh::SetMesh(float radious, Transform* parent, Color c, Vec3 localPos) {
    // Only radius and angle are set here; height, startY and drawTop stay as the last use left
    // them.
    maxDistance = radious;
    minDistance = 0;
    angle = 360;
    transform().SetParent(parent);
    transform().localPosition = localPos;
    Createmesh();
    // The circle keeps its world size whatever the parent's scale.
    if (parent) {
        // A parent scale of 2 gives 0.5 here; an axis scaled to 0 gets 1 instead of a division by
        // zero.
        const Vec3 s = parent->localScale;
        transform().localScale = {s.x != 0 ? 1 / s.x : 1, s.y != 0 ? 1 / s.y : 1,
                                  s.z != 0 ? 1 / s.z : 1};
    }
    transform().SetRotation(Quat{1, 0, 0, 0});
    SetColor(c);
}

void TargetMesh::Active() {
    SetEnabled(true);
    if (_renderer) _renderer->SetEnabled(true);
}

void TargetMesh::Disable() {
    SetEnabled(false);
    if (_renderer) _renderer->SetEnabled(false);
    // Taken off its parent, so that the shared indicator does not go down with it.
    transform().SetParent(nullptr);
}

void TargetMesh::SetIsVisible(bool n) {
    if (_renderer) _renderer->SetEnabled(n);
}

void TargetMesh::SetColor(const Color& c) {
    if (_renderer) _renderer->material->SetColor(kColorProperty, c);
}

}  // namespace ww
