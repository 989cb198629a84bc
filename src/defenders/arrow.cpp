#include "defenders/arrow.h"

#include <algorithm>

#include "battle/game_controller.h"
#include "common/tags.h"
#include "platform/audio/audio.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"
#include "units/enemy.h"

namespace ww {

namespace {

Vec3 HorizontalPart(const Vec3& v) {
    return {v.x, 0, v.z};
}

}  // namespace

void Arrow::InitializeArrow() {
    if (!rigidbodyArrow) rigidbodyArrow = GetComponent<Rigidbody>();
    if (!box_) box_ = GetComponent<BoxCollider>();
}

void Arrow::Start() {
    InitializeArrow();
}

void Arrow::ReleaseArrow(bool showTail, float damageValue, float releaseVelocity,
                         const Vec3& spawnPosition, const Vec3& targetPosition,
                         float gravityModifier) {
    InitializeArrow();
    // A re-used arrow may still be on the list of the enemy it last hit.
    LeaveEnemy();
    transform().SetParent(nullptr, true);
    transform().SetPosition(spawnPosition);
    Rigidbody* body = rigidbodyArrow.get();
    if (body) body->constraints = RigidbodyConstraints::None;
    colliderOffPending_ = false;
    if (BoxCollider* box = box_.get()) box->SetEnabled(true);

    damage = damageValue;
    if (GameObject* trail = tail.get()) trail->SetActive(showTail);
    if (AudioSource* sound = releaseSound.get()) sound->Play();

    // The launch is horizontal: the vertical part of the direction is
    // dropped, not renormalised, and gravity does the rest.
    const Vec3 delta = targetPosition - spawnPosition;
    const float length = glm::length(delta);
    const Vec3 direction = length > 0 ? delta / length : Vec3{0, 0, 0};
    gravityMultiplier = gravityModifier;
    if (body) {
        body->velocity = HorizontalPart(direction) * releaseVelocity;
        // Pointing along its flight from the first physics step on.
        transform().LookAt(transform().position() + body->velocity);
    }
    lifeCounter_ = 0;
}

void Arrow::Update() {
    ApplyPendingColliderOff();
    Rigidbody* body = rigidbodyArrow.get();
    if (body && body->constraints != RigidbodyConstraints::FreezeAll)
        transform().LookAt(transform().position() + body->velocity);
    TickLife();
}

void Arrow::FixedUpdate() {
    ApplyPendingColliderOff();
    Rigidbody* body = rigidbodyArrow.get();
    // World gravity already pulls once; the rest makes it gravity x multiplier.
    if (body && gravityMultiplier != 1)
        body->AddForce(Physics::gravity() * (gravityMultiplier - 1), ForceMode::Acceleration);
}

void Arrow::OnCollisionEnter(Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    InitializeArrow();
    if (other->CompareTag(tags::kGround))
        StickInGround();
    else if (other->CompareTag(tags::kEnemy))
        StickInEnemy(collision);
    // A collision does not lengthen the arrow's life: the release's 2 s
    // always run out first.
}

void Arrow::StickInGround() {
    if (Rigidbody* body = rigidbodyArrow.get()) {
        body->constraints = RigidbodyConstraints::FreezeAll;
        body->velocity = {0, 0, 0};
        body->angularVelocity = {0, 0, 0};
    }
    LeaveEnemy();
    TurnColliderOffAfterThisStep();
    if (GameObject* trail = tail.get()) trail->SetActive(false);
}

void Arrow::StickInEnemy(Collision& collision) {
    if (Rigidbody* body = rigidbodyArrow.get()) {
        body->velocity = {0, 0, 0};
        body->angularVelocity = {0, 0, 0};
        body->constraints = RigidbodyConstraints::FreezeAll;
    }
    Enemy* enemy = collision.gameObject->GetComponentInParent<Enemy>();
    if (enemy && !(stuckIn_ == enemy)) {
        LeaveEnemy();
        enemy->arrows.emplace_back(gameObject());
        stuckIn_ = enemy;
    }
    TurnColliderOffAfterThisStep();
    if (AudioSource* sound = hitSound.get()) sound->Play();
    // Carried along, stuck in the enemy.
    Transform* carrier = enemy ? &enemy->transform() : collision.transform;
    transform().SetParent(carrier, true);
}

void Arrow::ApplyPendingColliderOff() {
    if (!colliderOffPending_) return;
    colliderOffPending_ = false;
    if (BoxCollider* box = box_.get()) box->SetEnabled(false);
}

void Arrow::TickLife() {
    // Battle time only: a paused battle keeps its arrows.
    if (!GameController::CanUpdate()) return;
    lifeCounter_ += Time::deltaTime;
    if (lifeCounter_ < kLifeSeconds) return;
    if (Rigidbody* body = rigidbodyArrow.get()) body->velocity = {0, 0, 0};
    LeaveEnemy();
    gameObject()->SetActive(false);  // back to the pool
}

void Arrow::LeaveEnemy() {
    if (Enemy* enemy = stuckIn_.get()) {
        std::vector<Ref<GameObject>>& list = enemy->arrows;
        list.erase(std::remove(list.begin(), list.end(), Ref<GameObject>(gameObject())),
                   list.end());
        if (transform().parent() == &enemy->transform()) transform().SetParent(nullptr, true);
    }
    stuckIn_.reset();
}

}  // namespace ww
