/*
 * Takes a scarecrow from placement preview to breaking. Start applies the tuned life and range,
 * keeps the attraction volume off and shows the area circle. The first ground troop placement
 * turns the volume on and draws living enemies already in range; later arrivals are drawn by the
 * trigger component below. Blows count only while the battle is playing, and the last one releases
 * the circle and destroys the object.
 */
#include "units/scarecrow.h"

#include <algorithm>
#include <vector>

#include "battle/game_controller.h"
#include "common/physics_layers.h"
#include "common/tags.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "profile/my_sound.h"
#include "tuning/remote_config_downloader.h"
#include "units/enemy.h"
#include "units/target_mesh.h"

namespace ww {

// ---- the scarecrow

void Scarecrow::Start() {
    currentLife = float(RemoteConfigDownloader::ScarecrowMaxLife);
    if (SphereCollider* volume = attractionCollider.get()) {
        volume->isTrigger = true;
        volume->radius = RemoteConfigDownloader::ScarecrowRangeRadious;
        volume->SetEnabled(false);  // a preview draws nobody
    }
    // The full width is taken before any blow, since UpdateLifeBar scales from it.
    if (SpriteRenderer* bar = lifeBar.get()) lifeBarSize_ = bar->size.x;

    Ref<Scarecrow> self = this;
    placeGroundTroop_ = Subscription<>(GameController::onPlaceGroundTroop, [self] {
        if (Scarecrow* s = self.get()) s->Active();
    });
    exitBuildMode_ = Subscription<>(GameController::onExitBuildMode, [self] {
        if (Scarecrow* s = self.get()) s->DisableMesh();
    });

    if (!areaMesh) areaMesh = TargetMesh::instance;
    if (TargetMesh* circle = areaMesh.get()) {
        circle->SetMesh(RemoteConfigDownloader::ScarecrowRangeRadious, &transform(), Color::red(),
                        kAreaMeshLocalPosition);
        circle->Active();
    }
}

void Scarecrow::LateUpdate() {
    // A preview cancelled in build mode is destroyed at the end of this frame.
    if (gameObject()->isBeingDestroyed()) ReleaseAreaMesh();
}

void Scarecrow::OnDisable() {
    placeGroundTroop_.Reset();
    exitBuildMode_.Reset();
}

void Scarecrow::OnDestroy() {
    placeGroundTroop_.Reset();
}

void Scarecrow::Active() {
    SphereCollider* volume = attractionCollider.get();
    // The enabled volume also marks a scarecrow as placed, so the event from a later placement
    // stops here and does not draw the enemies again.
    if (!volume || volume->enabled()) return;
    volume->SetEnabled(true);
    GameController* controller = GameController::instance;
    ScarecrowTarget* target = GetComponent<ScarecrowTarget>();
    if (!controller || !target) return;
    std::vector<Enemy*> enemies = controller->enemiesAI;  // a new target may re-plan the list
    for (Enemy* enemy : enemies)
        if (enemy->isAlive() && PointInInsideArea(enemy->transform().position()))
            enemy->SetCurrentTarget(target);
}

void Scarecrow::DisableMesh() {
    if (TargetMesh* circle = areaMesh.get()) circle->Disable();
}

void Scarecrow::ReleaseAreaMesh() {
    TargetMesh* circle = areaMesh.get();
    // The circle can be shared through TargetMesh::instance and may have moved to another object;
    // it is hidden only while it is still this scarecrow's child.
    if (circle && circle->transform().parent() == &transform()) circle->Disable();
}

bool Scarecrow::PointInInsideArea(Vec3 p) const {
    // Height counts and the edge is inside: with a range of 5, a point 3 across and 4 up is still
    // in.
    return glm::distance(transform().position(), p) <=
           RemoteConfigDownloader::ScarecrowRangeRadious;
}

bool Scarecrow::ReciveDamage(float d) {
    GameController* controller = GameController::instance;
    if (!controller || controller->state != GameController::PLAYING) return false;
    if (broken_) return false;  // going at the end of the frame; it breaks once
    // With 10 left, a blow of 15 gives -5: the bar goes to zero, Die runs and the call returns
    // true.
    currentLife -= d;
    UpdateLifeBar();
    if (currentLife > 0) return false;
    Die();
    return true;
}

void Scarecrow::UpdateLifeBar() {
    SpriteRenderer* bar = lifeBar.get();
    if (!bar) return;
    const float maxLife = float(RemoteConfigDownloader::ScarecrowMaxLife);
    // Life can end below zero, so it is clamped to keep the width from turning negative. A bar 2
    // wide with 20 of 50 life left becomes 0.8.
    const float fraction = maxLife > 0 ? std::max(currentLife, 0.0f) / maxLife : 0;
    bar->size.x = lifeBarSize_ * fraction;
}

void Scarecrow::Die() {
    if (broken_) return;
    // Set before anything else, because the object stays until the end of the frame and could be
    // hit again.
    broken_ = true;
    if (MySound* sound = dieSound.get()) sound->PlayOnDestroy();
    ReleaseAreaMesh();
    Destroy(gameObject());
}

// ---- the attraction volume

void ScarecrowAtrraction::Start() {
    gameObject()->SetLayer(layers::kIgnoreRaycast);
    // A target already assigned is kept; otherwise the nearest one on this object or its parents
    // is used.
    if (!target) target = GetComponentInParent<ScarecrowTarget>();
}

void ScarecrowAtrraction::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(tags::kEnemy)) return;
    ScarecrowTarget* scarecrow = target.get();
    // The collider may sit on a child of the enemy, so the search goes up through the parents.
    Enemy* enemy = other.GetComponentInParent<Enemy>();
    if (scarecrow && enemy) enemy->SetCurrentTarget(scarecrow);
}

}  // namespace ww
