#pragma once
// Class-wide multicast notification. Handlers run synchronously in the order
// they subscribed. Raise() delivers to the list as it stood when raised, so a
// handler may unsubscribe itself (or others) while it runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ww {

using EventToken = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Subscribe(Handler handler) {
        EventToken token = ++lastToken_;
        handlers_.push_back({token, std::make_shared<Handler>(std::move(handler))});
        return token;
    }
    // Returns false when the token was not (or no longer) subscribed.
    bool Unsubscribe(EventToken token) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->token == token) {
                handlers_.erase(it);
                return true;
            }
        }
        return false;
    }
    void Raise(Args... args) const {
        if (handlers_.empty()) return;
        auto snapshot = handlers_;  // shared_ptr copies keep each handler alive while it runs
        for (auto& entry : snapshot) (*entry.handler)(args...);
    }
    bool HasSubscribers() const { return !handlers_.empty(); }
    std::size_t SubscriberCount() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

private:
    struct Entry {
        EventToken token;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> handlers_;
    EventToken lastToken_ = 0;
};

// Unsubscribes when it goes out of scope; a component keeps one per event.
template <typename... Args>
class Subscription {
public:
    Subscription() = default;
    Subscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : event_(&event), token_(event.Subscribe(std::move(handler))) {}
    Subscription(Subscription&& o) noexcept { *this = std::move(o); }
    Subscription& operator=(Subscription&& o) noexcept {
        Reset();
        event_ = std::exchange(o.event_, nullptr);
        token_ = o.token_;
        return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() {
        if (event_) event_->Unsubscribe(token_);
        event_ = nullptr;
    }
    bool active() const { return event_ != nullptr; }

private:
    Event<Args...>* event_ = nullptr;
    EventToken token_ = 0;
};

}  // namespace ww
