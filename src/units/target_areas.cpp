#include "units/target_areas.h"

#include <limits>

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/physics/physics.h"
#include "units/enemy.h"

namespace ww {

void AutoAjustSettings(Component& area) {
    area.gameObject()->SetLayer(layers::kWaypoints);
    if (auto* box = area.GetComponent<BoxCollider>()) box->isTrigger = true;
    NavMeshHit hit;
    if (NavMesh::SamplePosition(area.transform().position(), hit, std::numeric_limits<float>::max(),
                                NavMesh::AllAreas))
        area.transform().SetPosition(hit.position);
}

void TargetAreas::Start() {
    _col = GetComponent<BoxCollider>();
    AutoAjustSettings(*this);
}

Vec3 TargetAreas::GetRandomDestination() const {
    const Vec3 here = transform().position();
    if (!_col) return here;
    // The box where the area stands now: the physics world may not have seen
    // it since AutoAjustSettings set it down on the mesh.
    const Aabb box = _col->worldShape().bounds();
    const float x = Random::Range(box.min.x + kMinSideMargin, box.max.x - kMaxSideMargin);
    const float z = Random::Range(box.min.z + kMinSideMargin, box.max.z - kMaxSideMargin);
    return {x, here.y, z};
}

void TargetAreas::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->layer() != layers::kEnemies) return;
    Enemy* enemy = other.GetComponent<Enemy>();
    if (!enemy) return;
    if (nextArea) {
        enemy->targetArea = nextArea;
        enemy->targetAreaPositon = nextArea->GetRandomDestination();
        enemy->isRetarded = true;
    } else {
        enemy->targetArea = Ref<TargetAreas>();
    }
    enemy->CalculateState(false);
}

}  // namespace ww
