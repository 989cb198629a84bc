#pragma once
// A battle's water takes the look of the chosen graphics quality: the plain
// material below level 2, the see-through, shinier one from 2 up. Chosen
// when the battle starts from the saved level, and again whenever the player
// moves the quality slider during the battle.
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace ww {

class Material;
class MeshRenderer;

class VideoSettingsLoader : public Component {
public:
    std::vector<Ref<MeshRenderer>> waterObjects;
    std::shared_ptr<Material> waterMaterialHigh;
    std::shared_ptr<Material> waterMateriaLow;

    void Start() override;
    void OnDestroy() override;
    void UpdateQuality();

private:
    EventToken qualityChanged_ = 0;
};

}  // namespace ww
