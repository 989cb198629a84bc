#pragma once
// What floats in the world over the meshes: every listed SpriteRenderer (life
// and reload bars, build markers), every playing ParticleSystem and every
// TextMesh (render.h). Bars and particles are triangles turned to face the
// camera, appended to the frame's DrawBatch; texts are drawn flat on the
// screen through ImGui's background list, under the UI.
//
// Bars: the game shrinks a bar by writing its width, so the full width is the
// widest seen since the bar last read empty; the fill keeps its left edge on
// a dark backing of the full width. Sprites named "...marker" are arrows.
// Particles: the look comes from the effect object's name (particle
// simulation), animated in game time so a burst ends when the game switches
// it off and a paused battle holds its smoke still. A burst the game plays
// again while it still reads playing (without stopping it) is not restarted.
#include <cstdint>
#include <unordered_map>

#include "platform/render/billboard.h"
#include "platform/render/particle_simulation.h"
#include "platform/window/draw_batch.h"
#include "platform/window/scene_camera.h"

namespace ww {

class ParticleSystem;
class SpriteRenderer;

class WorldOverlays {
public:
    // Adds this frame's bars, markers and particles, facing `camera`.
    // Advances the particles by the frame's game time.
    void AppendTo(DrawBatch& batch, const SceneCamera& camera);
    // Draws the texts seen by the main camera into a window of `windowSize`
    // points; call inside the ImGui frame, before the UI so the UI covers them.
    void DrawTexts(Vec2 windowSize) const;

private:
    struct BarRecord {
        BarWidthMemory width;
    };
    struct Effect {
        ParticleSimulation simulation;
        int seenFrame = -1;
        bool wasPlaying = false;
        std::uint32_t starts = 0;
    };

    void AppendSprite(DrawBatch& batch, SpriteRenderer& sprite, const ViewAxes& view);
    void AppendEffect(DrawBatch& batch, ParticleSystem& system, const ViewAxes& view, float dt);
    void Forget();  // drops what belonged to objects that are gone

    std::unordered_map<std::uint64_t, BarRecord> bars_;
    std::unordered_map<std::uint64_t, Effect> effects_;
    int frame_ = 0;
};

}  // namespace ww
