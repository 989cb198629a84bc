#pragma once
// What the window shows of the running game each frame, and how the player's
// pointer reaches it: the 3D view (meshes, colliders, walkable mesh) under the
// UI model, drawn from the scene camera.
#include "platform/window/draw_batch.h"
#include "platform/window/gl_renderer.h"
#include "platform/window/pointer_input.h"
#include "platform/window/scene_geometry.h"
#include "platform/window/ui_drawer.h"

namespace ww {

class WindowBackend;

class GameView {
public:
    // Call between WindowBackend::BeginFrame and the engine step: the player
    // acts on what the last frame showed.
    void HandlePointer(const WindowBackend& window);
    // Call after the engine step, before WindowBackend::EndFrame.
    void Draw(const WindowBackend& window);

private:
    GlRenderer renderer_;
    SceneGeometry geometry_;
    DrawBatch batch_;
    UiDrawer ui_;
    PointerInput pointer_;
};

}  // namespace ww
