#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context (through
// epoxy) and a Dear ImGui context bound to both. One object owns all three and
// tears them down in the reverse order it made them.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/window/sdl_input.h"

struct SDL_Window;
union SDL_Event;

namespace ww {

class Engine;

class WindowBackend {
public:
    // Opens a resizable "Wallwatch" window; null with the reason in `error`
    // when there is no display or no usable OpenGL 3.3. It opens where it
    // was when it last closed, as kept in `placementFile` (window_placement.h;
    // none: not kept), else at width x height centred, fitted to the display's
    // usable area either way, and never smaller than 800 x 600 (or the
    // display). Closing it writes its placement back.
    static std::unique_ptr<WindowBackend> Open(std::string& error, int width = 1280,
                                               int height = 720,
                                               const std::string& placementFile = {});
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // Hands the queued events to ImGui, the player's input to input() and
    // the application ones to the engine (close -> Quit, focus ->
    // SetApplicationFocus, minimise -> SetApplicationPause).
    // Losing the focus counts as an application pause too, as a phone's
    // app going to the background does. The close button quits unless the
    // close handler says the game answers it (it then reads
    // Input::closeRequested and asks first).
    void PollEvents(Engine& engine);
    void SetCloseHandler(std::function<bool()> gameTakesClose) {
        gameTakesClose_ = std::move(gameTakesClose);
    }
    // Starts an ImGui frame; call before any drawing of the frame.
    void BeginFrame();
    // Renders the ImGui draw lists over the 3D view and presents the frame.
    // Without vsync it then sleeps out the rest of the display's refresh
    // period (60 Hz when unknown), unless pacing is off.
    void EndFrame();
    // Off: frames follow each other as fast as the machine draws (a test
    // stepping fixed frames); no vsync wait, no sleep.
    void SetPaced(bool paced);

    // The window in points (UI and pointer coordinates) and in pixels (GL viewport).
    Vec2 windowSize() const;
    Vec2 drawableSize() const;
    bool minimised() const { return minimised_; }
    // F4 shows the navigation mesh and the trigger volumes over the scene, a
    // developer's view the player does not see unless asked for. It is the
    // window's own: not game input, so it is neither journalled nor replayed.
    bool debugView() const { return debugView_; }
    // F3 shows the frame-time overlay (frame_stats.h); the window's own, like F4.
    bool statsOverlay() const { return statsOverlay_; }
    // Whether the framebuffer is multisampled (4x asked for; none when refused).
    bool multisampled() const { return multisampled_; }
    // The pixels of a frame, rows from the top, 8-bit RGB.
    struct FramePixels {
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
    };
    // The next EndFrame keeps its picture before presenting it.
    void CaptureNextFrame() { captureNext_ = true; }
    // The last captured frame; without one, the frame on display now.
    FramePixels LastFrame() const;
    // The window's input source; GameView attaches it to the input system.
    SdlInput& input() const { return *input_; }

private:
    WindowBackend() = default;
    void HandleWindowEvent(const SDL_Event& event, Engine& engine);
    FramePixels ReadPixels(unsigned buffer) const;  // GL_BACK or GL_FRONT
    // Bakes the fonts again when the window's smaller side changed enough
    // (ui_fonts.h); call outside an ImGui frame.
    void RefreshFonts();
    void SetBackground(bool minimised, bool focused, Engine& engine);
    void PaceFrame();
    void SavePlacement() const;

    bool sdlStarted_ = false;
    bool controllersStarted_ = false;
    std::unique_ptr<SdlInput> input_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool imguiContext_ = false;
    bool imguiSdl_ = false;
    bool imguiGl_ = false;
    bool minimised_ = false;
    bool debugView_ = false;
    bool statsOverlay_ = false;
    bool multisampled_ = false;
    bool captureNext_ = false;
    FramePixels captured_;
    float fontScale_ = 0;  // what the font atlas was baked for; 0 before the first
    bool focused_ = true;
    bool vsync_ = false;
    bool paced_ = true;
    int refreshHz_ = 60;
    std::chrono::steady_clock::time_point nextFrame_{};
    std::string placementFile_;
    std::function<bool()> gameTakesClose_;
};

}  // namespace ww
