#pragma once
// How much the 3D view spends on looks: the sun's shadow map's size and
// multisampled edges. A settings panel sets it; the renderer reads it every
// frame, so a change shows on the next one.
namespace ww {

struct RenderQuality {
    // Texels along each side of the square shadow map; 1024 or 2048 (others
    // are rounded to the nearer of the two).
    int shadowMapSize = 2048;
    // 4x multisampled edges, when the window got a multisampled framebuffer
    // (without one this changes nothing).
    bool msaa = true;

    bool operator==(const RenderQuality&) const = default;
};

}  // namespace ww
