/*
 * Lays the animators' sampled poses over the transforms and later puts the game's own values back.
 * Apply saves each part's local position, rotation and scale before overwriting them, and Restore
 * writes them back and empties the list. Restore has to run before the next Apply, because Apply
 * starts by clearing what was saved. Name lookups go through PartsOf, which keeps their results
 * per animator.
 */
#include "platform/window/pose_applier.h"

#include "platform/animation/animation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/render.h"

namespace ww {
namespace {

constexpr int kPruneFrames = 600;  // forget the parts of animators gone this long

// Slot in the high half, generation in the low: slot 3 with generation 2 gives 0x300000002, so a
// reused slot with a new generation gets its own key.
std::uint64_t KeyOf(const Object& object) {
    const ObjectId id = object.id();
    return (std::uint64_t(id.slot) << 32) | id.generation;
}

// Depth first, a child before its own descendants, and the first match wins; the root itself is
// not tested.
Transform* FindPart(Transform& root, const std::string& name) {
    for (Transform* child : root.children()) {
        if (child->gameObject()->name() == name) return child;
        if (Transform* deeper = FindPart(*child, name)) return deeper;
    }
    return nullptr;
}

}  // namespace

const std::vector<std::pair<std::string, Transform*>>& PoseApplier::PartsOf(
    const Animator& animator) {
    auto [entry, added] = parts_.try_emplace(KeyOf(animator));
    if (added) {
        const AnimationClip* clip = animator.currentClip();
        if (clip)
            for (const auto& [name, track] : clip->parts)
                if (Transform* part = FindPart(animator.transform(), name))
                    entry->second.emplace_back(name, part);
    }
    return entry->second;
}

void PoseApplier::Apply() {
    saved_.clear();
    for (const Animator* animator : RenderList<Animator>::all()) {
        if (!animator->gameObject()->activeInHierarchy()) continue;
        const AnimationPose pose = animator->SamplePose();
        if (pose.empty()) continue;
        for (const auto& [name, part] : PartsOf(*animator)) {
            auto it = pose.find(name);
            // Parts the pose does not mention keep the game's values and are not saved.
            if (it == pose.end()) continue;
            saved_.push_back({part, part->localPosition, part->localRotation, part->localScale});
            part->localPosition = it->second.localPosition;
            part->localRotation = it->second.localRotation;
            part->localScale = it->second.localScale;
        }
    }
    if (++framesSincePrune_ >= kPruneFrames) {
        framesSincePrune_ = 0;
        std::unordered_map<std::uint64_t, std::vector<std::pair<std::string, Transform*>>> kept;
        for (const Animator* animator : RenderList<Animator>::all()) {
            auto it = parts_.find(KeyOf(*animator));
            // Moving the lists over spares listed animators a new search; the rest go with the old
            // map.
            if (it != parts_.end()) kept.emplace(it->first, std::move(it->second));
        }
        parts_ = std::move(kept);
    }
}

void PoseApplier::Restore() {
    // In reverse: a part posed twice (two animators over one part) ends as the game had it.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        it->part->localPosition = it->position;
        it->part->localRotation = it->rotation;
        it->part->localScale = it->scale;
    }
    saved_.clear();
}

}  // namespace ww
