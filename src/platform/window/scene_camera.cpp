/*
 * Chooses the viewpoint from the live scene on each call and builds its matrices; clip space is
 * Projection times View times the world point.
 */
#include "platform/window/scene_camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"
#include "platform/render/render.h"

namespace ww {

SceneCamera SceneCamera::Current() {
    SceneCamera camera;
    if (const Camera* main = Camera::main()) {
        camera.position = main->transform().position();
        camera.rotation = main->transform().rotation();
        camera.fieldOfView = main->fieldOfView;
        camera.nearClip = main->nearClipPlane;
        camera.farClip = main->farClipPlane;
        return camera;
    }
    for (GameObject* object : Engine::current().allObjects()) {
        if (!object->CompareTag(Camera::kMainCameraTag) || !object->activeInHierarchy() ||
            object->isBeingDestroyed())
            continue;
        camera.position = object->transform().position();
        camera.rotation = object->transform().rotation();
        return camera;
    }
    // From the default (0, 20, -20) the direction is about (0, -0.71, 0.71), straight at the
    // origin.
    camera.rotation = glm::quatLookAtLH(glm::normalize(-camera.position), kUp);
    return camera;
}

Mat4 SceneCamera::View() const {
    Mat4 cameraToWorld = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
    // The inverse puts what lies ahead at +z, and the scale applied after it flips that: a point 5
    // ahead ends at z = -5.
    return glm::scale(Mat4(1), Vec3{1, 1, -1}) * glm::inverse(cameraToWorld);
}

Mat4 SceneCamera::Projection(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

}  // namespace ww
