// The animator data (data/animation/*.animation.json): the bytes as a
// controller file's text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/animation/animation.h"

namespace {
constexpr const char* kSource = "fuzz.animation.json";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(ww::fuzz::Bytes(data, size));
    auto loaded = ww::ParseAnimatorController(text, kSource);
    if (!loaded) {
        FUZZ_CHECK(loaded.error.rfind(kSource, 0) == 0);
        return 0;
    }
    // Every state plays a clip the controller has, and sampling any clip at
    // any time gives finite parts.
    for (const auto& state : loaded.value->states) FUZZ_CHECK(loaded.value->FindClip(state.clip));
    for (const auto& clip : loaded.value->clips)
        for (double t : {-1.0, 0.0, 0.5 * clip.length, double(clip.length), 3.0 * clip.length})
            for (const auto& [name, pose] : clip.Sample(t)) {
                FUZZ_CHECK(std::isfinite(pose.localPosition.x) && std::isfinite(pose.localScale.y));
                FUZZ_CHECK(std::isfinite(pose.localRotation.w));
            }
    return 0;
}
