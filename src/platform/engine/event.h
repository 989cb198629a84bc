#pragma once
// Class-wide multicast notification. Handlers run synchronously in the order
// they subscribed. Raise() delivers to the list as it stood when raised: a
// handler subscribed during delivery waits for the next raise, and one removed
// during delivery (by itself, by another handler, or because an earlier
// handler destroyed its owner) is not called.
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
        State& state = EnsureState();
        EventToken token = ++state.lastToken;
        state.handlers.push_back({token, std::make_shared<Slot>(std::move(handler))});
        return token;
    }
    // Returns false when the token was not (or no longer) subscribed.
    bool Unsubscribe(EventToken token) { return state_ && Remove(*state_, token); }
    void Raise(Args... args) const {
        if (!HasSubscribers()) return;
        // The copies keep each handler alive while it runs, even if it
        // unsubscribes itself; a slot removed meanwhile is skipped.
        auto snapshot = state_->handlers;
        for (auto& entry : snapshot)
            if (!entry.slot->removed) entry.slot->handler(args...);
    }
    bool HasSubscribers() const { return state_ && !state_->handlers.empty(); }
    std::size_t SubscriberCount() const { return state_ ? state_->handlers.size() : 0; }
    // Empties the list for later raises. Unlike Unsubscribe, a raise under
    // way still reaches the handlers it started with: Clear is how a widget's
    // listeners are replaced wholesale from inside one of them (a pop-up
    // button's action that sets the next actions), and that click finishes
    // as it began.
    void Clear() {
        if (state_) state_->handlers.clear();
    }

private:
    friend class Subscription<Args...>;
    struct Slot {
        explicit Slot(Handler h) : handler(std::move(h)) {}
        Handler handler;
        bool removed = false;
    };
    struct Entry {
        EventToken token;
        std::shared_ptr<Slot> slot;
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
                it->slot->removed = true;
                state.handlers.erase(it);
                return true;
            }
        }
        return false;
    }
    // Made on first subscription, so that an empty event needs no dynamic
    // initialisation (class-wide events are statics of many files).
    State& EnsureState() {
        if (!state_) state_ = std::make_shared<State>();
        return *state_;
    }
    std::shared_ptr<State> state_;
};

// Unsubscribes when it goes out of scope; a component keeps one per event.
// It may outlive the event it listens to.
template <typename... Args>
class Subscription {
public:
    Subscription() = default;
    Subscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : token_(event.Subscribe(std::move(handler))) {
        state_ = event.state_;
    }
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
