#include "platform/window/sun_shadow.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace ww {
namespace {

// The ground points (y = 0) the corners of the camera's view reach, nearer
// than `distance`; a corner over the horizon reaches that far along the ground.
std::vector<Vec3> SeenGround(const SceneCamera& camera, float aspect, float distance) {
    Mat4 inverse = glm::inverse(camera.Projection(aspect) * camera.View());
    std::vector<Vec3> points{{camera.position.x, 0, camera.position.z}};
    for (float x : {-1.f, 1.f})
        for (float y : {-1.f, 1.f}) {
            Vec4 nearPoint = inverse * Vec4{x, y, -1, 1};
            Vec4 farPoint = inverse * Vec4{x, y, 1, 1};
            Vec3 from = Vec3(nearPoint) / nearPoint.w;
            Vec3 dir = glm::normalize(Vec3(farPoint) / farPoint.w - from);
            float t = dir.y < -1e-4f ? -from.y / dir.y : distance;
            Vec3 hit = from + dir * std::clamp(t, 0.f, distance);
            points.push_back({hit.x, 0, hit.z});
        }
    return points;
}

}  // namespace

SunShadowView SunShadowView::Fit(const SceneCamera& camera, float aspect, const Vec3& sunDirection,
                                 int mapSize) {
    std::vector<Vec3> ground = SeenGround(camera, aspect, kShadowDistance);
    Vec3 center{0, 0, 0};
    for (const Vec3& p : ground) center += p;
    center /= float(ground.size());
    Vec3 up = std::abs(sunDirection.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    Mat4 view = glm::lookAt(center - sunDirection * kCasterReach, center, up);
    Vec3 low{1e30f}, high{-1e30f};
    for (const Vec3& p : ground)
        for (float lift : {0.f, kCasterHeight}) {
            Vec3 seen = Vec3(view * Vec4{p.x, lift, p.z, 1});
            low = glm::min(low, seen);
            high = glm::max(high, seen);
        }
    SunShadowView fit;
    // Whole texels: the shadows' edges keep still while the view box moves.
    float size = std::max(high.x - low.x, high.y - low.y);
    fit.texelSize = size / float(std::max(mapSize, 1));
    auto snap = [&](float v) { return std::floor(v / fit.texelSize) * fit.texelSize; };
    float left = snap(low.x), bottom = snap(low.y);
    // The eye sits kCasterReach before the centre: everything up to it casts.
    Mat4 projection =
        glm::ortho(left, left + size, bottom, bottom + size, 0.5f, -low.z + kCasterHeight);
    fit.viewProjection = projection * view;
    return fit;
}

bool SunShadowView::Holds(const Vec3& center, float radius) const {
    // The box is orthographic: a sphere's reach along each clip axis is its
    // radius times the length of that axis' row.
    const Mat4& m = viewProjection;
    Vec4 p = m * Vec4(center, 1);
    for (int axis = 0; axis < 3; ++axis) {
        float reach = radius * glm::length(Vec3{m[0][axis], m[1][axis], m[2][axis]});
        if (std::abs(p[axis]) > 1 + reach) return false;
    }
    return true;
}

Frustum::Frustum(const Mat4& m) {
    auto row = [&](int i) { return Vec4{m[0][i], m[1][i], m[2][i], m[3][i]}; };
    Vec4 w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        planes[2 * axis] = w + row(axis);
        planes[2 * axis + 1] = w - row(axis);
    }
    for (Vec4& plane : planes) plane /= glm::length(Vec3(plane));
}

bool Frustum::Holds(const Vec3& center, float radius) const {
    for (const Vec4& plane : planes)
        if (glm::dot(Vec3(plane), center) + plane.w < -radius) return false;
    return true;
}

}  // namespace ww
