/*
 * Keeps a walking unit's life, colours, speed and animation in step. StartAgent has to run first,
 * because it fills the component references that the other methods read and quietly do without
 * when they are empty. A blow goes through ReciveDamage, which redraws the bar, may start a blink
 * and, when no life is left, calls the virtual Die. Die leaves kDeadMarker in the life field,
 * which blocks further blows and a second round of death effects until a derived unit refills the
 * life.
 */
#include "units/basic_ai.h"

#include <memory>

#include "battle/game_controller.h"
#include "platform/animation/animation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/render/render.h"
#include "profile/my_sound.h"
#include "settings/accessibility.h"
#include "tuning/remote_config_downloader.h"
#include "units/nav_mesh_target.h"
#include "waves/pooling_system.h"
#include "waves/spawner.h"

namespace ww {

bool BasicAI::isAlive() const {
    NavMeshAgent* a = agent.get();
    return a && life > 0 && a->isActiveAndEnabled() && a->isOnNavMesh();
}

float BasicAI::moveSpeed() const {
    return RemoteConfigDownloader::EnemiesBaseSpeed * speedMultiplier;
}

void BasicAI::StartAgent() {
    if (!agent) agent = GetComponent<NavMeshAgent>();
    if (!anim) anim = GetComponent<Animator>();
    if (!lifeBar) lifeBar = GetComponentInChildren<SpriteRenderer>(true);
    if (!dieSound) dieSound = GetComponentInChildren<MySound>(true);
    if (renderers.empty())
        for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true))
            renderers.push_back(r);

    // The width is static and -1 means not measured yet. It has to be read before UpdateLifebar
    // below can change the bar.
    if (lifeBarMaxSize == -1 && lifeBar) lifeBarMaxSize = lifeBar->size.x;

    // The halving is stored in MaxLife itself, so later lives refilled from it are halved too: 10
    // becomes 5.
    if (GameController::isTutorial) MaxLife = MaxLife * 0.5f;
    life = MaxLife;

    SetRandomSpeed();
    state = IDLE;
    UpdateLifebar();
    if (Animator* a = anim.get()) a->SetEnabled(false);  // enabled when the unit attacks
}

void BasicAI::SetRandomSpeed() {
    float s = moveSpeed();
    // With a base speed of 5 the draw lies between 4 and 6. It is kept in agentSpeed so that
    // ContinueAgent can restore it after StopAgent has set the agent's speed to 0.
    agentSpeed = s + Random::Range(-kSpeedSpread * s, kSpeedSpread * s);
    if (NavMeshAgent* a = agent.get()) a->speed = agentSpeed;
}

void BasicAI::UpdateLifebar() {
    if (!lifeBar) lifeBar = GetComponentInChildren<SpriteRenderer>(true);
    SpriteRenderer* bar = lifeBar.get();
    if (!bar || MaxLife == 0) return;
    // With 4 of 10 life left and a full width of 2, the bar becomes 0.8 wide.
    bar->size.x = life / MaxLife * lifeBarMaxSize;
}

bool BasicAI::ReciveDamage(float d) {
    if (life <= 0) return false;  // a dead unit takes no damage and cannot die twice
    life -= d;
    UpdateLifebar();
    if (blinkOnDamage && !Accessibility::options().reducedFlashing &&
        gameObject()->activeInHierarchy()) {
        // An older blink would otherwise reset the colours in the middle of the new one: with
        // blows at 0 and 0.1 s and a blink of 0.2 s, it would end at 0.2 instead of 0.3.
        if (blinkRotine) StopCoroutine(blinkRotine);
        blinkRotine = StartCoroutine(Blink(blinkTime));
    }
    if (life <= 0) {
        Die(true);
        return true;
    }
    return false;
}

Routine BasicAI::Blink(float seconds) {
    Ref<BasicAI> self = this;
    // Red is the colour of harm: the colour-blind palette has its own for it.
    const bool harm = blinkColor == Color::red();
    SetRendererColors(harm ? Accessibility::SignalColor(Signal::Foe) : blinkColor);
    co_await WaitForSeconds(seconds);
    // The unit may be destroyed during the wait, so members are reached through the reference from
    // here on.
    if (!self) co_return;
    self->ResetColors();
    self->blinkRotine = {};
}

void BasicAI::ResetColors() {
    SetRendererColors(originalColor);
}

void BasicAI::OwnMaterials() {
    if (ownsMaterials_) return;
    ownsMaterials_ = true;
    // A renderer without a material gets a default one, because SetRendererColors uses the pointer
    // unchecked.
    for (const Ref<MeshRenderer>& ref : renderers)
        if (MeshRenderer* r = ref.get())
            r->material = std::make_shared<Material>(r->material ? *r->material : Material{});
}

void BasicAI::SetRendererColors(const Color& color) {
    OwnMaterials();
    for (const Ref<MeshRenderer>& ref : renderers)
        if (MeshRenderer* r = ref.get()) r->material->SetColor(kBlinkColorProperty, color);
}

void BasicAI::Die(bool /*earnCoins*/) {
    // Any other value, even a negative life left by the fatal blow, means that this death has not
    // been shown yet.
    if (life != kDeadMarker) {
        if (MySound* sound = dieSound.get()) sound->PlayOnDestroy();
        if (PoolingSystem::instance)
            PoolingSystem::instance->InstantiateParticlesDeath(transform().position());
        if (Spawner::instance) Spawner::instance->UpdateRemaningTxt();
    }
    life = kDeadMarker;
}

void BasicAI::SetCurrentTarget(NavMeshTarget* newTarget) {
    currentTarget = newTarget;
    NavMeshAgent* a = agent.get();
    if (!a) return;
    if (newTarget) a->SetDestination(newTarget->position());
    a->isStopped = false;
}

void BasicAI::SetCurrentDestination(Vec3 pos) {
    state = RUNNING;
    currentTarget.reset();
    NavMeshAgent* a = agent.get();
    if (!a) return;
    a->SetDestination(pos);
    a->isStopped = false;
}

bool BasicAI::DistanceFromTargeIsOK() const {
    NavMeshTarget* target = currentTarget.get();
    NavMeshAgent* a = agent.get();
    if (!target || !a) return false;
    return glm::distance(transform().position(), target->position()) < 1.5f * a->stoppingDistance;
}

bool BasicAI::IsCurrentTargetValid() const {
    NavMeshTarget* target = currentTarget.get();
    return target && target->IsValid();
}

void BasicAI::StartAttacking() {
    if (NavMeshAgent* a = agent.get()) a->isStopped = true;
    state = ATTACKING;
    if (Animator* a = anim.get()) a->SetEnabled(true);
    ChangeAnimationState(ANIM_ATTACKING);
}

void BasicAI::StopAttacking() {
    currentTarget.reset();
    state = IDLE;
    if (Animator* a = anim.get()) a->SetEnabled(false);
    ChangeAnimationState(ANIM_IDLE);
}

void BasicAI::ChangeAnimationState(const std::string& newState) {
    // Enemy re-plans call StartAttacking again while the target is in range; without this test the
    // attack clip would be restarted each time.
    if (currentAnimation == newState) return;
    if (Animator* a = anim.get()) a->Play(newState);
    currentAnimation = newState;
}

void BasicAI::StopAgent() {
    Log::Debug("Parou agente");  // a developer trace, once per unit at each pause
    NavMeshAgent* a = agent.get();
    if (!a) return;
    a->isStopped = true;
    a->speed = 0;
}

void BasicAI::ContinueAgent() {
    NavMeshAgent* a = agent.get();
    if (!a) return;
    a->isStopped = false;
    a->speed = agentSpeed;
}

}  // namespace ww
