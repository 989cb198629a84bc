#pragma once
// A walking unit for the unit and target tests, with the parts its object
// template gives it: an agent, an animator on the enemy controller, a life
// bar, two body meshes sharing one material and a die sound. (Enemies have
// no template wiring yet, so the tests put these together here, once.)
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/physics_layers.h"
#include "common/tags.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/render/render.h"
#include "profile/my_sound.h"
#include "units/basic_ai.h"
#include "units/enemy.h"

namespace ww::test {

inline constexpr float kUnitBarWidth = 1.5f;

struct UnitParts {
    GameObject* object = nullptr;
    Enemy* unit = nullptr;
    NavMeshAgent* agent = nullptr;
    Animator* animator = nullptr;
    SpriteRenderer* bar = nullptr;
    MeshRenderer* body = nullptr;
    MeshRenderer* head = nullptr;
    MySound* dieSound = nullptr;
};

inline std::shared_ptr<const AnimatorController> EnemyAnimator() {
    static std::shared_ptr<const AnimatorController> controller = [] {
        auto loaded = LoadAnimatorController(AnimationDataPath("enemy"));
        EXPECT_TRUE(loaded.ok()) << loaded.error;
        return std::make_shared<const AnimatorController>(loaded.ok() ? *loaded.value
                                                                      : AnimatorController{});
    }();
    return controller;
}

// A unit standing at `at` with the given template life; not yet started
// (StartAgent is the caller's, as the enemy's initialisation is).
inline UnitParts MakeUnit(const Vec3& at, float maxLife = 10,
                          std::shared_ptr<Material> shared = nullptr) {
    UnitParts p;
    BuildScope scope;
    p.object = GameObject::Create("Unit");
    p.object->SetTag(tags::kEnemy);
    p.object->SetLayer(layers::kEnemies);
    p.object->transform().localPosition = at;
    p.agent = p.object->AddComponent<NavMeshAgent>();
    p.agent->stoppingDistance = 2;
    p.animator = p.object->AddComponent<Animator>();
    p.animator->controller = EnemyAnimator();

    GameObject* bar = GameObject::Create("Life bar", &p.object->transform());
    p.bar = bar->AddComponent<SpriteRenderer>();
    p.bar->size = {kUnitBarWidth, 0.2f};

    if (!shared) shared = std::make_shared<Material>("Enemy");
    shared->SetColor(BasicAI::kBlinkColorProperty, Color::white());
    GameObject* body = GameObject::Create("body", &p.object->transform());
    p.body = body->AddComponent<MeshRenderer>();
    p.body->material = shared;
    GameObject* head = GameObject::Create("head", &p.object->transform());
    p.head = head->AddComponent<MeshRenderer>();
    p.head->material = shared;

    GameObject* sound = GameObject::Create("Die sound", &p.object->transform());
    auto* source = sound->AddComponent<AudioSource>();
    source->clip = {"Enemy die", 0.6f};
    p.dieSound = sound->AddComponent<MySound>();

    p.unit = p.object->AddComponent<Enemy>();
    p.unit->MaxLife = maxLife;
    p.unit->life = maxLife;
    return p;
}

inline Color BlinkColorOf(const MeshRenderer* r) {
    return r->material->GetColor(BasicAI::kBlinkColorProperty);
}

}  // namespace ww::test
