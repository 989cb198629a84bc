#pragma once
// A small OpenGL 3.3 renderer for the 3D view: one program that shades each
// triangle flat by the angle between its face and the sun, fed from a DrawBatch.
// It owns its GL objects and must die before the GL context does.
#include "platform/window/draw_batch.h"
#include "platform/window/scene_camera.h"

namespace ww {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool ready() const { return program_ != 0; }
    // Clears the view to the sky colour and draws the batch from `camera`.
    void Draw(const DrawBatch& batch, const SceneCamera& camera, const Vec3& sunDirection,
              Vec2 drawableSize);

private:
    void Upload(const std::vector<ColoredVertex>& vertices);

    unsigned program_ = 0;
    unsigned vertexArray_ = 0;
    unsigned vertexBuffer_ = 0;
    int viewProjection_ = -1;
    int sun_ = -1;
    int eye_ = -1;
};

}  // namespace ww
