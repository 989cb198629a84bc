#include "waves/pre_spwaned_character.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"

namespace ww {

void PreSpwanedCharacter::SetPosition(const Vec3& position) {
    GameObject* ghost = characterPrefeb.get();
    if (!ghost) {
        Log::Error("No character prefab");
        return;
    }
    ghost->transform().SetPosition(position);
}

void PreSpwanedCharacter::SetCollidersAndNavMeshEnabled(bool enabled) {
    GameObject* ghost = characterPrefeb.get();
    if (!ghost) return;
    if (auto* collider = ghost->GetComponent<Collider>()) collider->SetEnabled(enabled);
    if (auto* obstacle = ghost->GetComponent<NavMeshObstacle>()) obstacle->SetEnabled(enabled);
}

void PreSpwanedCharacter::Destroy() {
    if (GameObject* ghost = characterPrefeb.get()) ww::Destroy(ghost);
    characterPrefeb.reset();
}

}  // namespace ww
