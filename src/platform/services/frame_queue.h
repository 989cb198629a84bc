#pragma once
// How a service hands a report back to the main thread: the work runs during
// the engine frame after the one it was posted in (after that frame's
// components' Update), so a report never runs inside the call that asked for
// it: game code may subscribe after asking.
#include <functional>
#include <memory>

namespace ww {

class FrameQueue {
public:
    // Runs `work` at the next engine frame unless `owner` has expired by then
    // (the service that posted it was replaced), in the order posted. Work
    // dies with the engine it was queued in. With no live engine there are no frames:
    // the work runs at once, or after the work already running when posted
    // from inside it, so a report that asks again never recurses.
    static void Post(std::weak_ptr<const void> owner, std::function<void()> work);
};

}  // namespace ww
