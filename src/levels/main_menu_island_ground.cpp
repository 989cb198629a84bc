/*
 * Colours one island from its level's data, once. Start launches a routine that waits frame by
 * frame for the progression keeper, because Paint reads the level list through it without
 * checking.
 */
#include "levels/main_menu_island_ground.h"

#include <memory>

#include "levels/level_colors.h"
#include "levels/level_progression.h"
#include "platform/render/render.h"

namespace ww {
namespace {

// Replaces the material with a copy before colouring it, as islands sharing one material would
// otherwise all change colour together. A renderer that is present must already have a material to
// copy.
void PaintOwn(MeshRenderer* renderer, const Color32& color) {
    if (!renderer) return;
    renderer->material = std::make_shared<Material>(*renderer->material);
    renderer->material->SetColor(LevelColors::kBaseColor, ToColor(color));
}

}  // namespace

void MainMenuIslandGround::Start() {
    StartCoroutine(PaintWhenReady());
}

Routine MainMenuIslandGround::PaintWhenReady() {
    while (!LevelProgression::instance) co_await NextFrame();
    Paint();
}

void MainMenuIslandGround::Paint() {
    const auto& levels = LevelProgression::instance->levels;
    if (lvlIndex < 0 || lvlIndex >= int(levels.size())) return;
    const LevelInfo* level = levels[std::size_t(lvlIndex)].get();
    if (!level || !level->colors) return;
    PaintOwn(groundRenderer.get(), level->colors->groundColor);
    PaintOwn(pathRenderer.get(), level->colors->pathColor);
}

}  // namespace ww
