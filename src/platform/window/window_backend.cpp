/*
 * Brings up SDL, an OpenGL window and ImGui in steps, noting in flags and pointers what has
 * started so that a failed Open unwinds through the same destructor as a normal close. In a frame,
 * PollEvents feeds ImGui, the input source and the engine, BeginFrame opens the ImGui frame, and
 * EndFrame draws it, reads it back if asked, presents it and waits. Focus and minimising are
 * merged into one pause signal, while paced_, vsync_ and refreshHz_ together decide whether a
 * frame sleeps. The GL calls rely on the context Open makes current, so they belong on the thread
 * that called it.
 */
#include "platform/window/window_backend.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/quality.h"
#include "platform/services/window_placement.h"
#include "platform/window/ui_fonts.h"

namespace ww {
namespace {

// A software renderer is the lowest tier; an integrated chip the middle one.
GraphicsTier TierOf(const char* renderer) {
    // A null renderer string becomes an empty name, which matches nothing and so ends up as High.
    const std::string name = renderer ? renderer : "";
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (name.find(software) != std::string::npos) return GraphicsTier::Low;
    return name.find("Intel") != std::string::npos ? GraphicsTier::Middle : GraphicsTier::High;
}

// Call it straight after the failing SDL call, since a later one may replace the message SDL
// holds.
std::string SdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

// SDL falls back to drivers that show nothing ("offscreen", "dummy") when
// there is no display; a window there is one nobody sees, unless asked for.
bool ShowsNothing(const char* driver) {
    if (!driver) return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // The whole value is compared, ignoring case: with SDL_VIDEODRIVER=Offscreen the "offscreen"
    // driver was asked for, and the window opens there.
    if (asked && SDL_strcasecmp(asked, driver) == 0) return false;
    return SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0;
}

// The first display's area without panels and docks, where the window opens.
WindowRect UsableArea() {
    // The full display bounds stand in when the usable area is not available; 1280 x 720 at the
    // origin remains if neither query fills the rectangle.
    SDL_Rect r{0, 0, 1280, 720};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) SDL_GetDisplayBounds(0, &r);
    return {r.x, r.y, r.w, r.h};
}

constexpr int kUnknownRefreshHz = 60;

int RefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window);
    // PaceFrame divides by this rate, so it must stay positive; SDL reports 0 when a mode's rate
    // is unspecified.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
        return kUnknownRefreshHz;
    return mode.refresh_rate;
}

bool NoDisplayNamed() {
    // A driver named in SDL_VIDEODRIVER is enough to go on, so a run without a display can still
    // ask for "offscreen".
    return !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") &&
           !SDL_getenv("SDL_VIDEODRIVER");
}

}  // namespace

std::unique_ptr<WindowBackend> WindowBackend::Open(std::string& error, int width, int height,
                                                   const std::string& placementFile) {
    if (NoDisplayNamed()) {
        error = "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    // The constructor is private, hence no make_unique. From here each early return destroys this
    // half-built object, which may shut SDL down, so `error` is filled in before returning.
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
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    w->placementFile_ = placementFile;
    const WindowRect usable = UsableArea();
    const WindowRect place =
        PlaceWindow(placementFile.empty() ? std::nullopt : ReadWindowPlacement(placementFile),
                    usable, {0, 0, width, height});
    // Smooth edges with 4x multisampling; a display that refuses it still gets a window.
    for (int samples : {4, 0}) {
        // The sample count is part of the window's pixel format, so each attempt needs a new
        // window, not just a new context.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        w->window_ =
            SDL_CreateWindow("Wallwatch", place.x, place.y, place.width, place.height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (w->window_) w->glContext_ = SDL_GL_CreateContext(w->window_);
        if (w->glContext_) break;
        // The pointer is cleared along with the window, otherwise the destructor would destroy the
        // same window again.
        if (w->window_) SDL_DestroyWindow(std::exchange(w->window_, nullptr));
    }
    if (!w->window_) {
        error = SdlError("cannot open the window");
        return nullptr;
    }
    if (!w->glContext_) {
        error = SdlError("cannot create an OpenGL 3.3 core context");
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->glContext_);
    const WindowRect minimum = MinimumWindowSize(usable);
    SDL_SetWindowMinimumSize(w->window_, minimum.width, minimum.height);
    w->refreshHz_ = RefreshRate(w->window_);
    int sampleBuffers = 0;
    // Asks what the context really got, which can differ from what was requested.
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &sampleBuffers);
    w->multisampled_ = sampleBuffers > 0;
    // Controllers are a bonus: a machine without them still gets its window.
    w->controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    w->input_ = std::make_unique<SdlInput>(w->window_);
    // Vsync where the driver offers it; without, EndFrame sleeps out the refresh period.
    w->vsync_ = SDL_GL_SetSwapInterval(1) == 0;

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    w->imguiContext_ = true;
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the player's files
    ImGui::StyleColorsDark();
    // The first atlas is built before the renderer backend starts: imguiGl_ is still false, so no
    // texture is touched here.
    w->RefreshFonts();
    w->imguiSdl_ = ImGui_ImplSDL2_InitForOpenGL(w->window_, w->glContext_);
    // The second backend starts only if the first did, and each result is kept so the destructor
    // shuts down just what runs. The GLSL version matches the 3.3 core context.
    w->imguiGl_ = w->imguiSdl_ && ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!w->imguiGl_) {
        error = "cannot start the interface renderer on this OpenGL context";
        return nullptr;
    }
    QualitySettings::SetGraphicsTier(
        TierOf(reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
    Log::Info(std::string("window open on the ") + SDL_GetCurrentVideoDriver() +
              " video driver, OpenGL " + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return w;
}

void WindowBackend::RefreshFonts() {
    float scale = UiFontScale(windowSize());
    // BeginFrame calls this every frame; an unchanged scale makes it cost only a comparison.
    if (scale == fontScale_) return;
    bool first = fontScale_ == 0;
    fontScale_ = scale;
    // The build stands left of && so that it runs at every new scale; only the warning is limited
    // to the first time.
    if (!BuildUiFonts(*ImGui::GetIO().Fonts, scale) && first)
        Log::Warning("the DejaVu fonts (fonts-dejavu-core) are missing; using the built-in font");
    // The renderer makes its texture on its first frame; later atlases replace it.
    if (!first && imguiGl_) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
}

WindowBackend::~WindowBackend() {
    // Comes first because it asks the live window for its position and size. The steps below are
    // guarded one by one, as Open may have stopped at any of them.
    SavePlacement();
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
        // Key repeats are skipped, or holding the key would flip the view on and off. ImGui and
        // the input source have already received the event by now.
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F4 && !event.key.repeat) {
            debugView_ = !debugView_;
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F3 &&
                   !event.key.repeat) {
            statsOverlay_ = !statsOverlay_;
        } else if (event.type == SDL_QUIT) {
            // A battle asks first: the input source passed the request on.
            if (!engine.quitRequested() && !(gameTakesClose_ && gameTakesClose_())) engine.Quit();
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
            // Each case passes on the half that changed and repeats the stored value of the other,
            // so neither overwrites what is known of the other.
            SetBackground(minimised_, true, engine);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            engine.SetApplicationFocus(false);
            SetBackground(minimised_, false, engine);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            SetBackground(true, focused_, engine);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            SetBackground(false, focused_, engine);
            break;
        default:
            break;
    }
}

// The game hears one pause when the window goes out of sight or loses the
// focus, and one resume when it is back in both.
void WindowBackend::SetBackground(bool minimised, bool focused, Engine& engine) {
    // For example, losing the focus pauses, and a minimise right after finds the game already away
    // and sends nothing. Restoring without focus is still away; only regaining the focus then
    // resumes.
    bool wasAway = minimised_ || !focused_;
    minimised_ = minimised;
    focused_ = focused;
    bool away = minimised_ || !focused_;
    if (away != wasAway) engine.SetApplicationPause(away);
}

void WindowBackend::SetPaced(bool paced) {
    paced_ = paced;
    // Turning pacing off also succeeds in setting the interval, so `&& paced` keeps vsync_ from
    // reading true when there is no wait for the display.
    vsync_ = SDL_GL_SetSwapInterval(paced ? 1 : 0) == 0 && paced;
}

void WindowBackend::PaceFrame() {
    using Clock = std::chrono::steady_clock;
    if (!paced_ || vsync_) return;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / refreshHz_));
    auto now = Clock::now();
    // At 60 Hz the period is about 16.7 ms. Due at 100 ms and called at 90, it sleeps until 100
    // and sets 116.7: counting from the due time, not the waking time, keeps oversleeping from
    // adding up. Called at 130, it sets 146.7, so lost frames are not made up in a burst.
    if (nextFrame_ > now) {
        std::this_thread::sleep_until(nextFrame_);
        nextFrame_ += period;
    } else {
        nextFrame_ = now + period;  // late: start counting again from here
    }
}

void WindowBackend::SavePlacement() const {
    // There is no window when Open failed early, and an empty file name means the placement is not
    // kept.
    if (!window_ || placementFile_.empty()) return;
    // A minimised or maximised window keeps the placement it had before.
    Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    WindowRect r;
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.width, &r.height);
    WriteWindowPlacement(placementFile_, r);
}

void WindowBackend::BeginFrame() {
    // May replace the font atlas, so it must run before NewFrame starts using it.
    RefreshFonts();
    // Both backends go before ImGui::NewFrame, which needs the display size and time step that the
    // SDL one supplies.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void WindowBackend::EndFrame() {
    ImGui::Render();
    Vec2 pixels = drawableSize();
    glViewport(0, 0, int(pixels.x), int(pixels.y));
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // Read before the swap, after which the back buffer's content is undefined. The request covers
    // one frame.
    if (captureNext_) {
        captureNext_ = false;
        captured_ = ReadPixels(GL_BACK);
    }
    SDL_GL_SwapWindow(window_);
    // Sleeping after the swap means a finished picture is not held back by the wait.
    PaceFrame();
}

WindowBackend::FramePixels WindowBackend::LastFrame() const {
    // A capture stays until the next one replaces it, so later frames do not change what this
    // returns.
    return captured_.rgb.empty() ? ReadPixels(GL_FRONT) : captured_;
}

WindowBackend::FramePixels WindowBackend::ReadPixels(unsigned buffer) const {
    FramePixels frame;
    Vec2 pixels = drawableSize();
    frame.width = int(pixels.x);
    frame.height = int(pixels.y);
    const std::size_t row = std::size_t(frame.width) * 3;
    std::vector<unsigned char> bottomUp(row * std::size_t(frame.height));
    glReadBuffer(GLenum(buffer));
    // GL pads rows to 4 bytes by default: at a width of 801 a row of 2403 bytes would take 2404,
    // overrunning the buffer and slanting the picture.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frame.width, frame.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL counts rows from the bottom; pictures from the top.
    frame.rgb.resize(bottomUp.size());
    // With a height of 720, row 0 of the result comes from row 719 of the buffer. A zero-sized
    // drawable copies nothing and gives an empty picture.
    for (int y = 0; y < frame.height; ++y)
        std::copy_n(bottomUp.data() + row * std::size_t(frame.height - 1 - y), row,
                    frame.rgb.data() + row * std::size_t(y));
    return frame;
}

Vec2 WindowBackend::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

// On a high-density display this can exceed windowSize(): 1280 x 720 points at a factor of 2 are
// 2560 x 1440 pixels. Viewports and pixel reads need this size.
Vec2 WindowBackend::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {float(w), float(h)};
}

}  // namespace ww
