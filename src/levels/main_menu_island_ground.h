#pragma once
// One level's island in the main menu: once the progression keeper exists,
// its ground and path meshes take the ground and path colours of the level
// at `lvlIndex`, each through a material of its own. A missing mesh, or a
// level without colours, is skipped.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace ww {

class MeshRenderer;

class MainMenuIslandGround : public Component {
public:
    int lvlIndex = 0;  // 0-based position of the island's level
    Ref<MeshRenderer> groundRenderer;
    Ref<MeshRenderer> pathRenderer;

    void Start() override;

private:
    Routine PaintWhenReady();
    void Paint();
};

}  // namespace ww
