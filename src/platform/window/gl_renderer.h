#pragma once
// The OpenGL 3.3 renderer of the 3D view. Each frame: the sun's depth pass
// into a shadow map, the lit scene (flat-shaded faces, sunlight with soft
// shadow edges, ambient light from the sky, fog towards the horizon), the sky
// where nothing was drawn, and the see-through meshes blended over them.
// Every distinct mesh lives once on the GPU (MeshCache); the renderers of one
// mesh are drawn together, one instanced draw per mesh and pass, so a
// thousand enemies cost a handful of draw calls. It owns its GL objects and
// must die before the GL context does.
#include <vector>

#include "platform/window/draw_batch.h"
#include "platform/window/mesh_cache.h"
#include "platform/window/render_quality.h"
#include "platform/window/scene_camera.h"
#include "platform/window/scene_geometry.h"

namespace ww {

// What one frame of the 3D view cost the GPU.
struct RenderStats {
    int drawCalls = 0;        // every draw of the frame: shadow pass, scene, sky
    long long triangles = 0;  // triangles of the scene pass, instances counted
    int instances = 0;        // mesh renderers drawn in the scene pass
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool ready() const { return sceneProgram_ != 0; }
    void SetQuality(const RenderQuality& quality) { quality_ = quality; }
    const RenderQuality& quality() const { return quality_; }

    // Draws the frame's batch from `camera` over the whole drawable.
    void Draw(const DrawBatch& batch, const SceneCamera& camera, const SceneLighting& lighting,
              Vec2 drawableSize, float seconds);
    const RenderStats& stats() const { return stats_; }

private:
    // A run of instances of one buffer's triangles.
    struct DrawItem {
        unsigned buffer;
        int firstVertex;
        int vertexCount;
        int firstInstance;
        int instanceCount;
    };

    void Gather(const DrawBatch& batch, const class Frustum& view, const struct SunShadowView& sun);
    void AddOverlay(const std::vector<ColoredVertex>& triangles, std::vector<DrawItem>& into);
    void PrepareShadowMap();
    void DrawShadows(const Mat4& lightViewProjection);
    void DrawItems(const std::vector<DrawItem>& items);
    void BindVertices(unsigned buffer);
    void BindInstances(int first);
    void DrawSky(const SceneCamera& camera, float aspect, const SceneLighting& lighting,
                 float seconds);

    unsigned sceneProgram_ = 0, shadowProgram_ = 0, skyProgram_ = 0;
    unsigned vertexArray_ = 0, skyVertexArray_ = 0, instanceBuffer_ = 0, overlayBuffer_ = 0;
    unsigned shadowFramebuffer_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;
    RenderQuality quality_;
    MeshCache meshes_;
    std::vector<MeshInstance> instances_;
    std::vector<DrawItem> solid_, seeThrough_;
    std::vector<GpuVertex> overlay_;
    std::vector<Vec3> overlayPositions_;
    std::vector<Vec4> overlayColors_;
    RenderStats stats_;
};

}  // namespace ww
