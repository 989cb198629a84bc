#pragma once
// The device's vibration. Game code calls Vibrate(); the window installs a
// backend (a controller's rumble or a haptic device) and a machine without
// one does nothing. Every call is counted, so a test sees that the game asked.
#include <functional>
#include <utility>

namespace ww {

class Haptics {
public:
    static void Vibrate() {
        ++requests_;
        if (backend_) backend_();
    }
    static int requests() { return requests_; }
    // The window's rumble, for as long as the window lives (it removes it
    // with an empty function when it closes).
    static void SetBackend(std::function<void()> backend) { backend_ = std::move(backend); }
    // A new run counts from 0; the backend stays with the window.
    static void Reset() { requests_ = 0; }

private:
    static inline int requests_ = 0;
    static inline std::function<void()> backend_;
};

}  // namespace ww
