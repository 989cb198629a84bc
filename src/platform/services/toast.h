#pragma once
// The platform's native toast: a short message that shows for a moment over
// the game. (The UI toolkit's own toast widget is a separate thing.)
#include <deque>
#include <string>
#include <string_view>

#include "platform/services/services.h"

namespace ww {

class Toast {
public:
    using ServiceKind = Toast;
    virtual ~Toast() = default;
    virtual void ShowToast(std::string_view text) = 0;
};

// Desktop and headless toast: logs the text and keeps the latest ones.
class RecordingToast final : public Toast {
public:
    static constexpr std::size_t kKeptToasts = 32;

    void ShowToast(std::string_view text) override;

    const std::deque<std::string>& toasts() const { return toasts_; }  // oldest first
    const std::string& lastToast() const;                              // empty when none was shown
    int shownCount() const { return shown_; }
    void Clear();

private:
    std::deque<std::string> toasts_;
    int shown_ = 0;
};

}  // namespace ww
