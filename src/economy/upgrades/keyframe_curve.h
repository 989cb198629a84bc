#pragma once
// A designer curve: keys with a value and in/out tangents, joined by cubic
// Hermite segments. Before the first key and after the last the curve holds
// the end value; one key makes a constant and no key the constant 0.
#include <vector>

namespace ww {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key (value per unit of time)
    float outTangent = 0;  // slope leaving the key

    bool operator==(const Keyframe&) const = default;
};

class KeyframeCurve {
public:
    KeyframeCurve() = default;
    // Keys must be in strictly increasing time order (the data reader checks).
    explicit KeyframeCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {}

    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace ww
