/*
 * Forwards a component's calls to its GameObject or to the current Engine, which runs the routines
 * and sends the enable hooks; only the enabled flag is changed directly here.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace ww {

Component::~Component() {
    // Stops routines that would otherwise outlive their host; the check covers a component
    // destroyed when no engine is alive.
    if (Engine::exists()) Engine::current().StopRoutinesOf(this);
}

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
bool Component::CompareTag(const std::string& tag) const {
    return gameObject_->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Engine::current().ComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return Engine::current().StartRoutine(this, std::move(routine));
}
void Component::StopCoroutine(RoutineHandle handle) {
    Engine::current().StopRoutine(handle);
}
void Component::StopAllCoroutines() {
    Engine::current().StopRoutinesOf(this);
}

}  // namespace ww
