/*
 * Samples keyframe clips into poses and runs the state machine that plays them and fires their
 * events. Each frame LateUpdate takes at most one triggered transition, then Advance moves the
 * play head, calls Fire for the events it passes, and wraps loops or enters the following state.
 * Calls that read or change the playing state run Bind first, so a swapped controller takes effect
 * at the next such call. Handlers run game code in the middle of Advance and may even destroy the
 * animator, so Fire tells Advance whether it may go on.
 */
#include "platform/animation/animation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace ww {

// One pair of buffers per thread, so borrowing them needs no lock. Fire takes them and gives them
// back.
thread_local std::vector<Ref<Component>> Animator::spareReceivers_;
thread_local std::vector<Animator::Handler> Animator::spareHandlers_;

namespace {

// A frame may pass a short loop many times; past this many loop wraps or
// state ends in one frame the rest of the frame is dropped, so a stalled
// frame cannot hang the game in event calls.
constexpr int kMaxPassesPerFrame = 1000;

// Position and scale are mixed linearly, the rotation by slerp, which keeps it a unit rotation and
// takes the shorter way round. f = 0 gives a, f = 1 gives b.
PartTransform Blend(const PartTransform& a, const PartTransform& b, float f) {
    PartTransform out;
    out.localPosition = glm::mix(a.localPosition, b.localPosition, f);
    out.localRotation = glm::slerp(a.localRotation, b.localRotation, f);
    out.localScale = glm::mix(a.localScale, b.localScale, f);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- clips

double AnimationClip::ClipTime(double time) const {
    // Written as a negated test so that a NaN length ends here too.
    if (!(length > 0)) return 0;
    if (!loop) return std::clamp(time, 0.0, double(length));
    // fmod keeps the sign of the time: -0.25 in a clip of length 1 gives -0.25 and then 0.75. A
    // tiny negative rest can round up to the full length when added, so the last line turns that
    // into 0.
    double t = std::fmod(time, double(length));
    if (t < 0) t += length;
    return t >= length ? 0.0 : t;
}

PartTransform AnimationClip::SamplePart(const PartTrack& track, double time) const {
    const std::vector<PartKey>& keys = track.keys;
    if (keys.empty()) return {};
    const double t = ClipTime(time);
    // The keys must be sorted by time. This finds the first key later than t, so the one before it
    // is at or before t and the division below never meets a span of zero, even with two keys at
    // one time. With keys at 0.2 and 0.6, t = 0.3 blends by 0.1 / 0.4 = 0.25.
    auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                  [](double v, const PartKey& k) { return v < k.time; });
    if (after != keys.begin() && after != keys.end()) {
        const PartKey& a = *(after - 1);
        const PartKey& b = *after;
        return Blend(a.transform, b.transform, float((t - a.time) / (b.time - a.time)));
    }
    // Outside the keys a clip that does not loop holds its first or last key; a single key holds
    // everywhere.
    if (!loop || keys.size() == 1)
        return after == keys.begin() ? keys.front().transform : keys.back().transform;
    // Between the last key and the first one of the next pass.
    const PartKey& last = keys.back();
    const PartKey& first = keys.front();
    // For a length of 1 with keys at 0.2 and 0.8 the gap is 0.4. At t = 0.9, 0.1 has passed since
    // the last key, so f is 0.25; at t = 0.1 it is 0.3, so f is 0.75. Keys at both 0 and the full
    // length leave no gap and give the first key.
    const double span = double(first.time) + length - last.time;
    if (!(span > 0)) return first.transform;
    const double since = after == keys.end() ? t - last.time : t + length - last.time;
    return Blend(last.transform, first.transform, float(since / span));
}

AnimationPose AnimationClip::Sample(double time) const {
    AnimationPose pose;
    for (const auto& [part, track] : parts) pose.emplace(part, SamplePart(track, time));
    return pose;
}

// ---------------------------------------------------------------- controllers

const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
    // The first match wins. The pointer leads into the controller's own list, so the controller
    // must stay alive and its list unchanged while it is used.
    for (const AnimationClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const AnimatorState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

bool AnimatorController::HasTrigger(std::string_view name) const {
    return std::any_of(triggers.begin(), triggers.end(),
                       [&](const AnimatorTrigger& t) { return t.name == name; });
}

const AnimatorTrigger* AnimatorController::FindTransition(std::string_view name,
                                                          std::string_view state) const {
    // An empty `from` matches any state. The list order decides: a general trigger placed before a
    // specific one of the same name hides it.
    for (const AnimatorTrigger& t : triggers)
        if (t.name == name && (t.from.empty() || t.from == state)) return &t;
    return nullptr;
}

bool AnimatorController::FirstWarning(const std::string& key) const {
    // True just the first time a key is seen. The set belongs to the controller, so many animators
    // sharing one log a problem once, not once per object.
    return warned_.insert(key).second;
}

// ---------------------------------------------------------------- animator

bool Animator::TriggerSet::Contains(std::string_view name) const {
    // Just the first count_ strings are set; those behind them are old ones kept for their memory.
    return std::find(names_.begin(), names_.begin() + std::ptrdiff_t(count_), name) !=
           names_.begin() + std::ptrdiff_t(count_);
}

void Animator::TriggerSet::Insert(std::string_view name) {
    if (Contains(name)) return;
    // Reuses a spare string if there is one, so setting triggers over and over need not allocate.
    if (count_ < names_.size())
        names_[count_].assign(name);
    else
        names_.emplace_back(name);
    ++count_;
}

void Animator::TriggerSet::Erase(std::string_view name) {
    auto end = names_.begin() + std::ptrdiff_t(count_);
    auto it = std::find(names_.begin(), end, name);
    if (it == end) return;
    // The last set one takes its place; the freed string keeps its room.
    std::swap(*it, *(end - 1));
    --count_;
}

void Animator::Warn(const std::string& key, const std::string& text) const {
    if (bound_ && bound_->FirstWarning(key)) Log::Warning(text);
}

void Animator::Bind() const {
    // Compares the controller in use with the one last bound, so the usual call ends here. After a
    // change the old state and clip pointers lead into the old controller and are dropped, along
    // with all set triggers; event handlers stay.
    if (controller == bound_) return;
    bound_ = controller;
    state_ = nullptr;
    clip_ = nullptr;
    triggers_.Clear();
    if (!bound_) return;
    if (const AnimatorState* s = bound_->FindState(bound_->defaultState))
        Enter(*s, 0);
    else
        Warn("default state",
             bound_->sourcePath + ": no default state " + jsondata::Quoted(bound_->defaultState));
}

void Animator::Enter(const AnimatorState& state, double clipTime) const {
    // The clip is looked up before any field changes: if it is unknown, the animator keeps playing
    // what it played before.
    const AnimationClip* clip = bound_->FindClip(state.clip);
    if (!clip) {
        Warn("clip " + state.clip, bound_->sourcePath + ": state " + jsondata::Quoted(state.name) +
                                       " plays the unknown clip " + jsondata::Quoted(state.clip));
        return;
    }
    state_ = &state;
    clip_ = clip;
    clipTime_ = std::clamp(clipTime, 0.0, double(clip->length));
    loops_ = 0;
    // An event at the very moment the state starts from still fires.
    nextEvent_ =
        std::size_t(std::lower_bound(clip->events.begin(), clip->events.end(), clipTime_,
                                     [](const AnimationEvent& e, double t) { return e.time < t; }) -
                    clip->events.begin());
    // Lets Fire notice that a handler entered a state, even if it was the same one again.
    ++entries_;
}

void Animator::Play(const std::string& state) {
    Bind();
    // Asking for the state that already plays does nothing, so this may be called every frame
    // without restarting the clip. The overload with a time starts it afresh.
    if (state_ && state_->name == state) return;
    Play(state, 0);
}

void Animator::Play(const std::string& state, float normalizedTime) {
    Bind();
    if (!bound_) {
        // Warn remembers its keys in the controller; without one, this flag on the animator limits
        // the message to once.
        if (!warnedNoController_)
            Log::Warning("Animator on " + jsondata::Quoted(gameObject()->name()) +
                         " has no controller");
        warnedNoController_ = true;
        return;
    }
    const AnimatorState* s = bound_->FindState(state);
    if (!s) {
        Warn("state " + state,
             bound_->sourcePath + ": no state " + jsondata::Quoted(state) + " to play");
        return;
    }
    const AnimationClip* clip = bound_->FindClip(s->clip);
    // A normalized time of 0.25 in a clip of 2 seconds starts at 0.5. With an unknown clip the
    // time does not matter, as Enter warns and returns.
    Enter(*s, clip ? double(std::clamp(normalizedTime, 0.0f, 1.0f)) * clip->length : 0.0);
}

void Animator::SetTrigger(const std::string& name) {
    Bind();
    // Without a controller the name cannot be checked and is stored as it is; binding a controller
    // later clears it. A stored trigger waits until a transition uses it or it is reset.
    if (bound_ && !bound_->HasTrigger(name)) {
        Warn("trigger " + name, bound_->sourcePath + ": no trigger " + jsondata::Quoted(name));
        return;
    }
    triggers_.Insert(name);
}

void Animator::ResetTrigger(const std::string& name) {
    triggers_.Erase(name);
}

bool Animator::IsTriggerSet(const std::string& name) const {
    Bind();
    return triggers_.Contains(name);
}

const std::string& Animator::GetCurrentStateName() const {
    // Gives the returned reference something lasting to refer to when no state plays.
    static const std::string kNone;
    Bind();
    return state_ ? state_->name : kNone;
}

bool Animator::IsInState(const std::string& name) const {
    Bind();
    return state_ && state_->name == name;
}

float Animator::normalizedTime() const {
    Bind();
    if (!clip_) return 0;
    // Counts whole passes too: half way through the third pass gives 2.5.
    return float((double(loops_) * clip_->length + clipTime_) / clip_->length);
}

double Animator::clipTime() const {
    Bind();
    return clip_ ? clipTime_ : 0.0;
}

const AnimationClip* Animator::currentClip() const {
    Bind();
    return clip_;
}

AnimationPose Animator::SamplePose() const {
    Bind();
    return clip_ ? clip_->Sample(clipTime_) : AnimationPose{};
}

void Animator::AddEventHandler(const std::string& method, Component* owner,
                               std::function<void(const std::string& argument)> handler) {
    handlers_.push_back(Handler{method, owner, std::move(handler)});
}

void Animator::RemoveEventHandlers(const Component* owner) {
    // Fire works on copies, so a removal made inside a handler counts from the next event on.
    std::erase_if(handlers_, [owner](const Handler& h) { return h.owner.get() == owner; });
}

void Animator::Awake() {
    Bind();
}

void Animator::LateUpdate() {
    Bind();
    if (!state_) return;
    // The transition comes before the time step, so a new state already gets this frame's time. It
    // is taken even at speed 0, while a negative speed counts as 0 and never plays backwards.
    TakeTriggeredTransition();
    const double seconds = double(Time::deltaTime) * std::max(speed, 0.0f);
    if (seconds > 0) Advance(seconds);
}

void Animator::TakeTriggeredTransition() {
    for (const AnimatorTrigger& t : bound_->triggers) {
        if (!triggers_.Contains(t.name) || !(t.from.empty() || t.from == state_->name)) continue;
        const AnimatorState* to = bound_->FindState(t.to);
        // A trigger with an unknown target stays set and the search goes on. The first usable one
        // is spent and ends the search; the others wait for later frames.
        if (!to) continue;
        triggers_.Erase(t.name);
        Enter(*to, 0);
        return;
    }
}

void Animator::Advance(double seconds) {
    // The clip data must outlive this call even if an event destroys the
    // animator (and with it the last owner of the controller).
    const std::shared_ptr<const AnimatorController> keep = bound_;
    int passes = 0;
    while (seconds > 0 && state_ && clip_) {
        const AnimatorState& state = *state_;
        const AnimationClip& clip = *clip_;
        if (!(state.speed > 0)) return;
        // Time left in the clip, in seconds of the animator. At 0.8 of a clip of length 1 with
        // state speed 2 it is 0.1; of a step of 0.25, 0.15 remains after the wrap and moves the
        // head to 0.3.
        const double toEnd = (double(clip.length) - clipTime_) / state.speed;
        const bool reachesEnd = seconds >= toEnd;
        const double head = reachesEnd ? double(clip.length) : clipTime_ + seconds * state.speed;
        while (nextEvent_ < clip.events.size()) {
            const AnimationEvent& event = clip.events[nextEvent_];
            // An event exactly at the new head waits for the next step, so it fires once. When the
            // end is reached, all remaining events fire, including one at the clip's length.
            if (!reachesEnd && !(event.time < head)) break;
            // Counted before the call, so an event is not repeated when Fire stops this frame.
            ++nextEvent_;
            clipTime_ = event.time;  // what the handler reads as the play head
            // After false the animator may be gone, so no member may be touched here.
            if (!Fire(clip, event)) return;
        }
        if (!reachesEnd) {
            clipTime_ = head;
            return;
        }
        seconds -= toEnd;
        if (clip.loop) {
            clipTime_ = 0;
            ++loops_;
            nextEvent_ = 0;
        } else if (const AnimatorState* next =
                       state.next.empty() ? nullptr : keep->FindState(state.next)) {
            Enter(*next, 0);
        } else {
            // In later frames the time left is 0 and no event remains, so the loop comes straight
            // back here.
            clipTime_ = clip.length;  // holds the last frame
            return;
        }
        // A loop of length zero never uses up any seconds; this limit is what ends it.
        if (++passes >= kMaxPassesPerFrame) {
            Warn("passes " + clip.name,
                 keep->sourcePath + ": clip " + jsondata::Quoted(clip.name) + " passed more than " +
                     std::to_string(kMaxPassesPerFrame) +
                     " times in one frame; the rest of the frame is dropped");
            return;
        }
    }
}

bool Animator::Fire(const AnimationClip& clip, const AnimationEvent& event) {
    // Tells after the handlers whether this animator still exists. The name and the controller are
    // kept in locals for the same reason: the warning below may need them when the animator is
    // gone.
    const Ref<Animator> self(this);
    GameObject* object = gameObject();
    if (object->isBeingDestroyed()) return false;
    const std::string objectName = object->name();
    const unsigned entries = entries_;
    const std::shared_ptr<const AnimatorController> keep = bound_;

    // Gathered first: a handler may add or remove components and handlers.
    // The lists borrow spare buffers shared by every animator (an event fires
    // at every blow of every enemy; its frames must not allocate) and give
    // them back at the end; an event fired from inside a handler finds them
    // lent and uses fresh ones.
    std::vector<Ref<Component>> receivers = std::exchange(spareReceivers_, {});
    std::vector<Handler> handlers = std::exchange(spareHandlers_, {});
    receivers.clear();
    handlers.clear();
    for (const auto& c : object->components())
        if (dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.push_back(c.get());
    for (const Handler& h : handlers_)
        if (h.method == event.method) handlers.push_back(h);
    struct GiveBack {
        std::vector<Ref<Component>>& receivers;
        std::vector<Handler>& handlers;
        ~GiveBack() {
            // Runs on every way out. Clearing releases what the copied handlers hold but keeps the
            // memory. The larger buffer wins, since a nested event may have given back its own
            // first.
            handlers.clear();
            if (spareReceivers_.capacity() < receivers.capacity())
                spareReceivers_ = std::move(receivers);
            if (spareHandlers_.capacity() < handlers.capacity())
                spareHandlers_ = std::move(handlers);
        }
    } giveBack{receivers, handlers};

    bool handled = false;
    // Every receiver is asked, even after one has handled the event, and the handlers added by
    // method name follow.
    for (const Ref<Component>& ref : receivers) {
        Component* c = ref.get();
        // Gone with an earlier call. TODO(engine): a component handed to
        // Destroy(Component*) is only seen as gone once the frame flushes.
        if (!c || c->gameObject()->isBeingDestroyed()) continue;
        if (dynamic_cast<AnimationEventReceiver*>(c)->OnAnimationEvent(event.method,
                                                                       event.argument))
            handled = true;
    }
    for (const Handler& h : handlers) {
        Component* owner = h.owner.get();
        if (!owner || owner->gameObject()->isBeingDestroyed()) continue;
        h.call(event.argument);
        handled = true;
    }
    // Goes through the local controller, not Warn, because Warn reads members. The key joins clip
    // and method, so each such pair is reported once.
    if (!handled && keep->FirstWarning("event " + clip.name + "\n" + event.method))
        Log::Warning(keep->sourcePath + ": clip " + jsondata::Quoted(clip.name) + ": nothing on " +
                     jsondata::Quoted(objectName) + " handles the event " +
                     jsondata::Quoted(event.method));
    // Must come first: the two checks below read members.
    if (!self) return false;
    if (!isActiveAndEnabled() || gameObject()->isBeingDestroyed()) return false;
    // A handler that played a state or set another controller has moved the play head itself, and
    // the clip Advance is walking is no longer the current one.
    if (entries_ != entries || controller != bound_) return false;
    return true;
}

}  // namespace ww
