#pragma once
// The ghost of a ground troop being positioned (a plain object, not a
// component). Only what the battle controller uses exists so far; creating
// the ghost and its colour records comes with the object pool.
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

    void SetPosition(const Vec3& /*position*/) {}            // moving the ghost comes later
    void SetColor(const Color& /*color*/) {}                 // tinting comes later
    void SetOriginalColor() {}                               // restoring colours comes later
    void SetCollidersAndNavMeshEnabled(bool /*enabled*/) {}  // comes later
    void Destroy() {}                                        // destroying the ghost comes later
};

}  // namespace ww
