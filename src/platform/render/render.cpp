/*
 * Looks up material colours, finds the main camera and maps between screen pixels and world space.
 * ScreenPointToRay and WorldToScreenPoint use the same tanHalf and aspect in opposite directions,
 * so a change to one needs its match in the other. Both read Screen's size on each call and floor
 * it at 1 to avoid dividing by 0.
 */
#include "platform/render/render.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace ww {

Color Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::white() : it->second;
}

Camera* Camera::main() {
    if (!Engine::exists()) return nullptr;
    for (GameObject* object : Engine::current().allObjects()) {
        if (!object->CompareTag(kMainCameraTag) || !object->activeInHierarchy() ||
            object->isBeingDestroyed())
            continue;
        // A tagged object without an enabled camera does not end the search.
        if (auto* camera = object->GetComponent<Camera>(); camera && camera->enabled())
            return camera;
    }
    return nullptr;
}

Ray Camera::ScreenPointToRay(Vec2 screenPoint) const {
    float width = float(std::max(Screen::width, 1));
    float height = float(std::max(Screen::height, 1));
    // Maps pixels to -1..1: x 960 of 1280 gives 0.5.
    Vec2 ndc{2 * screenPoint.x / width - 1, 2 * screenPoint.y / height - 1};
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // In the camera's own frame the view looks along +z; z = 1 is a plane at
    // unit distance, scaled to the near plane for the origin.
    Vec3 local{ndc.x * tanHalf * (width / height), ndc.y * tanHalf, 1};
    const Transform& t = transform();
    Quat rotation = t.rotation();
    Ray ray;
    ray.direction = glm::normalize(rotation * local);
    // Uses `local` before normalising: its z is 1, so the product lies exactly nearClipPlane deep,
    // even towards the corners.
    ray.origin = t.position() + rotation * (local * nearClipPlane);
    return ray;
}

bool Camera::WorldToScreenPoint(const Vec3& world, Vec2& screenPoint) const {
    float width = float(std::max(Screen::width, 1));
    float height = float(std::max(Screen::height, 1));
    const Transform& t = transform();
    Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    // Tested before the division by local.z; `screenPoint` is left untouched on failure.
    if (local.z <= 1e-6f) return false;
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    Vec2 ndc{local.x / (local.z * tanHalf * (width / height)), local.y / (local.z * tanHalf)};
    screenPoint = {(ndc.x + 1) * 0.5f * width, (ndc.y + 1) * 0.5f * height};
    return true;
}

}  // namespace ww
