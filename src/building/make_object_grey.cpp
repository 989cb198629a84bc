/*
 * Tints a troop's renderers grey and later puts back the colours recorded just before the tint.
 */
#include "building/make_object_grey.h"

#include "platform/engine/game_object.h"
#include "platform/render/render.h"

namespace ww {

void MakeObjectGrey::MakeCharacterGrey() {
    std::vector<PreSpawnedRenderes> records;
    // The object's own renderer first, then the whole hierarchy, itself included.
    if (auto* own = GetComponent<MeshRenderer>()) records.emplace_back(own);
    for (MeshRenderer* renderer : gameObject()->GetComponentsInChildren<MeshRenderer>())
        records.emplace_back(renderer);
    // All records exist before the first tint: the own renderer is listed twice, and its second
    // record must not pick up grey.
    renderers_ = std::move(records);
    for (PreSpawnedRenderes& record : renderers_) record.SetColor(lockedColor);
}

void MakeObjectGrey::SetOriginalColor() {
    for (PreSpawnedRenderes& record : renderers_) record.SetOriginalColor();
}

}  // namespace ww
