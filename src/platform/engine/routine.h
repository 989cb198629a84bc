#pragma once
// Timed routines as C++20 coroutines:
//
//   Routine Blink() {
//       co_await WaitForSeconds(0.8f);   // game time, follows Time::timeScale
//       co_await NextFrame();
//       co_await OtherRoutine();         // runs the child to its end first
//   }
//   auto handle = StartCoroutine(Blink());
//
// A routine runs at once up to its first wait; afterwards the engine resumes
// it once per frame (after Update) when its wait is over. Routines belong to a
// host component and end, without resuming, when the host is disabled,
// deactivated or destroyed. Take parameters by value: the frame may outlive
// whatever a reference pointed at.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace ww {

class Routine {
public:
    struct promise_type {
        std::function<bool()> ready;     // the current wait; empty means "go on"
        bool atEndOfFrame = false;       // the wait ends after LateUpdate, not after Update
        std::coroutine_handle<> parent;  // the routine awaiting this one
        std::coroutine_handle<promise_type> child;  // the routine this one awaits

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.parent) return p.parent;  // a nested routine hands control back
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Routine frames come from a free list kept per size (in steps of
        // kFrameGrain bytes, up to kLargestPooledFrame): a battle starts
        // routines all the time (a blink on every blow) and its frames must
        // not go to the heap each time. Freed frames are kept for the next
        // routine of their size, never given back; per thread.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    static constexpr std::size_t kFrameGrain = 64;
    static constexpr std::size_t kLargestPooledFrame = 2048;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a child; the parent goes on when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        handle_.promise().parent = parent;
        parent.promise().child = handle_;
        awaitingParent_ = parent;
        return handle_;
    }
    void await_resume() noexcept {
        if (awaitingParent_) awaitingParent_.promise().child = {};
    }

private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
    Handle awaitingParent_;
};

// A wait: suspends the routine until `ready` answers true (checked once per frame).
struct WaitAwaiter {
    std::function<bool()> ready;
    bool atEndOfFrame = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().ready = std::move(ready);
        h.promise().atEndOfFrame = atEndOfFrame;
    }
    void await_resume() const noexcept {}
};

WaitAwaiter NextFrame();
WaitAwaiter WaitForSeconds(float gameSeconds);
WaitAwaiter WaitForSecondsRealtime(float realSeconds);
WaitAwaiter WaitUntil(std::function<bool()> predicate);
WaitAwaiter WaitWhile(std::function<bool()> predicate);
WaitAwaiter EndOfFrame();

// Names one started routine; StopCoroutine(handle) ends it.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace ww
