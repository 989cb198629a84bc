#pragma once
// What the window's frames cost, for the developer: the F3 overlay (time per
// frame averaged over the last second's frames, frames per second, and the
// last frame's draw calls, triangles and instances) and the run's summary
// line written to the log when the window closes.
#include <chrono>
#include <string>

#include "platform/window/gl_renderer.h"

namespace ww {

class FrameStats {
public:
    // Call once per drawn frame, with what its 3D view cost.
    void Record(const RenderStats& frame);
    // The overlay in the top-left corner, over everything (ImGui's foreground).
    void DrawOverlay() const;
    // "frame time: mean 4.20 ms (238 fps) over 600 frames, draw calls 31,
    // triangles 51234, instances 1210": means over the run, from its second frame.
    std::string Summary() const;

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int kWindow = 60;  // frames averaged on the overlay

    Clock::time_point last_{};
    bool started_ = false;
    double recent_[kWindow] = {};
    int recentCount_ = 0, recentNext_ = 0;
    RenderStats lastFrame_;
    // The run's sums, from the second frame on (the first has no length).
    double seconds_ = 0;
    long long frames_ = 0, drawCalls_ = 0, triangles_ = 0, instances_ = 0;
};

}  // namespace ww
