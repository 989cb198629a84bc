#pragma once
// The player's input as game code reads it, once per frame: touches, the
// mouse, keys, a game controller and the screen.
//
// Frames. The input system (input_system.h) applies every event of a frame
// at the very beginning of that engine frame, before any Start or Update, so
// every component sees the same state for the whole frame:
// - held states (GetKey, GetMouseButton, a touch's position) last until the
//   release arrives;
// - edge states (GetKeyDown/Up, GetMouseButtonDown/Up, a touch's Began and
//   Ended/Canceled phases, mouseScrollDelta, deltaPosition) last exactly the
//   frame their event arrived in and are cleared when the next one begins;
// - a press and a release in the same frame both show: GetMouseButtonDown and
//   GetMouseButtonUp are true and GetMouseButton is false. A touch that begins
//   and ends in one frame reports Began in that frame and Ended in the next,
//   so that no phase is lost.
//
// Screen coordinates are pixels with the origin at the bottom-left corner of
// the screen and y pointing up (one centimetre up the screen is
// +Screen::dpi / 2.54 on y). Backends convert from their own conventions.
//
// Nothing here is written by game code: backends hand events to the input
// system, which is the only writer. The state is reset when an engine is
// created.
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace ww {

struct InputEvent;

// Keys the game knows about; others are not reported.
// clang-format off
enum class Key {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    Escape, Space, Return, Backspace, Tab,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift,
    Count  // not a key: the number of them
};

// Buttons of a game controller, named after the usual layout (A at the bottom).
enum class ControllerButton {
    A, B, X, Y,
    Start, Back,
    LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count  // not a button: the number of them
};
// clang-format on

// Axes of a game controller, each in -1..1; up and right are positive.
enum class ControllerAxis { LeftStickX, LeftStickY, Count };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;          // stable while the finger stays down
    Vec2 position{0, 0};       // screen pixels, bottom-left origin
    Vec2 deltaPosition{0, 0};  // how far it moved this frame, in pixels
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // The pointer id of the mouse in IsPointerOverUI and in pointer events.
    static constexpr int kMousePointer = -1;

    // ---- touches
    static inline bool touchSupported = false;  // a touch screen was reported or touched
    static inline int touchCount = 0;           // touches of this frame, ended ones included
    // The index-th touch of this frame (0 <= index < touchCount), in the order
    // the fingers went down. Out of range gives a default Touch and logs an error.
    static Touch GetTouch(int index);

    // ---- mouse (buttons: 0 left, 1 right, 2 middle)
    static inline bool mousePresent = false;  // a mouse was reported or used
    static inline Vec2 mousePosition{0, 0};   // screen pixels, bottom-left origin
    // Wheel notches of this frame: +x right, +y away from the player.
    static inline Vec2 mouseScrollDelta{0, 0};
    static bool GetMouseButton(int button);      // held now
    static bool GetMouseButtonDown(int button);  // pressed this frame
    static bool GetMouseButtonUp(int button);    // released this frame

    // ---- keys
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);

    // ---- game controller (the first one connected)
    static inline bool controllerConnected = false;
    static bool GetControllerButton(ControllerButton button);
    static bool GetControllerButtonDown(ControllerButton button);
    static bool GetControllerButtonUp(ControllerButton button);
    static float GetControllerAxis(ControllerAxis axis);  // -1..1, up and right positive

    // "Horizontal" (A/D, left/right arrows, d-pad left/right, left stick x) or
    // "Vertical" (S/W, down/up arrows, d-pad down/up, left stick y): -1, 0 or
    // 1 from keys and d-pad, else the stick's value once it leaves the dead
    // zone (kStickDeadZone), else 0. An unknown name logs an error and gives 0.
    static constexpr float kStickDeadZone = 0.2f;
    static float GetAxisRaw(std::string_view axisName);

    // Whether the pointer (a touch's finger id, or kMousePointer) is over a
    // user-interface element, as the backend said with its last event. False
    // for a pointer that has no event yet or whose touch has ended and gone.
    static bool IsPointerOverUI(int pointerId = kMousePointer);

    // ---- the window
    // The player asked to close the window this frame (its close button). The
    // window quits by itself unless the game said it answers the request (a
    // battle asks first); see WindowBackend::SetCloseHandler.
    static inline bool closeRequested = false;

    // ---- the primary pointer: the first touch while a finger is down, else
    // the mouse's left button. What taps and drags on the battlefield follow.
    static Vec2 PrimaryPointerPosition();
    static bool PrimaryPointerPressed();  // went down this frame
    // Held now, or pressed this frame (a press released in the same frame counts).
    static bool PrimaryPointerHeld();
    static bool PrimaryPointerOverUI();

    // ---- used by the input system
    static void ResetState();  // back to no devices, nothing held, the default screen
    static void BeginFrame();  // clears the previous frame's edge states
    // Applies one event to the state. Events that are not device input
    // (widget activations) leave it unchanged.
    static void Apply(const InputEvent& event);
};

// The screen the game is shown on.
class Screen {
public:
    static constexpr int kDefaultWidth = 1280;  // until a backend reports the real size
    static constexpr int kDefaultHeight = 720;
    static constexpr float kDefaultDpi = 96;  // when the display's density is unknown

    static inline int width = kDefaultWidth;    // pixels
    static inline int height = kDefaultHeight;  // pixels
    static inline float dpi = kDefaultDpi;      // dots per inch
};

}  // namespace ww
