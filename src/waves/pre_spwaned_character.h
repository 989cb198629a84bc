#pragma once
// The ghost of a ground troop being positioned (a plain object, not a
// component): moved under the pointer, its body switched off while it is
// dragged, destroyed when the placement is cancelled.
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace ww {

class PreSpwanedCharacter {
public:
    Ref<GameObject> characterPrefeb;  // the ghost instance, not the template
    float minDistanceFromEnemy = 0;

    Transform* TransformX() const {
        GameObject* ghost = characterPrefeb.get();
        return ghost ? &ghost->transform() : nullptr;
    }

    // Moves the ghost to a world position; a ghost that is gone only logs
    // "No character prefab".
    void SetPosition(const Vec3& position);
    // The collider on the ghost's root and its carving obstacle, each if present.
    void SetCollidersAndNavMeshEnabled(bool enabled);
    // Destroys the ghost's object.
    void Destroy();

    // TODO(pooling): the ghost's colour records (red where it may not stand,
    // its own colours back) come with the object pool; until then the ghost
    // keeps its colours.
    void SetColor(const Color& /*color*/) {}
    void SetOriginalColor() {}
};

}  // namespace ww
