#pragma once
// The grey look of a troop previewed on a build location: every mesh renderer
// of the troop (its own first) is tinted lockedColor, and buying it gives
// each its recorded colours back. Text is never tinted.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "waves/pre_spwaned_character.h"

namespace ww {

class MakeObjectGrey : public Component {
public:
    static constexpr Color lockedColor{0.5f, 0.5f, 0.5f, 1};

    // Records the colours of this object's renderers afresh, then tints them.
    void MakeCharacterGrey();
    // Restores the colours recorded by the last MakeCharacterGrey.
    void SetOriginalColor();

private:
    std::vector<PreSpawnedRenderes> renderers_;
};

}  // namespace ww
