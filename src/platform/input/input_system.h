#pragma once
// The input system: at the very beginning of every engine frame
// (EngineSystem::OnBeginFrame, before any Start or Update) it
//   1. clears the previous frame's edge states (Input::BeginFrame),
//   2. takes the frame's events from its sources, in the order the sources
//      were attached, and applies them to Input and Screen,
//   3. delivers them, in the order they came: a left mouse press or a touch
//      beginning that is not over the UI calls OnPointerDown on the object
//      the main camera's ray hits (pointer_events.h); a widget activation
//      operates its widget;
//   4. raises `inputApplied` (the window's widget handling runs there).
// Every applied event is stamped with the frame and, while recording, kept
// in the journal.
//
// Installed on demand with Get(); it lives as long as the engine.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/input/input_journal.h"
#include "platform/input/input_source.h"
#include "platform/input/scripted_input.h"

namespace ww {

class InputSystem : public EngineSystem {
public:
    // The current engine's input system, installed on first use.
    static InputSystem& Get();
    // The current engine's input system, or null when none was installed.
    static InputSystem* Find();

    InputSystem();
    ~InputSystem() override;  // saves a recording still going (see StopRecording)

    // ---- sources
    // Attaches a source the caller owns (it detaches itself when destroyed).
    void AddSource(InputSource* source);
    void RemoveSource(InputSource* source);
    // A scripted source owned by the system, made on first use.
    ScriptedInput& Script();

    // ---- recording
    // Starts keeping every applied event; with a path the journal is written
    // there by StopRecording (or when the engine goes). Restarting clears it.
    void StartRecording(std::string path = {});
    // Stops and, when a path was given, saves; false (logged once) when the
    // file could not be written.
    bool StopRecording();
    bool recording() const { return recording_; }
    // Keeps the real length of the frame about to run, while recording, so a
    // replay can step the same frames (the window steps by the real clock).
    void RecordFrameTime(float seconds);
    // Names the run being recorded (its seed and start level) in the journal.
    void SetRecordedRun(std::uint32_t seed, int startLevel) {
        journal_.seed = seed;
        journal_.startLevel = startLevel;
    }
    const InputJournal& journal() const { return journal_; }

    // ---- replay
    // Plays a journal back. While it has events left, the other sources are
    // still drained every frame but their events are dropped, so that live
    // input cannot disturb the replay; afterwards they are heard again.
    // replaying() is true from here to the end of the frame of the last event.
    // The journal's frame times (RecordFrameTime) are not applied here: the
    // caller steps the engine, so it steps each frame by its recorded length
    // (InputJournal::FrameTimes).
    void Replay(const InputJournal& journal);
    // Loads a journal file and replays it; false (logged) when it cannot be read.
    bool ReplayFile(const std::string& path);
    bool replaying() const;

    // Applies one event now, inside the current frame, as if a source had
    // handed it over (stamped, recorded, delivered). The window uses it for
    // the widget activations it decides on during `inputApplied`.
    void Submit(InputEvent event);

    // Raised each frame once the frame's events are applied to Input and delivered.
    Event<> inputApplied;

    void OnBeginFrame() override;

private:
    void Deliver(const InputEvent& event);

    std::vector<InputSource*> sources_;
    std::unique_ptr<ScriptedInput> script_;
    std::unique_ptr<ReplayInput> replay_;
    InputJournal journal_;
    std::string recordPath_;
    bool recording_ = false;
    std::vector<InputEvent> frameEvents_;
};

}  // namespace ww
