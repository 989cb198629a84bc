#pragma once
// Input events and the journal of a run: every event the input system
// applied, with the engine frame (Engine::frameIndex()) it was applied in.
// Played back into a fresh engine with the same seed, a journal gives the
// same game.
//
// The file is text, one event per line, after a first line naming the
// format and its version:
//
//   wallwatch-input 1
//   run seed 12345 level 1            (the run's seed and start level; optional)
//   # a comment; blank lines are skipped too
//   12 screen 1280 720 96
//   12 device mouse on
//   30 down mouse 0 640.5 360 ui      (frame, button, x, y, over the UI)
//   31 move mouse 650 362
//   32 up mouse 0 650 362
//   40 down touch 3 100 200           (frame, finger id, x, y)
//   41 move touch 3 110 200
//   42 up touch 3 110 200
//   42 cancel touch 4 10 10
//   50 key down space
//   51 key up a
//   52 wheel 0 -1
//   60 button down start
//   61 axis leftx -0.5
//   70 widget "Menu canvas/Levels/Play"
//   71 widget "Options/Name field" "Ana \"the Bold\""
//   72 frametime 0.0171234            (the real length of a window frame)
//   80 close                          (the window's close button)
//
// Positions are screen pixels with the origin at the bottom-left (input.h).
// A trailing `ui` marks a pointer event as over a user-interface element.
// Strings are in double quotes with \" and \\ escaped. Frames never go
// backwards.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/input/input.h"

namespace ww {

struct InputEvent {
    enum class Kind {
        PointerDown,    // a mouse button pressed or a touch began
        PointerMove,    // the mouse or a touch moved
        PointerUp,      // a mouse button released or a touch ended
        PointerCancel,  // a touch the system took away (touches only)
        KeyDown,
        KeyUp,
        Wheel,  // position holds the notches: x right, y away from the player
        ControllerButtonDown,
        ControllerButtonUp,
        ControllerAxisMoved,
        ScreenChanged,    // width and height in position, dpi in value
        DeviceChanged,    // device connected (value 1) or gone (value 0)
        WidgetActivated,  // the player operated the widget at `path` (see pointer_events.h)
        FrameTime,        // the frame lasted `value` real seconds (window runs; not input)
        CloseRequested,   // the player asked the window to close (its close button)
    };
    enum class Device { Mouse, Touch, Controller };

    int frame = 0;
    Kind kind = Kind::PointerMove;
    int pointerId = Input::kMousePointer;  // pointer events: finger id, or the mouse
    int button = 0;                        // mouse button of a mouse down/up
    Vec2 position{0, 0};
    bool overUI = false;  // pointer events
    Key key = Key::None;
    ControllerButton controllerButton = ControllerButton::A;
    ControllerAxis axis = ControllerAxis::LeftStickX;
    Device device = Device::Mouse;
    float value = 0;
    std::string path;      // WidgetActivated: the widget's object path
    std::string argument;  // WidgetActivated: the chosen option, the typed text, the value

    bool isPointer() const { return kind <= Kind::PointerCancel; }
    bool isMouse() const { return isPointer() && pointerId == Input::kMousePointer; }
    bool operator==(const InputEvent&) const = default;

    // Builders. Mouse pointer events use pointerId kMousePointer.
    static InputEvent MouseDown(int button, Vec2 position, bool overUI = false);
    static InputEvent MouseUp(int button, Vec2 position, bool overUI = false);
    static InputEvent MouseMove(Vec2 position, bool overUI = false);
    static InputEvent TouchBegin(int fingerId, Vec2 position, bool overUI = false);
    static InputEvent TouchMove(int fingerId, Vec2 position, bool overUI = false);
    static InputEvent TouchEnd(int fingerId, Vec2 position, bool overUI = false);
    static InputEvent TouchCancel(int fingerId, Vec2 position, bool overUI = false);
    static InputEvent KeyPressed(Key key);
    static InputEvent KeyReleased(Key key);
    static InputEvent WheelMoved(Vec2 notches);
    static InputEvent ButtonPressed(ControllerButton button);
    static InputEvent ButtonReleased(ControllerButton button);
    static InputEvent AxisMoved(ControllerAxis axis, float value);
    static InputEvent ScreenSize(int width, int height, float dpi);
    static InputEvent DeviceConnected(Device device, bool connected);
    static InputEvent Widget(std::string path, std::string argument = {});
    static InputEvent FrameDuration(float seconds);
    static InputEvent CloseAsked();
};

// A number as journal files write it: the shortest text that reads back as
// the same float.
std::string JournalNumber(float value);

// The names used in journal files ("space", "left", "start", "leftx").
std::string_view KeyName(Key key);
std::string_view ControllerButtonName(ControllerButton button);
std::string_view ControllerAxisName(ControllerAxis axis);

class InputJournal {
public:
    static constexpr const char* kFormatName = "wallwatch-input";
    static constexpr int kFormatVersion = 1;

    std::vector<InputEvent> events;  // in frame order
    // The run the events were recorded in: its random seed and start level
    // (-1 the main menu, 0 the tutorial, N "Level N"), so that a replay
    // plays the same game. Absent in hand-written journals.
    std::optional<std::uint32_t> seed;
    std::optional<int> startLevel;

    // Appends an event; a frame earlier than the last one is moved up to it.
    void Add(InputEvent event);
    // The recorded length of each frame that has one (window runs step by the
    // real clock; replaying those lengths replays the same game headless).
    std::unordered_map<int, float> FrameTimes() const;
    bool empty() const { return events.empty(); }

    // One line per event, the format line first.
    std::string ToText() const;
    static std::string LineOf(const InputEvent& event);

    // Parses journal text; `source` names it in errors. On damaged input
    // returns false and sets `error` to "<source>:<line>: <problem>".
    static bool Parse(const std::string& text, const std::string& source, InputJournal& out,
                      std::string& error);
    // Reads or writes a file; false with the reason in `error` (the file name first).
    static bool Load(const std::string& path, InputJournal& out, std::string& error);
    bool Save(const std::string& path, std::string& error) const;
};

}  // namespace ww
