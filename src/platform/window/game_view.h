#pragma once
// What the window shows of the running game each frame, and how the player's
// input reaches it: the 3D view (meshes, colliders, walkable mesh) under the
// UI model, drawn from the scene camera; the window's input source attached
// to the input system, with the widgets drawn last frame telling which
// pointer events land on the UI.
#include <string>
#include <utility>

#include "platform/engine/event.h"
#include "platform/window/draw_batch.h"
#include "platform/window/frame_stats.h"
#include "platform/window/gl_renderer.h"
#include "platform/window/pointer_input.h"
#include "platform/window/pose_applier.h"
#include "platform/window/scene_geometry.h"
#include "platform/window/ui_drawer.h"
#include "platform/window/world_overlays.h"

namespace ww {

class WindowBackend;

class GameView {
public:
    explicit GameView(SceneLegend legend = {}) : geometry_(std::move(legend)) {}
    ~GameView();
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    // Call between WindowBackend::BeginFrame and the engine step. Attaches the
    // window's input to the input system (once) and arranges for the widget
    // taps to be handled in the step, right after its input is applied: the
    // player acts on what the last frame showed.
    void HandlePointer(WindowBackend& window);
    // Call after the engine step, before WindowBackend::EndFrame.
    void Draw(const WindowBackend& window);
    // Shadow map size and multisampling, from the next frame on.
    void SetRenderQuality(const RenderQuality& quality) { renderer_.SetQuality(quality); }
    // The run's frame time and draw counts, one line for the log.
    std::string FrameSummary() const { return frameStats_.Summary(); }

private:
    // Whether a window point lands on something the window drew over the 3D view.
    bool OverInterface(Vec2 point) const;

    GlRenderer renderer_;
    PoseApplier poses_;
    FrameStats frameStats_;
    SceneGeometry geometry_;
    DrawBatch batch_;
    WorldOverlays overlays_;
    UiDrawer ui_;
    PointerInput pointer_;
    WindowBackend* window_ = nullptr;
    Subscription<> inputApplied_;
};

}  // namespace ww
