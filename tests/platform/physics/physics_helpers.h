#pragma once
// Builders for physics test scenes: objects placed before their collider is
// added, so the world sees them where they stand.
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/physics/physics.h"
#include "support/engine_fixture.h"

namespace ww::test {

inline GameObject* Place(const std::string& name, const Vec3& position, int layer,
                         const Quat& rotation = Quat{1, 0, 0, 0}) {
    GameObject* o = GameObject::Create(name);
    o->SetLayer(layer);
    o->transform().localPosition = position;
    o->transform().localRotation = rotation;
    return o;
}

inline BoxCollider* AddBox(GameObject* o, const Vec3& size, bool trigger = false) {
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    Physics::SyncTransforms();  // fields set after it entered the world
    return c;
}

inline SphereCollider* AddSphere(GameObject* o, float radius, bool trigger = false) {
    auto* c = o->AddComponent<SphereCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    Physics::SyncTransforms();
    return c;
}

inline CapsuleCollider* AddCapsule(GameObject* o, float radius, float height, int direction = 1,
                                   bool trigger = false) {
    auto* c = o->AddComponent<CapsuleCollider>();
    c->radius = radius;
    c->height = height;
    c->direction = direction;
    c->isTrigger = trigger;
    Physics::SyncTransforms();
    return c;
}

// Records every physics callback its object receives.
class ContactLog : public Component {
public:
    std::vector<std::string> enters, exits, collisions;
    std::vector<int> enterFrames, exitFrames;
    std::vector<Collision> collisionData;
    void OnTriggerEnter(Collider& other) override {
        enters.push_back(other.gameObject()->name());
        enterFrames.push_back(Time::frameCount);
    }
    void OnTriggerExit(Collider& other) override {
        exits.push_back(other.gameObject()->name());
        exitFrames.push_back(Time::frameCount);
    }
    void OnCollisionEnter(Collision& c) override {
        collisions.push_back(c.gameObject->name());
        collisionData.push_back(c);
    }
};

// Moves its object along a constant velocity in Update, as code-driven
// movers (enemies on their agents) do.
class Mover : public Component {
public:
    Vec3 velocity{0, 0, 0};
    void Update() override { transform().Translate(velocity * Time::deltaTime); }
};

}  // namespace ww::test
