#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context (through
// epoxy) and a Dear ImGui context bound to both. One object owns all three and
// tears them down in the reverse order it made them.
#include <memory>
#include <string>

#include "platform/engine/math.h"
#include "platform/window/sdl_input.h"

struct SDL_Window;
union SDL_Event;

namespace ww {

class Engine;

class WindowBackend {
public:
    // Opens a resizable "Wallwatch" window; null with the reason in `error`
    // when there is no display or no usable OpenGL 3.3.
    static std::unique_ptr<WindowBackend> Open(std::string& error, int width = 1280,
                                               int height = 720);
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // Hands the queued events to ImGui, the player's input to input() and
    // the application ones to the engine (close -> Quit, focus ->
    // SetApplicationFocus, minimise -> SetApplicationPause).
    void PollEvents(Engine& engine);
    // Starts an ImGui frame; call before any drawing of the frame.
    void BeginFrame();
    // Renders the ImGui draw lists over the 3D view and presents the frame.
    void EndFrame();

    // The window in points (UI and pointer coordinates) and in pixels (GL viewport).
    Vec2 windowSize() const;
    Vec2 drawableSize() const;
    bool minimised() const { return minimised_; }
    // F4 shows the navigation mesh and the trigger volumes over the scene, a
    // developer's view the player does not see unless asked for. It is the
    // window's own: not game input, so it is neither journalled nor replayed.
    bool debugView() const { return debugView_; }
    // The window's input source; GameView attaches it to the input system.
    SdlInput& input() const { return *input_; }

private:
    WindowBackend() = default;
    void HandleWindowEvent(const SDL_Event& event, Engine& engine);
    void LoadFont();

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
};

}  // namespace ww
