#pragma once
// A fingerprint of a run, folded frame by frame: the frame number, the
// position of every active object (in creation order), the village's lives,
// the coins, diamonds and air strikes, and the battle's state and sub-state.
// Two runs with the same seed and the same input journal fold the same
// values and end with the same digest; a difference in any frame (an enemy a
// hair off its path, a coin more) changes it.
//
// Floats are folded by their bit patterns, so the digest is exact: it proves
// a replay identical, not similar.
#include <cstdint>
#include <string>

namespace ww {

// How a run ended, as the run report names it.
enum class RunOutcome { Unfinished, Victory, Defeat };
const char* RunOutcomeName(RunOutcome outcome);  // "unfinished", "victory", "defeat"

class BattleDigest {
public:
    // Folds the current frame in; call once after every engine frame. It
    // also notes the outcome the first time a battle ends.
    void AddFrame();

    std::uint64_t value() const { return hash_; }
    std::string hex() const;                         // 16 lowercase hex digits
    std::int64_t frames() const { return frames_; }  // 64 bits: an endless run never wraps
    RunOutcome outcome() const { return outcome_; }

private:
    void Fold(const void* bytes, std::size_t size);
    template <typename T>
    void Fold(const T& value) {
        Fold(&value, sizeof value);
    }

    std::uint64_t hash_ = 14695981039346656037ull;  // FNV-1a's offset basis
    std::int64_t frames_ = 0;
    RunOutcome outcome_ = RunOutcome::Unfinished;
};

}  // namespace ww
