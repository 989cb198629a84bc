#include "economy/upgrades/keyframe_curve.h"

#include <algorithm>

namespace ww {
namespace {

// The Hermite segment from `a` to `b` at `time` inside it; the tangents are
// slopes, so they are scaled by the segment's length.
float Segment(const Keyframe& a, const Keyframe& b, float time) {
    const float length = b.time - a.time;
    const float s = (time - a.time) / length;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * length * a.outTangent + h01 * b.value + h11 * length * b.inTangent;
}

}  // namespace

float KeyframeCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The first key after `time`; the segment starts at the key before it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    return Segment(*(next - 1), *next, time);
}

}  // namespace ww
