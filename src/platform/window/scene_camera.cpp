#include "platform/window/scene_camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"

namespace ww {

SceneCamera SceneCamera::Current() {
    SceneCamera camera;
    for (GameObject* object : Engine::current().allObjects()) {
        if (!object->CompareTag("MainCamera") || !object->activeInHierarchy() ||
            object->isBeingDestroyed())
            continue;
        camera.position = object->transform().position();
        camera.rotation = object->transform().rotation();
        return camera;
    }
    camera.rotation = glm::quatLookAtLH(glm::normalize(-camera.position), kUp);
    return camera;
}

Mat4 SceneCamera::View() const {
    Mat4 cameraToWorld = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
    return glm::scale(Mat4(1), Vec3{1, 1, -1}) * glm::inverse(cameraToWorld);
}

Mat4 SceneCamera::Projection(float aspect) const {
    return glm::perspective(glm::radians(kFieldOfView), aspect, kNear, kFar);
}

void SceneCamera::ScreenRay(Vec2 pointer, Vec2 windowSize, Vec3& origin, Vec3& direction) const {
    float aspect = windowSize.y > 0 ? windowSize.x / windowSize.y : 1;
    Vec2 ndc{2 * pointer.x / windowSize.x - 1, 1 - 2 * pointer.y / windowSize.y};
    float tanHalf = std::tan(glm::radians(kFieldOfView) * 0.5f);
    // In the camera's own frame the view looks along +z.
    Vec3 local{ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1};
    origin = position;
    direction = glm::normalize(rotation * local);
}

}  // namespace ww
