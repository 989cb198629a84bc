/*
 * Turns input events into state that game code can poll: held buttons, their edges, and a list of
 * live touches, all kept in one function-local static. BeginFrame() has to run before the Apply()
 * calls of its frame, because it wipes the old edges and drops finished touches; the queries then
 * read what Apply() left. Values offered as plain fields, such as touchCount and Screen::width,
 * are written next to that private state, so a change to one side may need a change to the other.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/engine/log.h"
#include "platform/input/input_journal.h"

namespace ww {
namespace {

constexpr int kMouseButtons = 3;

// A set of held buttons and the edges of the current frame.
template <std::size_t N>
struct Buttons {
    // An edge is set only when held really changes, so a tap between two ClearEdges() calls leaves
    // held 0 and both edges 1.
    std::bitset<N> held, down, up;

    // The check against N also stops a negative button, since -1 cast to size_t becomes a huge
    // number.
    void Press(std::size_t i) {
        if (i >= N || held[i]) return;  // auto-repeat and doubled presses are one press
        held[i] = true;
        down[i] = true;
    }
    // A release without a known press, such as of a key that was already down at a reset, makes no
    // up edge.
    void Release(std::size_t i) {
        if (i >= N || !held[i]) return;
        held[i] = false;
        up[i] = true;
    }
    void ClearEdges() {
        down.reset();
        up.reset();
    }
};

// A touch as game code sees it, plus an end that must not show yet. The pending fields mean
// something only while endPending is true; BeginFrame() moves them into the touch.
struct TrackedTouch {
    Touch touch;
    bool overUI = false;
    // An end that arrived in the frame the touch began, shown next frame.
    bool endPending = false;
    TouchPhase pendingPhase = TouchPhase::Ended;
    Vec2 pendingPosition{0, 0};
};

struct State {
    Buttons<std::size_t(Key::Count)> keys;
    Buttons<kMouseButtons> mouse;
    Buttons<std::size_t(ControllerButton::Count)> controller;
    std::array<float, std::size_t(ControllerAxis::Count)> axes{};
    std::vector<TrackedTouch> touches;
    bool mouseOverUI = false;
    bool mouseSeen = false;  // any mouse event yet, so IsPointerOverUI(-1) can answer
    // Keeps a call repeated every frame from logging the same error each time. The transparent
    // comparator lets contains() take a string_view without building a string.
    std::set<std::string, std::less<>> unknownAxesLogged;
};

State& state() {
    static State s;
    return s;
}

// The result points into the vector, so it is stale after a touch is added or erased. Null means
// that the finger is not tracked.
TrackedTouch* FindTouch(int fingerId) {
    for (TrackedTouch& t : state().touches)
        if (t.touch.fingerId == fingerId) return &t;
    return nullptr;
}

// Has to follow every change in the number of touches: the primary pointer calls rely on
// touchCount to know whether GetTouch(0) exists.
void PublishTouchCount() {
    Input::touchCount = int(state().touches.size());
}

// Keeps at most one entry per finger id. A begin appends, later events edit the entry in place,
// and a finished touch stays in the list until the next BeginFrame().
void ApplyTouch(const InputEvent& e) {
    State& s = state();
    Input::touchSupported = true;  // an event from it is report enough
    TrackedTouch* t = FindTouch(e.pointerId);
    switch (e.kind) {
        case InputEvent::Kind::PointerDown:
            if (t && t->touch.phase != TouchPhase::Ended && t->touch.phase != TouchPhase::Canceled)
                Log::Warning("input: touch " + std::to_string(e.pointerId) +
                             " began again while down; it starts over");
            // The restarted finger goes to the back, which keeps the list in the order the fingers
            // went down. The erase leaves t dangling, so nothing after it may use t.
            if (t)
                std::erase_if(s.touches, [&](auto& x) { return x.touch.fingerId == e.pointerId; });
            s.touches.push_back(
                {Touch{e.pointerId, e.position, {0, 0}, TouchPhase::Began}, e.overUI});
            break;
        case InputEvent::Kind::PointerMove:
            // Once an end is pending the finger has already lifted, so a late move is dropped, as
            // is a move of an unknown finger.
            if (!t || t->endPending) return;
            // Moves within a frame add up: x going from 10 to 14 and then to 11 gives +4 and -3, a
            // delta of 1.
            t->touch.deltaPosition += e.position - t->touch.position;
            t->touch.position = e.position;
            t->overUI = e.overUI;
            // A touch that moves in its first frame still shows Began, though its position and
            // delta follow the move.
            if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
            break;
        case InputEvent::Kind::PointerUp:
        case InputEvent::Kind::PointerCancel: {
            if (!t || t->endPending) return;
            TouchPhase end =
                e.kind == InputEvent::Kind::PointerUp ? TouchPhase::Ended : TouchPhase::Canceled;
            t->overUI = e.overUI;
            // Writing the end phase now would replace Began before game code had seen it, so the
            // end is parked for BeginFrame().
            if (t->touch.phase == TouchPhase::Began) {
                t->endPending = true;
                t->pendingPhase = end;
                t->pendingPosition = e.position;
            } else {
                t->touch.deltaPosition += e.position - t->touch.position;
                t->touch.position = e.position;
                t->touch.phase = end;
            }
            break;
        }
        default:
            break;
    }
    PublishTouchCount();
}

void ApplyMouse(const InputEvent& e) {
    State& s = state();
    Input::mousePresent = true;  // an event from it is report enough
    Input::mousePosition = e.position;
    s.mouseOverUI = e.overUI;
    s.mouseSeen = true;
    // Moves pass through here too, but the kind checks keep their button number from pressing
    // anything.
    if (e.kind == InputEvent::Kind::PointerDown) s.mouse.Press(std::size_t(e.button));
    if (e.kind == InputEvent::Kind::PointerUp) s.mouse.Release(std::size_t(e.button));
}

// Sources of one side are combined before they count, so A with the left arrow is still -1, while
// A with D gives 0.
float KeysAxis(Key negative, Key positive, Key negative2, Key positive2, ControllerButton padNeg,
               ControllerButton padPos) {
    float v = 0;
    if (Input::GetKey(negative) || Input::GetKey(negative2) || Input::GetControllerButton(padNeg))
        v -= 1;
    if (Input::GetKey(positive) || Input::GetKey(positive2) || Input::GetControllerButton(padPos))
        v += 1;
    return v;
}

}  // namespace

Touch Input::GetTouch(int index) {
    const auto& touches = state().touches;
    if (index < 0 || index >= int(touches.size())) {
        Log::Error("Index out of bounds: touch " + std::to_string(index) + " of " +
                   std::to_string(touches.size()));
        return {};
    }
    return touches[std::size_t(index)].touch;
}

// The range test must come first, because bitset's operator[] does not check its index.
bool Input::GetMouseButton(int button) {
    return button >= 0 && button < kMouseButtons && state().mouse.held[std::size_t(button)];
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < kMouseButtons && state().mouse.down[std::size_t(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < kMouseButtons && state().mouse.up[std::size_t(button)];
}

bool Input::GetKey(Key key) {
    return key != Key::None && key < Key::Count && state().keys.held[std::size_t(key)];
}
bool Input::GetKeyDown(Key key) {
    return key != Key::None && key < Key::Count && state().keys.down[std::size_t(key)];
}
bool Input::GetKeyUp(Key key) {
    return key != Key::None && key < Key::Count && state().keys.up[std::size_t(key)];
}

// Value 0 is a real button here, unlike Key::None, so only the upper bound is tested.
bool Input::GetControllerButton(ControllerButton button) {
    return button < ControllerButton::Count && state().controller.held[std::size_t(button)];
}
bool Input::GetControllerButtonDown(ControllerButton button) {
    return button < ControllerButton::Count && state().controller.down[std::size_t(button)];
}
bool Input::GetControllerButtonUp(ControllerButton button) {
    return button < ControllerButton::Count && state().controller.up[std::size_t(button)];
}
// Gives the last reported value without a dead zone; it stays until another axis event or a
// disconnect changes it.
float Input::GetControllerAxis(ControllerAxis axis) {
    return axis < ControllerAxis::Count ? state().axes[std::size_t(axis)] : 0.f;
}

float Input::GetAxisRaw(std::string_view axisName) {
    float keys = 0, stick = 0;
    if (axisName == "Horizontal") {
        keys = KeysAxis(Key::A, Key::D, Key::LeftArrow, Key::RightArrow, ControllerButton::DpadLeft,
                        ControllerButton::DpadRight);
        stick = GetControllerAxis(ControllerAxis::LeftStickX);
    } else if (axisName == "Vertical") {
        keys = KeysAxis(Key::S, Key::W, Key::DownArrow, Key::UpArrow, ControllerButton::DpadDown,
                        ControllerButton::DpadUp);
        stick = GetControllerAxis(ControllerAxis::LeftStickY);
    } else {
        auto& logged = state().unknownAxesLogged;
        if (!logged.contains(axisName)) {
            logged.emplace(axisName);
            Log::Error("Input Axis " + std::string(axisName) + " is not setup.");
        }
        return 0;
    }
    // Keys win over the stick, but opposite keys sum to 0 and let it decide. The stick is not
    // rescaled: 0.15 gives 0, while -0.6 gives -0.6.
    if (keys != 0) return keys;
    return std::fabs(stick) >= kStickDeadZone ? stick : 0.f;
}

// A touch still counts in the frame that shows its end, so the place where the finger lifted is
// read from the touch and not from the mouse.
Vec2 Input::PrimaryPointerPosition() {
    return touchCount > 0 ? GetTouch(0).position : mousePosition;
}

bool Input::PrimaryPointerPressed() {
    // Only the first touch is asked: a second finger going down is no press, and the mouse is
    // ignored while touches exist.
    return touchCount > 0 ? GetTouch(0).phase == TouchPhase::Began : GetMouseButtonDown(0);
}

bool Input::PrimaryPointerHeld() {
    return touchCount > 0 || GetMouseButton(0) || GetMouseButtonDown(0);
}

bool Input::PrimaryPointerOverUI() {
    return IsPointerOverUI(touchCount > 0 ? GetTouch(0).fingerId : kMousePointer);
}

bool Input::IsPointerOverUI(int pointerId) {
    if (pointerId == kMousePointer) return state().mouseSeen && state().mouseOverUI;
    const TrackedTouch* t = FindTouch(pointerId);
    return t && t->overUI;
}

void Input::ResetState() {
    State& s = state();
    s = State{};
    // The assignment above covers the private state alone; the public statics must be reset one by
    // one, so a new one needs its own line here.
    touchSupported = false;
    touchCount = 0;
    mousePresent = false;
    mousePosition = {0, 0};
    mouseScrollDelta = {0, 0};
    controllerConnected = false;
    closeRequested = false;
    Screen::width = Screen::kDefaultWidth;
    Screen::height = Screen::kDefaultHeight;
    Screen::dpi = Screen::kDefaultDpi;
}

void Input::BeginFrame() {
    State& s = state();
    s.keys.ClearEdges();
    s.mouse.ClearEdges();
    s.controller.ClearEdges();
    mouseScrollDelta = {0, 0};
    closeRequested = false;
    // Finished touches go before pending ends are applied below. In the other order a parked end
    // would be erased in the same call that made it visible.
    std::erase_if(s.touches, [](const TrackedTouch& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (TrackedTouch& t : s.touches) {
        t.touch.deltaPosition = {0, 0};
        if (t.endPending) {
            t.endPending = false;
            // A touch that begins at x 100 and lifts at x 130 in one frame shows 100 with Began,
            // then 130 with a delta of 30 and its end phase.
            t.touch.deltaPosition = t.pendingPosition - t.touch.position;
            t.touch.position = t.pendingPosition;
            t.touch.phase = t.pendingPhase;
        } else {
            // Still until a move in this frame says otherwise.
            t.touch.phase = TouchPhase::Stationary;
        }
    }
    PublishTouchCount();
}

void Input::Apply(const InputEvent& e) {
    State& s = state();
    using Kind = InputEvent::Kind;
    if (e.isPointer()) {
        if (e.isMouse()) {
            // A cancel leaves the mouse state as it is, with held buttons waiting for their own
            // release.
            if (e.kind != Kind::PointerCancel) ApplyMouse(e);
        } else {
            ApplyTouch(e);
        }
        return;
    }
    switch (e.kind) {
        case Kind::KeyDown:
            if (e.key != Key::None) s.keys.Press(std::size_t(e.key));
            break;
        case Kind::KeyUp:
            if (e.key != Key::None) s.keys.Release(std::size_t(e.key));
            break;
        case Kind::Wheel:
            // For the wheel, position carries notches rather than pixels, and several events in a
            // frame add up.
            mouseScrollDelta += e.position;
            break;
        case Kind::ControllerButtonDown:
            s.controller.Press(std::size_t(e.controllerButton));
            break;
        case Kind::ControllerButtonUp:
            s.controller.Release(std::size_t(e.controllerButton));
            break;
        case Kind::ControllerAxisMoved:
            if (e.axis < ControllerAxis::Count)
                s.axes[std::size_t(e.axis)] = std::clamp(e.value, -1.f, 1.f);
            break;
        case Kind::CloseRequested:
            closeRequested = true;
            break;
        case Kind::ScreenChanged:
            // The size never drops below 1: a reported 0.4 rounds to 0 and is raised to 1. The
            // value field carries the dpi here.
            Screen::width = std::max(1, int(std::lround(e.position.x)));
            Screen::height = std::max(1, int(std::lround(e.position.y)));
            Screen::dpi = e.value > 0 ? e.value : Screen::kDefaultDpi;
            break;
        case Kind::DeviceChanged: {
            bool on = e.value != 0;
            if (e.device == InputEvent::Device::Mouse) mousePresent = on;
            if (e.device == InputEvent::Device::Touch) touchSupported = on;
            if (e.device == InputEvent::Device::Controller) {
                controllerConnected = on;
                // Going through Release() instead of clearing the bits gives every held button an
                // up edge in this frame.
                if (!on) {
                    // A controller pulled out lets go of everything it held.
                    for (std::size_t i = 0; i < s.controller.held.size(); ++i)
                        s.controller.Release(i);
                    s.axes.fill(0);
                }
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace ww
