#pragma once
// The window's input backend: turns SDL events (mouse, finger touches, keys,
// the first game controller, window size and display density) into input
// events for the input system (platform/input), in screen pixels with the
// origin at the bottom-left. SDL reports window points from the top-left;
// on a high-density display a point is several pixels.
#include <SDL.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/input/input_source.h"

namespace ww {

// Window points (top-left origin, y down) to screen pixels (bottom-left
// origin, y up) and back.
struct ScreenMapping {
    Vec2 points{1, 1};  // the window's size in points
    Vec2 pixels{1, 1};  // its drawable size in pixels

    Vec2 ToPixels(Vec2 point) const;
    Vec2 ToPoints(Vec2 pixel) const;
};

class SdlInput : public InputSource {
public:
    // Whether a window point (top-left origin) is over the user interface the
    // window drew last frame.
    using OverUiTest = std::function<bool(Vec2 point)>;

    // Reports the screen, the mouse and any controller already plugged in.
    explicit SdlInput(SDL_Window* window);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void SetOverUiTest(OverUiTest test) { overUi_ = std::move(test); }
    // Keys typed into the window's own text editor are not game input.
    void SetKeyboardCaptured(bool captured) { keyboardCaptured_ = captured; }

    // Converts one SDL event; events that are not input are ignored.
    void Handle(const SDL_Event& event);
    // Reports the screen again when its size or density changed.
    void RefreshScreen();
    const ScreenMapping& mapping() const { return mapping_; }
    // Where the mouse is in the window (top-left origin), from its own
    // events; none before it first moves in or after it left the window.
    // The interface's hover follows this rather than ImGui's idea of the
    // mouse, which without window focus (no window manager) does not move.
    const std::optional<Vec2>& mousePoint() const { return mousePoint_; }

    void TakeEvents(int frame, std::vector<InputEvent>& out) override;

private:
    void HandleMouse(const SDL_Event& event);
    void HandleFinger(const SDL_Event& event);
    void HandleController(const SDL_Event& event);
    bool OverUi(Vec2 point) const { return overUi_ && overUi_(point); }
    void OpenController(int deviceIndex);
    void CloseController();
    void Push(InputEvent event) { queue_.push_back(std::move(event)); }

    SDL_Window* window_;
    ScreenMapping mapping_;
    float dpi_ = 0;
    OverUiTest overUi_;
    bool keyboardCaptured_ = false;
    bool touchReported_ = false;
    SDL_GameController* controller_ = nullptr;
    SDL_JoystickID controllerId_ = -1;
    float axes_[2] = {0, 0};
    std::map<SDL_FingerID, int> fingers_;  // SDL's finger ids to small ones, reused once lifted
    std::vector<InputEvent> queue_;
    std::optional<Vec2> mousePoint_;
};

}  // namespace ww
