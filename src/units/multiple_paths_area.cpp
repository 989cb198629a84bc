/*
 * Measures the walk from a fork to each of its branches at the start and again after a ground
 * troop is placed, and removes a branch that has become too long. The length is stored on the
 * branch, so each new measurement is compared with the last one stored, not with the first.
 * Enemies entering the trigger get a random remaining branch and a destination drawn from it.
 */
#include "units/multiple_paths_area.h"

#include "battle/game_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/physics/physics.h"
#include "units/enemy.h"
#include "units/target_areas.h"

namespace ww {

void MultiplePathsArea::Start() {
    AutoAjustSettings(*this);
    groundTroopPlaced_ =
        Subscription<>(GameController::onPlaceGroundTroop, [this] { RecalculateDistances(); });
    for (auto& area : nextAreas) {
        if (!area) continue;
        const float length = MeasurePath(*area);
        if (length >= 0) area->distance = length;
    }
}

void MultiplePathsArea::OnDestroy() {
    groundTroopPlaced_.Reset();
}

float MultiplePathsArea::MeasurePath(TargetAreas& area) const {
    NavMeshPath path;
    NavMesh::CalculatePath(transform().position(), area.transform().position(), NavMesh::AllAreas,
                           path);
    // A partial path still counts as a length. On failure the branch keeps its previous path.
    if (path.status == NavMeshPathStatus::PathInvalid || path.corners.empty()) return -1;
    area.path = path;
    return path.Length();
}

void MultiplePathsArea::RecalculateDistances() {
    for (std::size_t i = 0; i < nextAreas.size(); ++i) {
        TargetAreas* area = nextAreas[i].get();
        if (!area) continue;
        const float length = MeasurePath(*area);
        if (length < 0) continue;  // no path now: keep the last distance
        // With 20 stored, 25 is accepted and becomes the new base, while 26 drops the branch.
        if (length > area->distance + kDetourLimit) {
            Log::Debug("BBB retirando item " + area->name());
            // Erasing shifts the later entries down, so the loop must not go on with this index.
            // Branches after it keep their stored distance until the next placement.
            nextAreas.erase(nextAreas.begin() + std::ptrdiff_t(i));
            Destroy(area->gameObject());
            return;  // one branch per placement at most
        }
        area->distance = length;
    }
}

void MultiplePathsArea::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->layer() != layers::kEnemies || nextAreas.empty()) return;
    Enemy* enemy = other.GetComponent<Enemy>();
    if (!enemy) return;
    Ref<TargetAreas> area = nextAreas[std::size_t(Random::Range(0, int(nextAreas.size())))];
    enemy->targetArea = area;
    if (area) enemy->targetAreaPositon = area->GetRandomDestination();
}

}  // namespace ww
