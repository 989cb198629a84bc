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
class Subscription;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // An event is a fixed place to subscribe to: copying one would split its
    // subscribers in two.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventToken Subscribe(Handler handler) {
        EventToken token = ++state_->lastToken;
        state_->handlers.push_back({token, std::make_shared<Handler>(std::move(handler))});
        return token;
    }
    // Returns false when the token was not (or no longer) subscribed.
    bool Unsubscribe(EventToken token) { return Remove(*state_, token); }
    void Raise(Args... args) const {
        if (state_->handlers.empty()) return;
        auto snapshot = state_->handlers;  // shared_ptr copies keep each handler alive while it runs
        for (auto& entry : snapshot) (*entry.handler)(args...);
    }
    bool HasSubscribers() const { return !state_->handlers.empty(); }
    std::size_t SubscriberCount() const { return state_->handlers.size(); }
    void Clear() { state_->handlers.clear(); }

private:
    friend class Subscription<Args...>;
    struct Entry {
        EventToken token;
        std::shared_ptr<Handler> handler;
    };
    // Held by shared pointer so that a Subscription can tell when the event
    // itself is gone (a replaced service takes its events with it).
    struct State {
        std::vector<Entry> handlers;
        EventToken lastToken = 0;
    };
    static bool Remove(State& state, EventToken token) {
        for (auto it = state.handlers.begin(); it != state.handlers.end(); ++it) {
            if (it->token == token) {
                state.handlers.erase(it);
                return true;
            }
        }
        return false;
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Unsubscribes when it goes out of scope; a component keeps one per event.
// It may outlive the event it listens to.
template <typename... Args>
class Subscription {
public:
    Subscription() = default;
    Subscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : state_(event.state_), token_(event.Subscribe(std::move(handler))) {}
    Subscription(Subscription&& o) noexcept { *this = std::move(o); }
    Subscription& operator=(Subscription&& o) noexcept {
        Reset();
        state_ = std::exchange(o.state_, {});
        token_ = o.token_;
        return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() {
        if (auto state = state_.lock()) Event<Args...>::Remove(*state, token_);
        state_.reset();
    }
    bool active() const { return !state_.expired(); }

private:
    std::weak_ptr<typename Event<Args...>::State> state_;
    EventToken token_ = 0;
};

}  // namespace ww
