#pragma once
// The scenery every scene shares: the sky, the sun and the colour painter
// (LevelColors) with the war palette from data/levels/war.colors.json.
#include <optional>

#include "levels/level_colors_template.h"

namespace ww {

class LevelColors;
class Light;
class Skybox;

// "Skybox": the scene's gradient sky, painted with `colors` when given (a
// battle's painter paints it when the battle starts).
Skybox* BuildSkybox(const LevelColorsTemplate* colors = nullptr);

// The scene's sun: its first light, or a new "Sun" shining down from a
// late-afternoon angle.
Light* EnsureSun();

// The war palette, or nothing (logged) when its file cannot be used.
std::optional<LevelColorsTemplate> LoadWarColors();

// "Level colors": the painter of the sky, `sun` and the marked ground meshes,
// starting from `start` (a battle replaces it with its level's template when
// it starts). Without a war palette, war shows `start`.
LevelColors* BuildLevelColors(Light* sun, const LevelColorsTemplate& start);

}  // namespace ww
