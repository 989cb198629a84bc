/*
 * Gathers each frame's input events from the attached sources, or from a running replay instead,
 * and passes them through one pipeline: stamp, apply to Input, record, deliver. OnBeginFrame runs
 * that pipeline for a whole batch, while Submit runs it for a single event inside the current
 * frame. Both end in Deliver, which hands world taps and widget activations to PointerEvents. The
 * journal and the recording flag are shared by the recording calls and by both paths.
 */
#include "platform/input/input_system.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/input/pointer_events.h"

namespace ww {

InputSystem& InputSystem::Get() {
    Engine& engine = Engine::current();
    if (auto* system = engine.GetSystem<InputSystem>()) return *system;
    return *engine.AddSystem(std::make_unique<InputSystem>());
}

InputSystem* InputSystem::Find() {
    return Engine::exists() ? Engine::current().GetSystem<InputSystem>() : nullptr;
}

InputSystem::InputSystem() = default;

InputSystem::~InputSystem() {
    // Saving comes first, while the journal and its path are still intact.
    if (recording_) StopRecording();
    // Owned sources go first: their destructors look for this system, which
    // the engine no longer lists by now.
    script_.reset();
    replay_.reset();
    sources_.clear();
}

void InputSystem::AddSource(InputSource* source) {
    // A source listed twice would be asked for events twice a frame, so null and repeated pointers
    // are ignored.
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void InputSystem::RemoveSource(InputSource* source) {
    std::erase(sources_, source);
}

ScriptedInput& InputSystem::Script() {
    if (!script_) {
        script_ = std::make_unique<ScriptedInput>();
        AddSource(script_.get());
    }
    return *script_;
}

void InputSystem::StartRecording(std::string path) {
    // The fresh journal also drops the seed and start level, so SetRecordedRun has to be called
    // after this.
    journal_ = InputJournal{};
    recordPath_ = std::move(path);
    recording_ = true;
}

void InputSystem::RecordFrameTime(float seconds) {
    if (!recording_) return;
    InputEvent e = InputEvent::FrameDuration(seconds);
    // The call comes before the frame starts: at index 41 the duration is stamped 42, like the
    // events that frame will record.
    e.frame = Engine::current().frameIndex() + 1;
    journal_.Add(e);
}

bool InputSystem::StopRecording() {
    if (!recording_) return true;
    // Cleared before saving, so a failed save is not tried again by the destructor; the events
    // stay readable through journal().
    recording_ = false;
    if (recordPath_.empty()) return true;
    std::string error;
    if (!journal_.Save(recordPath_, error)) {
        Log::Error("the input journal was not saved: " + error);
        return false;
    }
    Log::Info("input journal of " + std::to_string(journal_.events.size()) + " events saved to " +
              recordPath_);
    return true;
}

void InputSystem::Replay(const InputJournal& journal) {
    replay_ = std::make_unique<ReplayInput>(journal);
}

bool InputSystem::ReplayFile(const std::string& path) {
    InputJournal journal;
    std::string error;
    // Loading into a local leaves a replay already running untouched when the file cannot be read.
    if (!InputJournal::Load(path, journal, error)) {
        Log::Error("the input journal cannot be replayed: " + error);
        return false;
    }
    Replay(journal);
    return true;
}

bool InputSystem::replaying() const {
    return replay_ != nullptr;
}

void InputSystem::Submit(InputEvent event) {
    event.frame = Engine::exists() ? Engine::current().frameIndex() : 0;
    Input::Apply(event);
    if (recording_) journal_.Add(event);
    Deliver(event);
}

void InputSystem::OnBeginFrame() {
    const int frame = Engine::current().frameIndex();
    // A replay that ran dry in the last frame hands over to the live sources.
    if (replay_ && replay_->empty()) replay_.reset();
    // Must precede every Apply below, or this frame's new edges would be wiped with the old ones.
    Input::BeginFrame();

    frameEvents_.clear();
    if (replay_) {
        replay_->TakeEvents(frame, frameEvents_);
        std::vector<InputEvent> dropped;
        for (std::size_t i = 0; i < sources_.size(); ++i) sources_[i]->TakeEvents(frame, dropped);
    } else {
        for (std::size_t i = 0; i < sources_.size(); ++i)
            sources_[i]->TakeEvents(frame, frameEvents_);
    }
    // The whole batch is applied before anything is delivered, so a handler called for a press
    // already sees a release from the same frame.
    for (InputEvent& e : frameEvents_) {
        e.frame = frame;
        Input::Apply(e);
        if (recording_) journal_.Add(e);
    }
    // Delivery may load scenes or create objects; the events are ours to keep meanwhile.
    std::vector<InputEvent> events = std::move(frameEvents_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    frameEvents_.clear();
    for (const InputEvent& e : events) Deliver(e);
    inputApplied.Raise();
}

void InputSystem::Deliver(const InputEvent& e) {
    if (e.kind == InputEvent::Kind::WidgetActivated) {
        PointerEvents::ActivateWidget(e.path, e.argument);
        return;
    }
    // A press over the UI ends here; widgets are operated by their own WidgetActivated events.
    if (e.kind != InputEvent::Kind::PointerDown || e.overUI) return;
    if (e.isMouse() && e.button != 0) return;  // the left button taps, the others do not
    PointerEvents::TapWorld(e.position);
}

}  // namespace ww
