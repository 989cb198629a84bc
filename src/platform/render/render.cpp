#include "platform/render/render.h"

#include "platform/engine/engine.h"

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
        if (auto* camera = object->GetComponent<Camera>(); camera && camera->enabled())
            return camera;
    }
    return nullptr;
}

}  // namespace ww
