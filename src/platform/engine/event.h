#pragma once
// Class-wide multicast notification. Handlers run synchronously in the order
// they subscribed. Raise() delivers to the list as it stood when raised: a
// handler subscribed during delivery waits for the next raise, and one removed
// during delivery (by itself, by another handler, or because an earlier
// handler destroyed its owner) is not called.
//
// Raising allocates nothing: entries removed or cleared during a delivery stay
// in the list, marked, until the outermost raise under way ends. Subscribing
// allocates (the handler's slot).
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
        ++state.live;
        return token;
    }
    // Returns false when the token was not (or no longer) subscribed.
    bool Unsubscribe(EventToken token) { return state_ && Remove(*state_, token); }
    void Raise(Args... args) const {
        if (!HasSubscribers()) return;
        // Held to the end: a handler may destroy the event with its owner.
        std::shared_ptr<State> state = state_;
        RaiseScope scope(*state);
        // Entries past `count` subscribed during this delivery; entries
        // cleared after `epoch` were cleared during it and still hear it.
        const std::size_t count = state->handlers.size();
        const std::uint64_t epoch = state->clearEpoch;
        for (std::size_t i = 0; i < count; ++i) {
            Slot* slot = state->handlers[i].slot.get();
            if (slot->removed || (slot->clearedAt != 0 && slot->clearedAt <= epoch)) continue;
            slot->handler(args...);
        }
    }
    bool HasSubscribers() const { return state_ && state_->live != 0; }
    std::size_t SubscriberCount() const { return state_ ? state_->live : 0; }
    // Empties the list for later raises. Unlike Unsubscribe, a raise under
    // way still reaches the handlers it started with: Clear is how a widget's
    // listeners are replaced wholesale from inside one of them (a pop-up
    // button's action that sets the next actions), and that click finishes
    // as it began.
    void Clear() {
        if (!state_) return;
        State& state = *state_;
        if (state.raising == 0) {
            state.handlers.clear();
        } else {
            ++state.clearEpoch;
            for (Entry& e : state.handlers)
                if (!e.slot->removed && e.slot->clearedAt == 0)
                    e.slot->clearedAt = state.clearEpoch;
        }
        state.live = 0;
    }

private:
    friend class Subscription<Args...>;
    struct Slot {
        explicit Slot(Handler h) : handler(std::move(h)) {}
        Handler handler;
        bool removed = false;
        std::uint64_t clearedAt = 0;  // the Clear that dropped it; 0 while listed
    };
    struct Entry {
        EventToken token;
        // Shared so that the handler stays where it is while it runs, even if
        // a subscription made meanwhile moves the list.
        std::shared_ptr<Slot> slot;
    };
    // Held by shared pointer so that a Subscription can tell when the event
    // itself is gone (a replaced service takes its events with it).
    struct State {
        std::vector<Entry> handlers;
        EventToken lastToken = 0;
        std::size_t live = 0;          // entries neither removed nor cleared
        int raising = 0;               // raises under way (a handler may raise again)
        std::uint64_t clearEpoch = 0;  // Clear calls made during deliveries
    };
    // Drops the marked entries once the outermost raise is over.
    struct RaiseScope {
        explicit RaiseScope(State& s) : state(s) { ++state.raising; }
        ~RaiseScope() {
            if (--state.raising != 0) return;
            std::erase_if(state.handlers,
                          [](const Entry& e) { return e.slot->removed || e.slot->clearedAt != 0; });
        }
        RaiseScope(const RaiseScope&) = delete;
        RaiseScope& operator=(const RaiseScope&) = delete;
        State& state;
    };
    static bool Remove(State& state, EventToken token) {
        for (auto it = state.handlers.begin(); it != state.handlers.end(); ++it) {
            if (it->token != token || it->slot->removed || it->slot->clearedAt != 0) continue;
            it->slot->removed = true;
            --state.live;
            if (state.raising == 0) state.handlers.erase(it);
            return true;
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
