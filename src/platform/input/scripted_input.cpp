/*
 * Turns chained calls into input events stamped with engine frames and queues them for the input
 * system to take. Nearly every helper goes through One, which queues an event at the cursor and
 * moves the cursor one frame on; composite gestures are chains of those helpers. The cursor is the
 * only state kept here, and the order of calls decides the timing.
 */
#include "platform/input/scripted_input.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace ww {
namespace {

int FrameAfterCurrent() {
    // Without an engine the script starts at frame 1.
    return Engine::exists() ? Engine::current().frameIndex() + 1 : 1;
}

}  // namespace

// The cursor is read from the engine once and does not follow it afterwards; after running frames,
// AtNextFrame catches it up.
ScriptedInput::ScriptedInput() : cursor_(FrameAfterCurrent()) {}

ScriptedInput& ScriptedInput::At(int frame) {
    // Moving back is allowed, which lets gestures overlap: a key can be queued in the middle of a
    // drag already written.
    cursor_ = frame;
    return *this;
}

ScriptedInput& ScriptedInput::AtNextFrame() {
    return At(FrameAfterCurrent());
}

ScriptedInput& ScriptedInput::Wait(int frames) {
    // Negative counts are treated as zero, so waiting never moves the cursor back.
    cursor_ += std::max(frames, 0);
    return *this;
}

ScriptedInput& ScriptedInput::Add(InputEvent event) {
    // Replaces any frame the event carried; several Add calls in a row therefore share one frame.
    event.frame = cursor_;
    Queue(std::move(event));
    return *this;
}

ScriptedInput& ScriptedInput::One(InputEvent event) {
    Add(std::move(event));
    return Wait();
}

ScriptedInput& ScriptedInput::Press(Vec2 position, Where where, int button) {
    return One(InputEvent::MouseDown(button, position, where == OverUI));
}
ScriptedInput& ScriptedInput::MoveTo(Vec2 position, Where where) {
    return One(InputEvent::MouseMove(position, where == OverUI));
}
ScriptedInput& ScriptedInput::Release(Vec2 position, Where where, int button) {
    return One(InputEvent::MouseUp(button, position, where == OverUI));
}
ScriptedInput& ScriptedInput::Tap(Vec2 position, Where where, int button) {
    // With the cursor at 10, the press is at 10, the release at 11, and the cursor ends at 12.
    return Press(position, where, button).Release(position, where, button);
}

ScriptedInput& ScriptedInput::Drag(Vec2 from, Vec2 to, int frames, Where where) {
    // At least one step, which avoids dividing by zero and still brings the pointer to the end
    // point.
    frames = std::max(frames, 1);
    // Dragging from x 0 to 100 in 4 frames with the cursor at 10 presses at 10, moves to 25, 50,
    // 75 and 100 on frames 11 to 14, and releases at 15.
    Press(from, where);
    for (int i = 1; i <= frames; ++i)
        MoveTo(from + (to - from) * (float(i) / float(frames)), where);
    return Release(to, where);
}

ScriptedInput& ScriptedInput::Wheel(Vec2 notches) {
    return One(InputEvent::WheelMoved(notches));
}

ScriptedInput& ScriptedInput::TouchBegin(int fingerId, Vec2 position, Where where) {
    return One(InputEvent::TouchBegin(fingerId, position, where == OverUI));
}
ScriptedInput& ScriptedInput::TouchMove(int fingerId, Vec2 position, Where where) {
    return One(InputEvent::TouchMove(fingerId, position, where == OverUI));
}
ScriptedInput& ScriptedInput::TouchEnd(int fingerId, Vec2 position, Where where) {
    return One(InputEvent::TouchEnd(fingerId, position, where == OverUI));
}
ScriptedInput& ScriptedInput::TouchCancel(int fingerId, Vec2 position, Where where) {
    return One(InputEvent::TouchCancel(fingerId, position, where == OverUI));
}
ScriptedInput& ScriptedInput::TouchTap(int fingerId, Vec2 position, Where where) {
    // Both events carry the same finger id, which ties the end to its beginning.
    return TouchBegin(fingerId, position, where).TouchEnd(fingerId, position, where);
}

ScriptedInput& ScriptedInput::HoldKey(ww::Key key) {
    // No release is queued with it: HoldKey at 5, Wait(10) and ReleaseKey put the key up at frame
    // 16.
    return One(InputEvent::KeyPressed(key));
}
ScriptedInput& ScriptedInput::ReleaseKey(ww::Key key) {
    return One(InputEvent::KeyReleased(key));
}
ScriptedInput& ScriptedInput::TapKey(ww::Key key) {
    return HoldKey(key).ReleaseKey(key);
}
ScriptedInput& ScriptedInput::HoldButton(ControllerButton button) {
    return One(InputEvent::ButtonPressed(button));
}
ScriptedInput& ScriptedInput::ReleaseButton(ControllerButton button) {
    return One(InputEvent::ButtonReleased(button));
}
ScriptedInput& ScriptedInput::TapButton(ControllerButton button) {
    return HoldButton(button).ReleaseButton(button);
}
ScriptedInput& ScriptedInput::SetAxis(ControllerAxis axis, float value) {
    // A single event; returning the axis to rest takes another call.
    return One(InputEvent::AxisMoved(axis, value));
}

ScriptedInput& ScriptedInput::SetScreen(int width, int height, float dpi) {
    return One(InputEvent::ScreenSize(width, height, dpi));
}
ScriptedInput& ScriptedInput::Connect(InputEvent::Device device, bool connected) {
    return One(InputEvent::DeviceConnected(device, connected));
}
ScriptedInput& ScriptedInput::ActivateWidget(std::string path, std::string argument) {
    // The path is only stored here and looked up on delivery, so the widget may be created after
    // the script is written.
    return One(InputEvent::Widget(std::move(path), std::move(argument)));
}

ScriptedInput& ScriptedInput::CloseWindow() {
    return One(InputEvent::CloseAsked());
}

}  // namespace ww
