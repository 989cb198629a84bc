/*
 * Ties one window to the running game: HandlePointer routes input before the engine step, and Draw
 * renders the scene and then the UI after it. In between, the inputApplied callback hands the last
 * drawn UI targets to pointer_. Both callbacks installed here capture this object, so neither may
 * outlive it.
 */
#include "platform/window/game_view.h"

#include <imgui.h>

#include "platform/engine/time.h"
#include "platform/input/input_system.h"
#include "platform/render/quality.h"
#include "platform/window/window_backend.h"

namespace ww {

GameView::~GameView() {
    // The window must still exist at this point if one was ever handled.
    if (window_) window_->input().SetOverUiTest({});
}

void GameView::HandlePointer(WindowBackend& window) {
    InputSystem& input = InputSystem::Get();
    if (window_ != &window) {
        if (window_) window_->input().SetOverUiTest({});
        window_ = &window;
        window.input().SetOverUiTest([this](Vec2 point) { return OverInterface(point); });
    }
    input.AddSource(&window.input());  // no-op once attached
    window.input().SetKeyboardCaptured(ImGui::GetIO().WantCaptureKeyboard ||
                                       pointer_.editingText());
    // One subscription is enough: the callback reads window_ when it runs, so it follows a change
    // of window.
    if (!inputApplied_.active())
        inputApplied_ = Subscription<>(input.inputApplied, [this] {
            if (window_) pointer_.Update(ui_.targets(), window_->input().mapping());
        });
}

bool GameView::OverInterface(Vec2 point) const {
    return pointer_.capturesPointer() || ImGui::GetIO().WantCaptureMouse ||
           UiDrawer::TopmostAt(ui_.targets(), point) != nullptr;
}

// The player's graphics quality: the shadow map's size and multisampling.
static RenderQuality QualityOfLevel(int level) {
    // Levels below 2 get 1024 without multisampling, level 2 adds multisampling, and 3 and above
    // also get 2048.
    RenderQuality quality;
    quality.shadowMapSize = level >= 3 ? 2048 : 1024;
    quality.msaa = level >= 2;
    return quality;
}

void GameView::Draw(const WindowBackend& window) {
    renderer_.SetQuality(QualityOfLevel(QualitySettings::GetQualityLevel()));
    // The poses stay applied until both the geometry and the overlays are in batch_.
    poses_.Apply();
    geometry_.Collect(batch_, window.debugView());
    SceneCamera camera = SceneCamera::Current();
    overlays_.AppendTo(batch_, camera);
    poses_.Restore();  // the batch holds the posed parts; the game gets its own back
    renderer_.Draw(batch_, camera, SceneGeometry::Lighting(), window.drawableSize(),
                   float(Time::realtimeSinceStartup));
    // Recorded before DrawOverlay, so the overlay shows the counts of this very frame.
    frameStats_.Record(renderer_.stats());
    overlays_.DrawTexts(window.windowSize());
    ui_.Draw(window.windowSize(), window.input().mousePoint());
    if (window.statsOverlay()) frameStats_.DrawOverlay();
}

}  // namespace ww
