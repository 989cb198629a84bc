#include "platform/render/self_ending_effect.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/render/render.h"

namespace ww {

std::optional<float> SelfEndingEffect::Lifetime() const {
    float longest = 0;
    for (ParticleSystem* particles : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) {
        if (particles->loop) return std::nullopt;
        longest = std::max(longest, particles->duration);
    }
    return longest;
}

void SelfEndingEffect::OnEnable() {
    for (ParticleSystem* particles : gameObject()->GetComponentsInChildren<ParticleSystem>())
        particles->Play();
    // Routines end when the object is switched off, so a reused effect never
    // meets the clock of its previous showing.
    if (std::optional<float> seconds = Lifetime()) StartCoroutine(EndAfter(*seconds));
}

void SelfEndingEffect::OnDisable() {
    for (ParticleSystem* particles : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        particles->Stop();
}

Routine SelfEndingEffect::EndAfter(float seconds) {
    co_await WaitForSeconds(seconds);
    gameObject()->SetActive(false);
}

}  // namespace ww
