#include "platform/window/window_backend.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <filesystem>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace ww {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kInterfaceFontPixels = 18;  // ImGui's own controls (drop-down lists, editing)
constexpr float kWidgetFontPixels = 48;     // the game's texts, scaled down as they need

std::string SdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

// SDL falls back to drivers that show nothing ("offscreen", "dummy") when
// there is no display; a window there is one nobody sees, unless asked for.
bool ShowsNothing(const char* driver) {
    if (!driver) return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked && SDL_strcasecmp(asked, driver) == 0) return false;
    return SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0;
}

bool NoDisplayNamed() {
    return !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") &&
           !SDL_getenv("SDL_VIDEODRIVER");
}

}  // namespace

std::unique_ptr<WindowBackend> WindowBackend::Open(std::string& error, int width, int height) {
    if (NoDisplayNamed()) {
        error = "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    std::unique_ptr<WindowBackend> w(new WindowBackend());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SdlError("cannot start the video system");
        return nullptr;
    }
    w->sdlStarted_ = true;
    if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
        error = std::string("there is no display to open a window on (only the ") +
                SDL_GetCurrentVideoDriver() + " video driver started)";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    w->window_ =
        SDL_CreateWindow("Wallwatch", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = SdlError("cannot open the window");
        return nullptr;
    }
    w->glContext_ = SDL_GL_CreateContext(w->window_);
    if (!w->glContext_) {
        error = SdlError("cannot create an OpenGL 3.3 core context");
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->glContext_);
    // Controllers are a bonus: a machine without them still gets its window.
    w->controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    w->input_ = std::make_unique<SdlInput>(w->window_);
    SDL_GL_SetSwapInterval(1);  // vsync where the driver offers it; the loop caps its step anyway

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    w->imguiContext_ = true;
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the player's files
    ImGui::StyleColorsDark();
    w->LoadFont();
    w->imguiSdl_ = ImGui_ImplSDL2_InitForOpenGL(w->window_, w->glContext_);
    w->imguiGl_ = w->imguiSdl_ && ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!w->imguiGl_) {
        error = "cannot start the interface renderer on this OpenGL context";
        return nullptr;
    }
    Log::Info(std::string("window open on the ") + SDL_GetCurrentVideoDriver() +
              " video driver, OpenGL " + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return w;
}

void WindowBackend::LoadFont() {
    ImGuiIO& io = ImGui::GetIO();
    if (!std::filesystem::exists(kFontPath)) {
        Log::Warning(std::string("font ") + kFontPath + " is missing; using the built-in font");
        io.Fonts->AddFontDefault();
        return;
    }
    io.Fonts->AddFontFromFileTTF(kFontPath, kInterfaceFontPixels);
    io.Fonts->AddFontFromFileTTF(kFontPath, kWidgetFontPixels);
}

WindowBackend::~WindowBackend() {
    input_.reset();  // closes its controller while SDL runs
    if (imguiGl_) ImGui_ImplOpenGL3_Shutdown();
    if (imguiSdl_) ImGui_ImplSDL2_Shutdown();
    if (imguiContext_) ImGui::DestroyContext();
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    if (window_) SDL_DestroyWindow(window_);
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (sdlStarted_) SDL_Quit();
}

void WindowBackend::PollEvents(Engine& engine) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        input_->Handle(event);
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F4 && !event.key.repeat) {
            debugView_ = !debugView_;
        } else if (event.type == SDL_QUIT) {
            if (!engine.quitRequested()) engine.Quit();
        } else if (event.type == SDL_WINDOWEVENT &&
                   event.window.windowID == SDL_GetWindowID(window_)) {
            HandleWindowEvent(event, engine);
        }
    }
}

void WindowBackend::HandleWindowEvent(const SDL_Event& event, Engine& engine) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            engine.SetApplicationFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            engine.SetApplicationFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!minimised_) engine.SetApplicationPause(true);
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            if (minimised_) engine.SetApplicationPause(false);
            minimised_ = false;
            break;
        default:
            break;
    }
}

void WindowBackend::BeginFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void WindowBackend::EndFrame() {
    ImGui::Render();
    Vec2 pixels = drawableSize();
    glViewport(0, 0, int(pixels.x), int(pixels.y));
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(window_);
}

Vec2 WindowBackend::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

Vec2 WindowBackend::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {float(w), float(h)};
}

}  // namespace ww
