/*
 * Stands in for a loading screen by counting engine frames before asking the scene manager for the
 * target. Load checks the request and starts a chain of posted waits, each posting the next until
 * the count is reached.
 */
#include "platform/services/loading_screen.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/services/frame_queue.h"

namespace ww {

bool LoadingScreen::LoadScene(const std::string& sceneName) {
    return Services::loadingScreen().Load(sceneName);
}

// The minimum of 1 also keeps progress() from dividing by zero.
HeadlessLoadingScreen::HeadlessLoadingScreen(int framesToLoad)
    : framesToLoad_(std::max(framesToLoad, 1)) {}

bool HeadlessLoadingScreen::Load(const std::string& sceneName) {
    // Both checks come before any state changes, so a refused request leaves a load already under
    // way untouched.
    if (!Engine::exists()) {
        Log::Error("loading screen: cannot load '" + sceneName + "' without a running engine");
        return false;
    }
    if (!Engine::current().scenes().HasScene(sceneName)) {
        Log::Error("loading screen: scene '" + sceneName + "' is not in the scene list");
        return false;
    }
    target_ = sceneName;
    loading_ = true;
    framesWaited_ = 0;
    WaitOneFrame(++request_);
    return true;
}

void HeadlessLoadingScreen::WaitOneFrame(int request) {
    FrameQueue::Post(lifetime_, [this, request] {
        if (request != request_ || !loading_) return;
        if (++framesWaited_ < framesToLoad_) {
            WaitOneFrame(request);
            return;
        }
        loading_ = false;
        ++loadsCompleted_;
        Engine::current().scenes().LoadScene(target_);
    });
}

float HeadlessLoadingScreen::progress() const {
    // With 3 frames to load this gives 0, then 1/3, then 2/3; the third wait ends the load.
    if (loading_) return float(framesWaited_) / float(framesToLoad_);
    return loadsCompleted_ > 0 ? 1.0f : 0.0f;
}

}  // namespace ww
