#pragma once
// Small synthetic maps the navigation tests build in code.
#include <vector>

#include "platform/navigation/navigation.h"

namespace ww::test {

struct Rect {
    float x0, z0, x1, z1;
    int area = 0;
    float y = 0;
};

// Two triangles per rectangle, facing up.
inline void AddRect(NavMeshSource& s, const Rect& r) {
    int base = int(s.vertices.size());
    s.vertices.insert(s.vertices.end(),
                      {{r.x0, r.y, r.z0}, {r.x0, r.y, r.z1}, {r.x1, r.y, r.z1}, {r.x1, r.y, r.z0}});
    s.indices.insert(s.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    s.areas.insert(s.areas.end(), {r.area, r.area});
}

inline NavMeshSource FromRects(const std::vector<Rect>& rects) {
    NavMeshSource s;
    for (const Rect& r : rects) AddRect(s, r);
    return s;
}

// A 40 x 40 plane split at x 19..21 by a gap that is open only at z 34..40,
// an island at x 50..55 that no path reaches, and a 12 x 12 strike area
// (area 4) laid over the right half.
constexpr float kStrikeArea = 144.0f;
inline NavMeshSource WallStripMap() {
    return FromRects(
        {{0, 0, 19, 40}, {21, 0, 40, 40}, {19, 34, 21, 40}, {50, 0, 55, 5}, {24, 4, 36, 16, 4}});
}

inline NavMeshSource OpenPlane(float size = 40) {
    return FromRects({{0, 0, size, size}});
}

}  // namespace ww::test
