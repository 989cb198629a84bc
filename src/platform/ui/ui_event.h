#pragma once
// A widget's list of callbacks (a button's onClick, a toggle's onValueChanged).
// Listeners run in the order they were added; the list is taken as it stands
// when invoked, so a listener may remove listeners (or destroy the widget).
#include <cstddef>
#include <functional>
#include <utility>

#include "platform/engine/event.h"

namespace ww {

template <typename... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    EventToken AddListener(Listener listener) { return event_.Subscribe(std::move(listener)); }
    bool RemoveListener(EventToken token) { return event_.Unsubscribe(token); }
    void RemoveAllListeners() { event_.Clear(); }
    void Invoke(Args... args) const { event_.Raise(args...); }
    std::size_t listenerCount() const { return event_.SubscriberCount(); }

private:
    Event<Args...> event_;
};

}  // namespace ww
