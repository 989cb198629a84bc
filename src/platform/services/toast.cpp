/*
 * Logs each toast and keeps the latest 32 in a deque, dropping the oldest, while a separate
 * counter runs on past that limit until Clear.
 */
#include "platform/services/toast.h"

#include "platform/engine/log.h"

namespace ww {

void RecordingToast::ShowToast(std::string_view text) {
    Log::Info("toast: " + std::string(text));
    if (toasts_.size() == kKeptToasts) toasts_.pop_front();
    toasts_.emplace_back(text);
    ++shown_;
}

const std::string& RecordingToast::lastToast() const {
    static const std::string none;
    return toasts_.empty() ? none : toasts_.back();
}

void RecordingToast::Clear() {
    toasts_.clear();
    shown_ = 0;
}

}  // namespace ww
