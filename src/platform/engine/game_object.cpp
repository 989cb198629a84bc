#include "platform/engine/game_object.h"

#include "platform/engine/engine.h"

namespace ww {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
    // Components go first (they may look at the object while dying), then
    // the object leaves its parent.
    components_.clear();
    if (transform_.parent_) std::erase(transform_.parent_->children_, &transform_);
    for (auto* child : transform_.children_) {
        child->parent_ = nullptr;
        child->ForgetWorld();
    }
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::current().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) {
    for (GameObject* o : Engine::current().allObjects())
        if (o->activeInHierarchy() && !o->pendingDestroy_ && o->name_ == name) return o;
    return nullptr;
}

void GameObject::SetLayer(int layer) {
    layer_ = (layer < 0 || layer > 31) ? 0 : layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* p = transform_.parent();
    bool now = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (!Engine::exists()) {
        for (auto* child : std::vector<Transform*>(transform_.children_))
            child->gameObject()->RefreshActiveInHierarchy();
        return;
    }
    Engine& engine = Engine::current();
    engine.ObjectActivationChanged(this);
    // The children as they were before any handler moved one, listed on the
    // engine's scratch stack (deeper levels list theirs above) so that
    // switching a pooled object with children allocates nothing.
    std::vector<Transform*>& scratch = engine.childrenScratch_;
    const std::size_t base = scratch.size();
    scratch.insert(scratch.end(), transform_.children_.begin(), transform_.children_.end());
    const std::size_t end = scratch.size();
    for (std::size_t i = base; i < end; ++i) scratch[i]->gameObject()->RefreshActiveInHierarchy();
    scratch.resize(base);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    Engine::current().ComponentAttached(raw);
}

}  // namespace ww
