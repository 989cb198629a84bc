#pragma once
// Animation as the units and troops use it: a controller (shared, read-only
// data loaded from data/animation/) names states, each playing one clip; an
// Animator component on a unit plays them in game time, fires the clips'
// events into the unit's components by method name and gives the renderer the
// pose of the model's parts. The poses are keyframed local transforms of the
// named parts; the window applies them, nothing here draws.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/json_reader.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/render/render.h"

namespace ww {

// A part's transform relative to its parent in the model.
struct PartTransform {
    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1, 1, 1};
};

struct PartKey {
    float time = 0;  // seconds into the clip
    PartTransform transform;
};

// The keys of one part, strictly in time order, at least one.
struct PartTrack {
    std::vector<PartKey> keys;
};

// A call into the animated object's components at `time` seconds into the clip.
struct AnimationEvent {
    float time = 0;
    std::string method;
    std::string argument;  // empty when the data gives none
};

// Part name -> its local transform.
using AnimationPose = std::map<std::string, PartTransform>;

class AnimationClip {
public:
    std::string name;
    float length = 1;  // seconds, above 0
    bool loop = false;
    std::vector<AnimationEvent> events;      // in time order; equal times in data order
    std::map<std::string, PartTrack> parts;  // part name -> keys

    // A play head of `time` seconds as a moment of the clip: wrapped into
    // [0, length) for a loop, held within [0, length] otherwise.
    double ClipTime(double time) const;
    // Linear between keys (slerp for rotations), holding the end keys; a loop
    // also blends from its last key round to its first.
    PartTransform SamplePart(const PartTrack& track, double time) const;
    AnimationPose Sample(double time) const;
};

struct AnimatorState {
    std::string name;
    std::string clip;
    float speed = 1;  // 0 or above; multiplies the animator's speed
    // For a clip that does not loop: the state that follows when it ends
    // (empty: the last frame holds).
    std::string next;
};

// Setting trigger `name` while in state `from` (any state when empty) moves to `to`.
struct AnimatorTrigger {
    std::string name;
    std::string from;
    std::string to;
};

class AnimatorController {
public:
    std::string sourcePath;  // names the data in messages
    std::string defaultState;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTrigger> triggers;  // looked at in this order

    const AnimationClip* FindClip(std::string_view name) const;
    const AnimatorState* FindState(std::string_view name) const;
    bool HasTrigger(std::string_view name) const;
    // The first transition that trigger `name` sets off from `state`, or none.
    const AnimatorTrigger* FindTransition(std::string_view name, std::string_view state) const;

    // True the first time it is asked for `key`: the controller is shared by
    // every unit of a kind, so a data mistake is logged once, not once per unit.
    bool FirstWarning(const std::string& key) const;

private:
    mutable std::set<std::string> warned_;
};

// Components on an animated object that take its clips' events implement
// this; they return whether they handle `method`. Events reach every such
// component of the object, enabled or not, as the clip's own calls would.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual bool OnAnimationEvent(const std::string& method, const std::string& argument) = 0;
};

// Plays a controller on layer 0. It advances after every Update of the frame
// (in LateUpdate), by Time::deltaTime * speed * the state's speed, so it
// follows the battle speed and stands still at time scale 0. A disabled
// animator (or one on an inactive object) stands still, keeps its state and
// fires nothing.
//
// Each event fires once every time the play head passes its moment: at the
// frame that moves the head beyond it, or that reaches the end of the clip
// when the event is at the very end. A long frame fires every event it
// passes, across loop wraps and into the next state, in time order.
// Listed in RenderList<Animator> while enabled, so the window finds the
// poses to show without searching the scene.
class Animator : public Component {
    WW_RENDER_LISTED(Animator)
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;  // below 0 counts as 0

    // Moves to `state` at once, from its start; asking for the state already
    // playing leaves it playing. An unknown state is logged and ignored.
    void Play(const std::string& state);
    // Moves to `state` (again) at `normalizedTime` (0 to 1) of its clip.
    void Play(const std::string& state, float normalizedTime);
    // A trigger stays set until a transition takes it (at the next frame
    // this animator advances in a state it leads from) or it is reset.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;

    // Empty without a controller.
    const std::string& GetCurrentStateName() const;
    bool IsInState(const std::string& name) const;
    // Time in the state over the clip's length: the whole part counts the
    // loops done; a clip that does not loop stops at 1.
    float normalizedTime() const;
    double clipTime() const;  // the play head, seconds into the clip
    const AnimationClip* currentClip() const;

    // Every animated part's local transform at the play head.
    AnimationPose SamplePose() const;

    // Calls `handler` for events naming `method` while `owner` lives; an
    // owner destroyed in the meantime is skipped.
    void AddEventHandler(const std::string& method, Component* owner,
                         std::function<void(const std::string& argument)> handler);
    void RemoveEventHandlers(const Component* owner);

    void Awake() override;
    void LateUpdate() override;

private:
    struct Handler {
        std::string method;
        Ref<Component> owner;
        std::function<void(const std::string&)> call;
    };

    // (Re)starts at the controller's default state when `controller` was
    // replaced since the state was chosen. Const so that the read accessors
    // see a controller set after Awake.
    void Bind() const;
    void Enter(const AnimatorState& state, double clipTime) const;
    void TakeTriggeredTransition();
    void Advance(double seconds);
    // Delivers one event; false when the advance must stop here (the
    // animator went away, was disabled or was moved to another state).
    bool Fire(const AnimationClip& clip, const AnimationEvent& event);
    void Warn(const std::string& key, const std::string& text) const;

    mutable std::shared_ptr<const AnimatorController> bound_;
    mutable const AnimatorState* state_ = nullptr;
    mutable const AnimationClip* clip_ = nullptr;
    mutable double clipTime_ = 0;
    mutable long loops_ = 0;
    mutable std::size_t nextEvent_ = 0;  // the clip's first event not yet fired in this pass
    mutable unsigned entries_ = 0;       // counts state entries, to see a Play from an event
    // The triggers set: a flat list whose strings keep their room once a
    // trigger is taken, so that a troop setting its trigger at every shot
    // allocates nothing (an animator has a handful at most).
    class TriggerSet {
    public:
        bool Contains(std::string_view name) const;
        void Insert(std::string_view name);
        void Erase(std::string_view name);
        void Clear() { count_ = 0; }

    private:
        std::vector<std::string> names_;  // the first count_ are set
        std::size_t count_ = 0;
    };
    mutable TriggerSet triggers_;
    mutable bool warnedNoController_ = false;
    std::vector<Handler> handlers_;
    // Buffers Fire lends itself, shared by every animator, to spare the heap.
    static thread_local std::vector<Ref<Component>> spareReceivers_;
    static thread_local std::vector<Handler> spareHandlers_;
};

// What the loader refuses as more than any model needs.
inline constexpr std::size_t kMaxAnimationClips = 256;
inline constexpr std::size_t kMaxAnimatorStates = 256;
inline constexpr std::size_t kMaxAnimatorTriggers = 256;
inline constexpr std::size_t kMaxClipEvents = 256;
inline constexpr std::size_t kMaxClipParts = 256;
inline constexpr std::size_t kMaxPartKeys = 4096;

// The animation data folder of the build (<data>/animation) and a file in it,
// "<data>/animation/<name>.animation.json".
std::string AnimationDataDir();
std::string AnimationDataPath(const std::string& name);

// Reads a controller file (format in data/animation/README.md). A file that
// cannot be used is refused as a whole with "<file>: <section>: <problem>".
jsondata::Result<AnimatorController> LoadAnimatorController(const std::string& path);
// The same from text; `sourceName` names the text in messages.
jsondata::Result<AnimatorController> ParseAnimatorController(std::string_view text,
                                                             const std::string& sourceName);

}  // namespace ww
