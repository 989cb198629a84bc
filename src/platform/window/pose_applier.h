#pragma once
// Shows the animators' poses. The game keeps its parts where its templates
// put them (nothing it computes depends on a pose, so the headless game and
// the window play alike); for the picture, each enabled animator's parts
// take the local transforms of their pose just before the 3D view is
// gathered, and get the game's own back right after it is drawn.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace ww {

class Animator;
class Transform;

class PoseApplier {
public:
    // Poses every listed animator's parts; call Restore() before the next step.
    void Apply();
    void Restore();

private:
    struct Saved {
        Transform* part;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    // The animator's parts by name, found once per animator.
    const std::vector<std::pair<std::string, Transform*>>& PartsOf(const Animator& animator);

    std::vector<Saved> saved_;
    // Keyed by the animator's id (slot and generation), so a reused slot is a new entry.
    std::unordered_map<std::uint64_t, std::vector<std::pair<std::string, Transform*>>> parts_;
    int framesSincePrune_ = 0;
};

}  // namespace ww
