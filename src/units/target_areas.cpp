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

bool TargetAreas::Holds(const Collider& body) const {
    if (!_col) return false;
    const Aabb mine = _col->worldShape().bounds();
    const Aabb theirs = body.worldShape().bounds();
    return mine.min.x <= theirs.max.x && theirs.min.x <= mine.max.x && mine.min.z <= theirs.max.z &&
           theirs.min.z <= mine.max.z;
}

void TargetAreas::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->layer() != layers::kEnemies) return;
    Enemy* enemy = other.GetComponent<Enemy>();
    if (!enemy) return;
    // An enemy that already stands in the next area (two areas touch, and it
    // entered that one first) gets no entry from it again: it is passed on as
    // if it had entered, instead of walking to a point of an area it is in.
    const TargetAreas* area = this;
    for (int hops = 0; area->nextArea && area->nextArea->Holds(other) && hops < kMaxHops; ++hops)
        area = area->nextArea.get();
    if (area->nextArea) {
        enemy->targetArea = area->nextArea;
        enemy->targetAreaPositon = area->nextArea->GetRandomDestination();
        enemy->isRetarded = true;
    } else {
        if (nextArea) enemy->isRetarded = true;  // it passed this area on the way
        enemy->targetArea = Ref<TargetAreas>();
    }
    enemy->CalculateState(false);
}

}  // namespace ww
