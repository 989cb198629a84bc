#pragma once
// Short messages over everything ("not enough coins"). Each toast stays up for
// its duration in real time; a newer toast replaces the one on screen. The
// messages belong to the running engine and go with it.
#include <string>
#include <vector>

namespace ww {

struct ToastMessage {
    std::string text;
    double shownAt = 0;  // Time::unscaledTime when shown
    float seconds = 0;

    bool IsVisibleAt(double unscaledTime) const {
        return unscaledTime >= shownAt && unscaledTime < shownAt + seconds;
    }
};

class UIToast {
public:
    static constexpr float kShortSeconds = 2.0f;
    static constexpr float kLongSeconds = 3.5f;

    static void Show(std::string text, float seconds = kShortSeconds);
    // The toast on screen now, or null.
    static const ToastMessage* current();
    static bool isVisible() { return current() != nullptr; }
    // Every toast shown since the engine started, oldest first.
    static const std::vector<ToastMessage>& history();
    static void Clear();
};

}  // namespace ww
