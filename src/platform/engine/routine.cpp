#include "platform/engine/routine.h"

#include <exception>
#include <new>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace ww {

namespace {

// One free list per frame size class; a freed frame holds the link to the next.
struct FreeFrame {
    FreeFrame* next;
};
constexpr std::size_t kSizeClasses = Routine::kLargestPooledFrame / Routine::kFrameGrain;

struct FramePool {
    FreeFrame* free[kSizeClasses] = {};
    ~FramePool() {
        for (FreeFrame*& head : free)
            while (head) ::operator delete(std::exchange(head, head->next));
    }
};
thread_local FramePool t_frames;

// The address sanitizer must see every frame freed, to catch a routine used
// after it ended; under it the pool passes every frame to the heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif

bool Pooled(std::size_t size) {
    return kPoolFrames && size != 0 && size <= Routine::kLargestPooledFrame;
}

std::size_t SizeClass(std::size_t size) {
    return (size + Routine::kFrameGrain - 1) / Routine::kFrameGrain - 1;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    if (!Pooled(size)) return ::operator new(size);
    const std::size_t k = SizeClass(size);
    if (FreeFrame* frame = t_frames.free[k]) {
        t_frames.free[k] = frame->next;
        return frame;
    }
    return ::operator new((k + 1) * kFrameGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    if (!Pooled(size)) {
        ::operator delete(frame);
        return;
    }
    const std::size_t k = SizeClass(size);
    t_frames.free[k] = new (frame) FreeFrame{t_frames.free[k]};
}

void Routine::promise_type::unhandled_exception() {
    // A routine that throws ends; the game goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an exception");
    }
}

WaitAwaiter NextFrame() {
    int frame = Time::frameCount;
    return {[frame] { return Time::frameCount > frame; }};
}

// Frame times are sums of rounded steps: a wait of exactly N frames must not
// miss its frame by a rounding error.
constexpr double kTimeEpsilon = 1e-6;

WaitAwaiter WaitForSeconds(float gameSeconds) {
    double end = Time::time + gameSeconds - kTimeEpsilon;
    return {[end] { return Time::time >= end; }};
}

WaitAwaiter WaitForSecondsRealtime(float realSeconds) {
    double end = Time::unscaledTime + realSeconds - kTimeEpsilon;
    return {[end] { return Time::unscaledTime >= end; }};
}

WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return {std::move(predicate)};
}

WaitAwaiter WaitWhile(std::function<bool()> predicate) {
    return {[p = std::move(predicate)] { return !p(); }};
}

WaitAwaiter EndOfFrame() {
    WaitAwaiter w{[] { return true; }};
    w.atEndOfFrame = true;
    return w;
}

}  // namespace ww
