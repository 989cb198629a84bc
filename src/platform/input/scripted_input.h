#pragma once
// Input written in code, for tests and bots. Events are queued at a frame
// cursor: each helper puts its first event at the cursor and leaves the
// cursor on the frame after its last one, so that calls in a row play one
// after the other:
//
//   ScriptedInput& script = InputSystem::Get().Script();
//   script.Tap({640, 360});                  // down next frame, up the one after
//   script.TapKey(Key::Space);               // then the key, down and up
//   engine.RunFrames(4);
//
// Frames are engine frames (Engine::frameIndex()); the cursor starts at the
// frame after the current one. Positions are screen pixels, bottom-left
// origin (input.h). Mouse helpers use the left button unless told.
#include <string>

#include "platform/input/input_source.h"

namespace ww {

class ScriptedInput : public QueuedInput {
public:
    // Whether a pointer event lands on a user-interface element.
    enum Where { OverWorld, OverUI };

    ScriptedInput();

    int cursor() const { return cursor_; }
    ScriptedInput& At(int frame);         // moves the cursor to an engine frame
    ScriptedInput& AtNextFrame();         // to the frame after the current one
    ScriptedInput& Wait(int frames = 1);  // moves the cursor on

    // Queues a raw event at the cursor (the cursor stays).
    ScriptedInput& Add(InputEvent event);

    // ---- mouse
    ScriptedInput& Press(Vec2 position, Where where = OverWorld, int button = 0);
    ScriptedInput& MoveTo(Vec2 position, Where where = OverWorld);
    ScriptedInput& Release(Vec2 position, Where where = OverWorld, int button = 0);
    // Press, then release in the next frame at the same place.
    ScriptedInput& Tap(Vec2 position, Where where = OverWorld, int button = 0);
    // Press at `from`, move there in `frames` even steps (one per frame), release at `to`.
    ScriptedInput& Drag(Vec2 from, Vec2 to, int frames, Where where = OverWorld);
    ScriptedInput& Wheel(Vec2 notches);

    // ---- touches
    ScriptedInput& TouchBegin(int fingerId, Vec2 position, Where where = OverWorld);
    ScriptedInput& TouchMove(int fingerId, Vec2 position, Where where = OverWorld);
    ScriptedInput& TouchEnd(int fingerId, Vec2 position, Where where = OverWorld);
    ScriptedInput& TouchCancel(int fingerId, Vec2 position, Where where = OverWorld);
    ScriptedInput& TouchTap(int fingerId, Vec2 position, Where where = OverWorld);

    // ---- keys and controller
    ScriptedInput& HoldKey(ww::Key key);     // key down
    ScriptedInput& ReleaseKey(ww::Key key);  // key up
    ScriptedInput& TapKey(ww::Key key);      // down, then up in the next frame
    ScriptedInput& HoldButton(ControllerButton button);
    ScriptedInput& ReleaseButton(ControllerButton button);
    ScriptedInput& TapButton(ControllerButton button);
    ScriptedInput& SetAxis(ControllerAxis axis, float value);

    // ---- screen, devices, widgets
    ScriptedInput& SetScreen(int width, int height, float dpi = Screen::kDefaultDpi);
    ScriptedInput& Connect(InputEvent::Device device, bool connected = true);
    // Operates the widget at an object path, as a player's tap would (pointer_events.h).
    ScriptedInput& ActivateWidget(std::string path, std::string argument = {});
    // The window's close button (Input::closeRequested for one frame).
    ScriptedInput& CloseWindow();

private:
    ScriptedInput& One(InputEvent event);  // at the cursor, then the cursor moves on
    int cursor_ = 1;
};

}  // namespace ww
