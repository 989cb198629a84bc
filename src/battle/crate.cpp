#include "battle/crate.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace ww {

// Routines end when the object is deactivated, so each activation (a crate
// taken from the pool again) starts a fresh one.
void Crate::OnEnable() {
    StartCoroutine(SinkAndHide());
}

Routine Crate::SinkAndHide() {
    co_await WaitForSeconds(kRestSeconds);
    // The target is the world height minus one, written as a local height.
    float from = transform().localPosition.y;
    float to = transform().position().y - kSinkDepth;
    for (float t = 0; t < kSinkSeconds;) {
        co_await NextFrame();
        t = std::min(kSinkSeconds, t + Time::deltaTime);
        transform().localPosition.y = from + (to - from) * (t / kSinkSeconds);
    }
    gameObject()->SetActive(false);
}

}  // namespace ww
