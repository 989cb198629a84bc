#pragma once
// The scene's colour painter: the sky, the sun, and the ground and path
// meshes, in the colours of a colour template.
//
// A battle scene paints its level's template when it starts (only a scene
// with a battle controller does: the menu paints nothing until asked). Every
// change is a blend over 1 second of game time. ChangeToWar and
// ChangeToPeacefull blend the sky and the sun only; Change blends the ground
// and paths too. A change made while a blend runs stops it and starts from
// what is on screen: the sky and sun colours are read back, while the
// ground and paths start from the template that was current (ground colours
// are not read back).
//
// The sky is the first listed Skybox's material (skybox()); the ground and
// paths are found through their markers (ground_renderer_detectors.h) when
// autoSearchForRenderers is set. All ground meshes share one material, as do
// all path meshes, so one colour change reaches them all.
#include <memory>
#include <vector>

#include "levels/level_colors_template.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace ww {

class Light;
class Material;
class MeshRenderer;
class Renderer;

class LevelColors : public Component {
public:
    static constexpr float kBlendSeconds = 1;  // game time of one change
    static constexpr const char* kBaseColor = "_BaseColor";

    static inline LevelColors* instance = nullptr;

    // Scene data.
    LevelColorsTemplate warColor;
    LevelColorsTemplate currentTemplate;  // in battles, the level's template once started
    LevelColorsTemplate newTemplate;      // the one being blended to
    LevelColorsTemplate auxTemplate;      // the colours captured from the screen mid-blend
    Ref<Light> sun;
    std::vector<Ref<MeshRenderer>> groundRenderers;
    std::vector<Ref<MeshRenderer>> groundPathRenderers;
    std::vector<Ref<Renderer>> treesMaterial;  // kept for the scene; never painted
    bool autoSearchForRenderers = true;
    bool isChanging = false;

    // The scene's sky material (the first listed Skybox's), or null.
    Material* skybox() const;

    void ChangeToWar();
    void ChangeToPeacefull(const LevelColorsTemplate& colors);
    void Change(const LevelColorsTemplate& colors);
    // The mix of `from` and `to` at `i` (clamped to 0..1): with changeSkyColor
    // the five sky colours and the sun, with changeGroundColor the ground and
    // path meshes' "_BaseColor".
    void Lerp(const LevelColorsTemplate& from, const LevelColorsTemplate& to, float i,
              bool changeGroundColor, bool changeSkyColor);
    // Reads the sky's and the sun's colours into auxTemplate (ground and path
    // taken from currentTemplate) and makes it currentTemplate.
    void GetCurrentColors();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void StartBlend(const LevelColorsTemplate& target, bool changeGroundColor, bool changeSkyColor);
    Routine Blend(LevelColorsTemplate target, bool changeGroundColor, bool changeSkyColor);
    void FindRenderers();
    // Paints every renderer of the list through one shared material (made
    // from the first renderer's when there is none yet).
    static void PaintShared(const std::vector<Ref<MeshRenderer>>& renderers,
                            std::shared_ptr<Material>& block, const Color& color);

    RoutineHandle blend_;
    std::shared_ptr<Material> groundBlock_, pathBlock_;
};

}  // namespace ww
