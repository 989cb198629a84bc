#include "platform/engine/routine.h"

#include <exception>

#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace ww {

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
