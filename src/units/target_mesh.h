#pragma once
// The range indicator drawn on the ground: a flat ring, or a ring sector, of
// `height` thickness. One shared instance per battle is re-shaped for each use
// (a troop's range on its build location, a scarecrow's attraction circle).
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/render/render.h"

namespace ww {

class StationaryTroop;

class TargetMesh : public Component {
public:
    static inline TargetMesh* instance = nullptr;
    static constexpr const char* kColorProperty = "Color_2D6FC4E9";

    float maxDistance = 50;
    float minDistance = 10;
    float height = 1;
    float startY = 0;
    float angle = 90;
    bool drawLaterals = true;
    bool drawTop = true;
    int segments = 32;
    bool overrideOffset = true;  // kept for scene data; nothing reads it
    float angleOffset = 2;

    std::vector<Vec3> vertices;
    std::vector<int> triangles;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetMesh(StationaryTroop* t);
    void SetMesh(StationaryTroop* t, Color c);
    void SetMesh();
    void SetMesh(float radious, Transform* parent, Color c, Vec3 localPos);
    void Active();
    void Disable();
    void SetIsVisible(bool n);
    void Createmesh();
    void ClampValues();
    int GetVerticesCount() const { return 4 * segments + 4; }

private:
    void SetColor(const Color& c);

    MeshRenderer* _renderer = nullptr;
    MeshFilter* _filter = nullptr;
    std::shared_ptr<Mesh> _mesh;
};

}  // namespace ww
