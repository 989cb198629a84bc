#pragma once
// The main menu's pieces: the islands (one per level, in a row along +x at
// the camera's viewpoints), the sky, sun, colour painter and music, and the
// menu's screen with the MainMenu component that drives them.
//
// Screen (1920 x 1080 reference): the village's name and state at the top,
// arrows to the previous and next village at the sides, the play button with
// its lock mark above the level list (one button per level: its number, its
// stars, a lock while locked; pressing one selects that level), the version
// line at the bottom left with the how-to-play guide's button above it.
#include <memory>
#include <vector>

namespace ww {

class AudioSource;
class Button;
class FloatingIsland;
class GameObject;
class LevelColors;
class LevelInfo;
class Light;
class MainMenu;
class MainMenuIslandGround;
class MeshRenderer;
class Skybox;
class SkyboxController;
class Text;

using MenuLevels = std::vector<std::shared_ptr<LevelInfo>>;

// "Island N": a ground disc with a road across it and the village's houses,
// bobbing; its ground and road take the level's colours.
struct MenuIslandParts {
    GameObject* island = nullptr;
    MainMenuIslandGround* ground = nullptr;
    FloatingIsland* floating = nullptr;
    MeshRenderer* groundRenderer = nullptr;
    MeshRenderer* pathRenderer = nullptr;
};
std::vector<MenuIslandParts> BuildMenuIslands(const MenuLevels& levels);

// The sky (opening on the safe colours), the sun, the sky keeper, the painter
// (starting from the first level's colours) and the two themes, both playing.
struct MenuSceneryParts {
    Skybox* sky = nullptr;
    Light* sun = nullptr;
    SkyboxController* skyKeeper = nullptr;
    LevelColors* painter = nullptr;
    AudioSource* musicGood = nullptr;    // clip "Menu music"
    AudioSource* musicBattle = nullptr;  // clip "Music", the battle's theme
};
MenuSceneryParts BuildMenuScenery(const MenuLevels& levels);

struct MenuScreenParts {
    MainMenu* menu = nullptr;
    Text* levelName = nullptr;
    Text* levelStatus = nullptr;
    Button* previous = nullptr;  // "Previous level"
    Button* next = nullptr;      // "Next level"
    Button* play = nullptr;      // "Play"
    GameObject* lock = nullptr;  // the play button's lock mark
    Text* version = nullptr;
    std::vector<Button*> levelButtons;  // "Level 1", …
    Button* howToPlay = nullptr;
    GameObject* howToPlayPanel = nullptr;
};
// The menu's widgets under `canvas`, wired to a new MainMenu that plays
// `scenery`'s themes.
MenuScreenParts BuildMenuScreen(GameObject* canvas, const MenuLevels& levels,
                                const MenuSceneryParts& scenery);

}  // namespace ww
