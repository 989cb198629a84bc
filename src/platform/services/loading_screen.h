#pragma once
// The loading screen: a scene change behind a progress screen.
//
//   LoadingScreen::LoadScene("Main menu");
//
// The current scene keeps running until the target is loaded; a new request
// while one is under way replaces its target and starts the wait again.
#include <memory>
#include <string>

#include "platform/services/services.h"

namespace ww {

class LoadingScreen {
public:
    using ServiceKind = LoadingScreen;
    virtual ~LoadingScreen() = default;

    // Through the current loading screen (Services::loadingScreen()).
    // False, with an error logged, for a scene that is not in the scene list.
    static bool LoadScene(const std::string& sceneName);

    virtual bool Load(const std::string& sceneName) = 0;
    virtual bool isLoading() const = 0;
    // Rises from 0 while loading; 1 once the target is loaded (until the next Load).
    virtual float progress() const = 0;
    virtual const std::string& targetScene() const = 0;  // the latest scene asked for
};

// Without a window there is nothing to draw: the screen "loads" for a few
// engine frames, then asks the engine's scene manager for the target.
class HeadlessLoadingScreen final : public LoadingScreen {
public:
    explicit HeadlessLoadingScreen(int framesToLoad = 3);

    bool Load(const std::string& sceneName) override;
    bool isLoading() const override { return loading_; }
    float progress() const override;
    const std::string& targetScene() const override { return target_; }

    int framesToLoad() const { return framesToLoad_; }
    int loadsCompleted() const { return loadsCompleted_; }

private:
    void WaitOneFrame(int request);

    std::shared_ptr<int> lifetime_ = std::make_shared<int>();
    int framesToLoad_;
    int framesWaited_ = 0;
    int request_ = 0;  // numbers the latest Load, so the waits of earlier ones stop
    bool loading_ = false;
    int loadsCompleted_ = 0;
    std::string target_;
};

}  // namespace ww
