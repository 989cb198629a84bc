/*
 * Turns SDL events into a queue of input events that TakeEvents hands over and empties. The
 * constructor queues the screen size, the mouse and a controller if one opens; after that Handle
 * sorts events by type to the mouse, finger, key and controller code. Pointer positions pass
 * through mapping_, so RefreshScreen has to run before the first of them and after a change of
 * window size or display. Fingers, stick values and the open controller are remembered between
 * events to drop repeats and strays. The rumble callback refers to this object, so the destructor
 * withdraws it.
 */
#include "platform/window/sdl_input.h"

#include <algorithm>
#include <cmath>

#include "platform/input/haptics.h"

namespace ww {
namespace {

// The ranges count on Key's letters, digits and function keys being consecutive, as SDL's codes
// are: SDLK_c is SDLK_a + 2 and becomes Key::A + 2. Key::None marks a key the game does not get.
Key KeyOf(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return Key(int(Key::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return Key(int(Key::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return Key(int(Key::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        default:
            return Key::None;
    }
}

// Returns false for a button without a game counterpart and leaves out unset, so out may be read
// only after true.
bool ButtonOf(Uint8 sdl, ControllerButton& out) {
    switch (sdl) {
        case SDL_CONTROLLER_BUTTON_A:
            out = ControllerButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = ControllerButton::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = ControllerButton::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = ControllerButton::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = ControllerButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = ControllerButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = ControllerButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = ControllerButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = ControllerButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = ControllerButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = ControllerButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = ControllerButton::DpadRight;
            return true;
        default:
            return false;
    }
}

// SDL numbers buttons left 1, middle 2, right 3; the game left 0, right 1, middle 2.
int MouseButtonOf(Uint8 sdl) {
    switch (sdl) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Stick values in hundredths: finer changes are noise, and each change is a journal line.
float StickValue(Sint16 raw) {
    // Sint16 reaches -32768, which divides to just under -1, hence the clamp. A raw 16400 gives
    // 0.5005 and rounds to 0.5.
    float v = std::clamp(float(raw) / 32767.f, -1.f, 1.f);
    return std::round(v * 100) / 100;
}

}  // namespace

Vec2 ScreenMapping::ToPixels(Vec2 point) const {
    // The floor of 1 avoids dividing by zero. With 800 x 600 points and 1600 x 1200 pixels the
    // scale is 2, so point (100, 50) becomes pixel (200, 1200 - 100 = 1100).
    Vec2 scale = pixels / glm::max(points, Vec2(1));
    return {point.x * scale.x, pixels.y - point.y * scale.y};
}

Vec2 ScreenMapping::ToPoints(Vec2 pixel) const {
    // Undoes ToPixels: in that same window the scale is 0.5 and pixel (200, 1100) goes back to
    // point (100, 50).
    Vec2 scale = points / glm::max(pixels, Vec2(1));
    return {pixel.x * scale.x, (pixels.y - pixel.y) * scale.y};
}

constexpr Uint32 kRumbleMs = 180;  // a short buzz, felt and gone

SdlInput::SdlInput(SDL_Window* window) : window_(window) {
    RefreshScreen();
    Push(InputEvent::DeviceConnected(InputEvent::Device::Mouse, true));
    // A controller that fails to open leaves controller_ null, so the loop tries the next one.
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
        if (SDL_IsGameController(i)) OpenController(i);
    // The game's vibration is the controller's rumble; without one it does nothing.
    Haptics::SetBackend([this] {
        // Looks at controller_ on each call, so it follows a controller unplugged or plugged in
        // later. The two strengths, out of 0xFFFF, are for the low and the high frequency motor.
        if (controller_) SDL_GameControllerRumble(controller_, 0x6000, 0x9000, kRumbleMs);
    });
}

SdlInput::~SdlInput() {
    Haptics::SetBackend(nullptr);
    CloseController();
}

void SdlInput::RefreshScreen() {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    float dpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || dpi <= 0)
        dpi = Screen::kDefaultDpi;
    ScreenMapping now{{float(std::max(w, 1)), float(std::max(h, 1))},
                      {float(std::max(pw, 1)), float(std::max(ph, 1))}};
    // Compares pixels and density, the values the event carries; a change in points alone updates
    // mapping_ without an event.
    bool changed = now.pixels != mapping_.pixels || dpi != dpi_;
    mapping_ = now;
    dpi_ = dpi;
    if (changed) Push(InputEvent::ScreenSize(int(now.pixels.x), int(now.pixels.y), dpi));
}

void SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            HandleMouse(event);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(event);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // SDL repeats key-down while a key is held; dropping the repeats leaves one press per
            // hold.
            if (event.key.repeat || keyboardCaptured_) break;
            Key key = KeyOf(event.key.keysym.sym);
            if (key == Key::None) break;
            Push(event.type == SDL_KEYDOWN ? InputEvent::KeyPressed(key)
                                           : InputEvent::KeyReleased(key));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            HandleController(event);
            break;
        case SDL_QUIT:
            // The window decides whether the game hears it (WindowBackend::PollEvents);
            // in the menus the program ends before the next frame reads it.
            Push(InputEvent::CloseAsked());
            break;
        case SDL_WINDOWEVENT:
            // Moving to another display can change the density while the window's size stays the
            // same, so both events count.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                RefreshScreen();
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) mousePoint_.reset();
            break;
        default:
            break;
    }
}

void SdlInput::HandleMouse(const SDL_Event& event) {
    // Touches come as finger events; SDL's mouse copies of them would count twice.
    if (event.type == SDL_MOUSEWHEEL) {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
        // With natural scrolling SDL reports the turn reversed and marks it flipped; negating both
        // axes gives one direction on either setting.
        float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        Push(InputEvent::WheelMoved({event.wheel.preciseX * flip, event.wheel.preciseY * flip}));
        return;
    }
    if (event.type == SDL_MOUSEMOTION) {
        if (event.motion.which == SDL_TOUCH_MOUSEID) return;
        Vec2 point{float(event.motion.x), float(event.motion.y)};
        mousePoint_ = point;
        Push(InputEvent::MouseMove(mapping_.ToPixels(point), OverUi(point)));
        return;
    }
    if (event.button.which == SDL_TOUCH_MOUSEID) return;
    int button = MouseButtonOf(event.button.button);
    if (button < 0) return;
    Vec2 point{float(event.button.x), float(event.button.y)};
    mousePoint_ = point;
    Vec2 pixel = mapping_.ToPixels(point);
    bool over = OverUi(point);
    Push(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(button, pixel, over)
                                           : InputEvent::MouseUp(button, pixel, over));
}

void SdlInput::HandleFinger(const SDL_Event& event) {
    // Announced with the first finger event, ahead of the touch itself, rather than at the start.
    if (!touchReported_) {
        touchReported_ = true;
        Push(InputEvent::DeviceConnected(InputEvent::Device::Touch, true));
    }
    const SDL_TouchFingerEvent& f = event.tfinger;
    Vec2 point{f.x * mapping_.points.x, f.y * mapping_.points.y};  // SDL gives 0..1 of the window
    Vec2 pixel = mapping_.ToPixels(point);
    bool over = OverUi(point);
    auto it = fingers_.find(f.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        // A second down for a finger already held would give it another id, so it is ignored.
        if (it != fingers_.end()) return;
        // With ids 0 and 1 down, lifting 0 frees it: the next finger gets 0 while the other stays
        // 1.
        int id = 0;  // the smallest id no finger down holds
        while (std::any_of(fingers_.begin(), fingers_.end(),
                           [id](const auto& finger) { return finger.second == id; }))
            ++id;
        fingers_[f.fingerId] = id;
        Push(InputEvent::TouchBegin(id, pixel, over));
        return;
    }
    // A motion or lift without a known down has no id to report.
    if (it == fingers_.end()) return;
    // Copied out because the erase below invalidates the iterator.
    int id = it->second;
    if (event.type == SDL_FINGERMOTION) {
        Push(InputEvent::TouchMove(id, pixel, over));
    } else {
        fingers_.erase(it);
        Push(InputEvent::TouchEnd(id, pixel, over));
    }
}

void SdlInput::HandleController(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // In an added event, which is a device index, as SDL_GameControllerOpen takes; in the
        // removed, axis and button events it is an instance id, to be compared with controllerId_.
        // While one controller is open, further ones are ignored.
        if (!controller_) OpenController(event.cdevice.which);
        return;
    }
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        if (controller_ && event.cdevice.which == controllerId_) CloseController();
        return;
    }
    if (!controller_) return;
    if (event.type == SDL_CONTROLLERAXISMOTION) {
        if (event.caxis.which != controllerId_) return;
        int index = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX   ? 0
                    : event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY ? 1
                                                                    : -1;
        if (index < 0) return;
        float v = StickValue(event.caxis.value);
        if (index == 1) v = -v;  // SDL's y points down; the game's up
        // Compared after rounding, so raw 16384 followed by 16400, both 0.5, makes one event.
        if (v == axes_[index]) return;
        axes_[index] = v;
        Push(InputEvent::AxisMoved(
            index == 0 ? ControllerAxis::LeftStickX : ControllerAxis::LeftStickY, v));
        return;
    }
    ControllerButton button;
    if (event.cbutton.which != controllerId_ || !ButtonOf(event.cbutton.button, button)) return;
    Push(event.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::ButtonPressed(button)
                                                : InputEvent::ButtonReleased(button));
}

void SdlInput::OpenController(int deviceIndex) {
    controller_ = SDL_GameControllerOpen(deviceIndex);
    if (!controller_) return;
    // Later events carry the instance id; a device index can shift when controllers come or go.
    controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
    // A new controller is taken to start with centred sticks; a value left from the last one could
    // hide its first move.
    axes_[0] = axes_[1] = 0;
    Push(InputEvent::DeviceConnected(InputEvent::Device::Controller, true));
}

void SdlInput::CloseController() {
    if (!controller_) return;
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    controllerId_ = -1;
    Push(InputEvent::DeviceConnected(InputEvent::Device::Controller, false));
}

void SdlInput::TakeEvents(int /*frame*/, std::vector<InputEvent>& out) {
    // Appends in arrival order after whatever out holds. The moved-from events are still in the
    // queue, so it has to be cleared next.
    std::move(queue_.begin(), queue_.end(), std::back_inserter(out));
    queue_.clear();
}

}  // namespace ww
