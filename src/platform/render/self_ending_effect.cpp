#include "platform/render/self_ending_effect.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/render/render.h"

namespace ww {

// The particle systems are visited in place, not listed: a pooled effect is
// switched on and off all through a battle.
std::optional<float> SelfEndingEffect::Lifetime() const {
    float longest = 0;
    bool loops = false;
    gameObject()->ForEachComponentInChildren<ParticleSystem>(
        [&](ParticleSystem* particles) {
            loops |= particles->loop;
            longest = std::max(longest, particles->duration);
        },
        true);
    if (loops) return std::nullopt;
    return longest;
}

void SelfEndingEffect::OnEnable() {
    gameObject()->ForEachComponentInChildren<ParticleSystem>(
        [](ParticleSystem* particles) { particles->Play(); });
    // Routines end when the object is switched off, so a reused effect never
    // meets the clock of its previous showing.
    if (std::optional<float> seconds = Lifetime()) StartCoroutine(EndAfter(*seconds));
}

void SelfEndingEffect::OnDisable() {
    gameObject()->ForEachComponentInChildren<ParticleSystem>(
        [](ParticleSystem* particles) { particles->Stop(); }, true);
}

Routine SelfEndingEffect::EndAfter(float seconds) {
    co_await WaitForSeconds(seconds);
    gameObject()->SetActive(false);
}

}  // namespace ww
