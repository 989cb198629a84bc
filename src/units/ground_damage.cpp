#include "units/ground_damage.h"

#include <algorithm>

#include "battle/game_controller.h"
#include "common/tags.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"
#include "platform/physics/shapes.h"
#include "tuning/remote_config_downloader.h"
#include "units/enemy.h"

namespace ww {
namespace {

bool BattleIsPlaying() {
    return GameController::instance && GameController::instance->state == GameController::PLAYING;
}

Collider* FirstCollider(const GameObject& object, bool trigger) {
    for (Collider* c : object.GetComponents<Collider>())
        if (c->isTrigger == trigger) return c;
    return nullptr;
}

}  // namespace

void GroundDamage::Start() {
    StartCoroutine(DamageRoutine());
}

Routine GroundDamage::DamageRoutine() {
    // The routine belongs to this trap and ends with it, so `this` stays valid.
    for (;;) {
        if (!GameController::CanUpdate()) {
            co_await WaitUntil(BattleIsPlaying);
            continue;
        }
        DealPass();
        counter = 0;
        do {
            counter += Time::deltaTime;
            co_await NextFrame();
        } while (counter < timeGap);
    }
}

void GroundDamage::DealPass() {
    const std::vector<Ref<Enemy>> snapshot = enemiesInside;  // blows change the list
    for (const Ref<Enemy>& ref : snapshot) {
        Enemy* enemy = ref.get();
        if (!enemy) {
            Remove(ref);
            continue;
        }
        if (enemy->life <= 0) {
            Remove(ref);  // died here since the last pass: no blow, but it still wears the trap
        } else if (!StillInside(*enemy)) {
            Remove(ref);  // left without an exit report (sent home, or started again elsewhere)
            continue;
        } else if (enemy->ReciveDamage(damage)) {
            Remove(ref);
        }
        damageCount += 1;
        if (damageCount >= float(RemoteConfigDownloader::SpikesMaxDamage) &&
            !gameObject()->isBeingDestroyed())
            Destroy(gameObject());
    }
}

bool GroundDamage::StillInside(const Enemy& enemy) const {
    if (!enemy.gameObject()->activeInHierarchy()) return false;
    Collider* volume = FirstCollider(*gameObject(), true);
    Collider* body = FirstCollider(*enemy.gameObject(), false);
    if (!volume || !body) return true;  // nothing to measure with: the list has the last word
    return Overlaps(volume->worldShape(), body->worldShape());
}

void GroundDamage::Remove(const Ref<Enemy>& enemy) {
    auto it = std::find(enemiesInside.begin(), enemiesInside.end(), enemy);
    if (it != enemiesInside.end()) enemiesInside.erase(it);
}

void GroundDamage::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(tags::kEnemy)) return;
    if (Enemy* enemy = other.GetComponentInParent<Enemy>()) enemiesInside.push_back(enemy);
}

void GroundDamage::OnTriggerExit(Collider& other) {
    if (!other.CompareTag(tags::kEnemy)) return;
    if (Enemy* enemy = other.GetComponentInParent<Enemy>()) Remove(enemy);
}

}  // namespace ww
