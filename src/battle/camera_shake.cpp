#include "battle/camera_shake.h"

#include <algorithm>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

namespace ww {
namespace {

Vec3 RandomUnitVector() {
    for (;;) {
        Vec3 v{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        float len = glm::length(v);
        if (len > 0.01f && len <= 1) return v / len;
    }
}

// The offsets to visit, ending at rest: each new direction is the opposite of
// the previous one turned by up to `randomness` degrees about a random axis,
// so the shake swings back and forth instead of drifting away.
std::vector<Vec3> ShakeOffsets(const ShakeSettings& s) {
    int steps = ShakeSteps(s);
    std::vector<Vec3> offsets;
    Vec3 direction = RandomUnitVector();
    for (int i = 0; i < steps - 1; ++i) {
        offsets.push_back(direction * s.strength);
        float turn = Random::Range(-s.randomness, s.randomness);
        direction = AngleAxis(turn, RandomUnitVector()) * -direction;
    }
    offsets.push_back(Vec3{0, 0, 0});
    return offsets;
}

}  // namespace

int ShakeSteps(const ShakeSettings& settings) {
    return std::max(2, int(float(settings.vibrato) * settings.duration));
}

Routine ShakePosition(Ref<GameObject> target, ShakeSettings settings) {
    std::vector<Vec3> offsets = ShakeOffsets(settings);
    float stepTime = settings.duration / float(offsets.size());
    Vec3 applied{0, 0, 0};  // the offset currently added to the target
    Vec3 from{0, 0, 0};
    for (const Vec3& to : offsets) {
        for (float t = 0; t < stepTime;) {
            co_await NextFrame();
            if (!target) co_return;
            t += Time::deltaTime;
            Vec3 now = glm::mix(from, to, std::min(1.0f, t / stepTime));
            target->transform().localPosition += now - applied;
            applied = now;
        }
        from = to;
    }
}

}  // namespace ww
