#pragma once
// Controllers written inline for the animator tests, and a component that
// records the events it receives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/engine/game_object.h"

namespace ww::test {

inline std::shared_ptr<const AnimatorController> ControllerFrom(std::string_view text) {
    auto result = ParseAnimatorController(text, "test.animation.json");
    if (!result) {
        ADD_FAILURE() << result.error;
        return std::make_shared<const AnimatorController>();
    }
    return std::make_shared<const AnimatorController>(std::move(*result.value));
}

// Writes "<object>:<method>" (and "(<argument>)" when there is one) into a
// shared list; methods named "Ignored..." are not handled.
class EventRecorder : public Component, public AnimationEventReceiver {
public:
    std::vector<std::string>* log = nullptr;
    std::function<void(const std::string& method)> then;

    bool OnAnimationEvent(const std::string& method, const std::string& argument) override {
        if (method.starts_with("Ignored")) return false;
        if (log)
            log->push_back(gameObject()->name() + ":" + method +
                           (argument.empty() ? "" : "(" + argument + ")"));
        // A copy: the call may destroy this component, and `then` with it.
        if (auto call = then) call(method);
        return true;
    }
};

}  // namespace ww::test
