/*
 * Measures a frame as the time between two Record calls, so waiting between frames counts too.
 * Each duration goes into a ring of the latest kWindow values, which DrawOverlay averages, and
 * into running totals, from which Summary takes its means. The first call has no duration and adds
 * to neither, which keeps times and counts over the same frames.
 */
#include "platform/window/frame_stats.h"

#include <imgui.h>

#include <cstdio>

namespace ww {

void FrameStats::Record(const RenderStats& frame) {
    Clock::time_point now = Clock::now();
    lastFrame_ = frame;
    if (!started_) {
        started_ = true;
        last_ = now;
        return;
    }
    double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    recent_[recentNext_] = seconds;
    // Once the ring is full the oldest entry is overwritten: after index 59 comes 0.
    recentNext_ = (recentNext_ + 1) % kWindow;
    if (recentCount_ < kWindow) ++recentCount_;
    seconds_ += seconds;
    ++frames_;
    drawCalls_ += frame.drawCalls;
    triangles_ += frame.triangles;
    instances_ += frame.instances;
}

void FrameStats::DrawOverlay() const {
    double sum = 0;
    // The ring fills from index 0, so the first recentCount_ entries are valid; their order does
    // not matter to a sum.
    for (int i = 0; i < recentCount_; ++i) sum += recent_[i];
    // Ten frames adding up to 0.2 seconds give 20 ms, shown as 50 fps.
    double ms = recentCount_ ? sum / recentCount_ * 1000 : 0;
    char text[256];
    std::snprintf(text, sizeof text,
                  "%.2f ms/frame  %.0f fps\ndraw calls %d\ntriangles %lld\ninstances %d", ms,
                  ms > 0 ? 1000 / ms : 0.0, lastFrame_.drawCalls, lastFrame_.triangles,
                  lastFrame_.instances);
    ImDrawList* list = ImGui::GetForegroundDrawList();
    ImVec2 size = ImGui::CalcTextSize(text);
    const ImVec2 at{8, 8}, pad{6, 4};
    list->AddRectFilled({at.x - pad.x, at.y - pad.y},
                        {at.x + size.x + pad.x, at.y + size.y + pad.y}, IM_COL32(0, 0, 0, 150), 4);
    list->AddText(at, IM_COL32(255, 255, 255, 255), text);
}

std::string FrameStats::Summary() const {
    // With fewer than two recorded frames the zero sums are divided by 1.
    double n = frames_ > 0 ? double(frames_) : 1;
    double ms = seconds_ / n * 1000;
    char text[256];
    std::snprintf(text, sizeof text,
                  "frame time: mean %.2f ms (%.0f fps) over %lld frames, draw calls %.0f, "
                  "triangles %.0f, instances %.0f",
                  ms, ms > 0 ? 1000 / ms : 0.0, frames_, double(drawCalls_) / n,
                  double(triangles_) / n, double(instances_) / n);
    return text;
}

}  // namespace ww
