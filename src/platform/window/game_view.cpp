#include "platform/window/game_view.h"

#include "platform/window/window_backend.h"

namespace ww {

void GameView::HandlePointer(const WindowBackend& window) {
    pointer_.Update(ui_.targets(), SceneCamera::Current(), window.windowSize());
}

void GameView::Draw(const WindowBackend& window) {
    geometry_.Collect(batch_);
    renderer_.Draw(batch_, SceneCamera::Current(), SceneGeometry::SunDirection(),
                   window.drawableSize());
    ui_.Draw(window.windowSize());
}

}  // namespace ww
