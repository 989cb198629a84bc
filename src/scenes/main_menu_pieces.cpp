/*
 * Builds the main menu in code: plain coloured meshes for the islands, then the sky, sun and
 * music, then the widgets of the screen. BuildMenuScreen needs the result of BuildMenuScenery,
 * because it hands both themes to the MainMenu component it creates; BuildMenuIslands takes
 * nothing from either. The order of the level list ties the pieces together: island i, level
 * button i and entry i of the menu's levelList all belong to levels[i]. Clicks reach the menu
 * through callbacks that hold a Ref to it, and each builder returns pointers to the main objects
 * it made.
 */
#include "scenes/main_menu_pieces.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "levels/floating_island.h"
#include "levels/level_colors.h"
#include "levels/level_info.h"
#include "levels/main_menu.h"
#include "levels/main_menu_island_ground.h"
#include "levels/skybox_controller.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "profile/translated_text.h"
#include "scenes/camera_rig.h"
#include "scenes/scenery_pieces.h"

namespace ww {
namespace {

// ---- plain meshes for the islands

constexpr float kIslandRadius = 14;
constexpr int kIslandSides = 24;
constexpr float kIslandDepth = 9;  // the rock under the disc
constexpr float kRoadWidth = 3.5f;
constexpr float kRoadLift = 0.05f;   // keeps the road over the disc it lies on
constexpr float kMusicSeconds = 60;  // stands for the themes until they are synthesised

// Adds a triangle facing away from `inside`.
void AddOutward(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, const Vec3& inside, const Color& color) {
    // The cross product is the face normal for this corner order; if it points towards `inside`,
    // swapping two corners turns it round. On the island disc, centre, p, q gives a normal
    // pointing down while the face lies above `below`, so the product is negative and the order
    // becomes centre, q, p. Callers may list corners in either order as long as `inside` is behind
    // the face.
    if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - inside) < 0) std::swap(b, c);
    for (const Vec3& v : {a, b, c}) {
        // The index is taken before the vertex is added, so it names the slot about to be filled.
        // Triangles share no vertices, which lets grass and rock meet at the rim with a colour
        // each.
        mesh.triangles.push_back(int(mesh.vertices.size()));
        mesh.vertices.push_back(v);
        mesh.colors.push_back(color);
    }
}

// A flat up-facing disc on y = 0 with a rock hanging under it.
Mesh IslandMesh() {
    Mesh mesh;
    mesh.name = "Island ground";
    // The grass is white in the mesh because its green is the base colour BuildMenuIslands gives
    // the renderer; the rock carries its own colour.
    const Color grass = Color::white(), rock{0.55f, 0.45f, 0.36f, 1};
    // `below` lies under the disc and `core` inside the rock. The middle of a rock face is a third
    // of the way down, -9 / 3 = -3, so seen from `core` it lies level and straight outwards.
    const Vec3 centre{0, 0, 0}, apex{0, -kIslandDepth, 0}, below{0, -1, 0}, core{0, -3, 0};
    for (int i = 0; i < kIslandSides; ++i) {
        // Each of the 24 slices spans 15 degrees, and the last ends at the full turn to close the
        // rim. A slice adds one grass and one rock triangle, 48 in all.
        const float a = 2 * glm::pi<float>() * float(i) / kIslandSides;
        const float b = 2 * glm::pi<float>() * float(i + 1) / kIslandSides;
        const Vec3 p{kIslandRadius * std::cos(a), 0, kIslandRadius * std::sin(a)};
        const Vec3 q{kIslandRadius * std::cos(b), 0, kIslandRadius * std::sin(b)};
        AddOutward(mesh, centre, p, q, below, grass);
        AddOutward(mesh, apex, p, q, core, rock);
    }
    return mesh;
}

// The road across the island, south to north.
Mesh RoadMesh() {
    Mesh mesh;
    mesh.name = "Island road";
    // The half sizes are 1.75 and 12.6, so a corner of the road is about 12.7 from the centre and
    // stays on the disc of radius 14.
    const float x = kRoadWidth / 2, z = kIslandRadius * 0.9f, y = kRoadLift;
    const Vec3 below{0, -1, 0};
    AddOutward(mesh, {-x, y, -z}, {x, y, z}, {x, y, -z}, below, Color::white());
    AddOutward(mesh, {-x, y, -z}, {-x, y, z}, {x, y, z}, below, Color::white());
    return mesh;
}

// A house standing at `at`: walls of `size` under a pyramid roof.
void AddHouse(Mesh& mesh, const Vec3& at, const Vec3& size) {
    const Color walls{0.92f, 0.86f, 0.74f, 1}, roof{0.72f, 0.3f, 0.24f, 1};
    const Vec3 h = size * 0.5f;
    // `at` is the middle of the base, so the middle of the box is half its height above it.
    const Vec3 inside = at + Vec3{0, h.y, 0};
    // Maps -1 to 1 on each axis onto the box: sy = -1 is the base and sy = 1 the top of the walls.
    // Values beyond 1 reach outside the walls, which the eaves rely on.
    auto corner = [&](float sx, float sy, float sz) {
        return at + Vec3{sx * h.x, h.y + sy * h.y, sz * h.z};
    };
    // The four corners of a face, in order around it.
    const float cu[4] = {-1, 1, 1, -1}, cv[4] = {-1, -1, 1, 1};
    // Each axis and side fixes one face of the box while u and v walk round its four corners. The
    // two triangles share the diagonal from c[0] to c[2]; the winding differs from face to face,
    // and AddOutward evens it out.
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vec3 c[4];
            for (int k = 0; k < 4; ++k) {
                const float u = cu[k], v = cv[k];
                c[k] = axis == 0   ? corner(side, u, v)
                       : axis == 1 ? corner(u, side, v)
                                   : corner(u, v, side);
            }
            AddOutward(mesh, c[0], c[1], c[2], inside, walls);
            AddOutward(mesh, c[0], c[2], c[3], inside, walls);
        }
    }
    // The roof starts at the wall top and rises 0.6 of the wall height: walls of 2.4 put the apex
    // at 3.84. The inner point at 1.2 times the height falls between the two, inside the pyramid.
    const Vec3 apex = at + Vec3{0, size.y + size.y * 0.6f, 0};
    const Vec3 roofInside = at + Vec3{0, size.y * 1.2f, 0};
    // The eaves stand 15% further out than the walls; a house 3 wide has them 1.725 from its
    // middle instead of 1.5.
    const Vec3 eaves[4] = {corner(-1.15f, 1, -1.15f), corner(1.15f, 1, -1.15f),
                           corner(1.15f, 1, 1.15f), corner(-1.15f, 1, 1.15f)};
    for (int k = 0; k < 4; ++k)
        AddOutward(mesh, eaves[k], eaves[(k + 1) % 4], apex, roofInside, roof);
}

// The village at the road's north end, beside it.
Mesh VillageMesh() {
    Mesh mesh;
    mesh.name = "Island village";
    // The x offsets keep the eaves off the road, whose edge is at 1.75. The closest is the third
    // house: 4 - 1.3 * 1.15 leaves about 2.5.
    AddHouse(mesh, {-4.5f, 0, 7}, {3, 2.4f, 3});
    AddHouse(mesh, {4.5f, 0, 6}, {3.4f, 2.8f, 2.8f});
    AddHouse(mesh, {-4, 0, 1.5f}, {2.6f, 2, 2.6f});
    return mesh;
}

MeshRenderer* AddMesh(GameObject* object, Mesh mesh, const Color& color) {
    object->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(std::move(mesh));
    auto* renderer = object->AddComponent<MeshRenderer>();
    // Only the colour is written, into the material the new renderer already has.
    renderer->material->SetColor(LevelColors::kBaseColor, color);
    return renderer;
}

GameObject* Child(const std::string& name, GameObject* parent) {
    return GameObject::Create(name, &parent->transform());
}

// ---- the screen

// Reference-pixel sizes (1920 x 1080 reference screen).
constexpr Vec2 kArrowSize{140, 140};
constexpr Vec2 kPlaySize{360, 110};
constexpr Vec2 kEntrySize{150, 120};
constexpr float kEntryGap = 20;
constexpr Vec2 kStarSize{30, 30};

// Stores the key on a component instead of writing the text here. A null label is skipped, so the
// result of label() can be passed straight in.
void Translate(Text* label, const std::string& key) {
    if (label) label->gameObject()->AddComponent<TranslatedText>()->param = key;
}

// Position comes before size here, while Place takes size before position. Both are Vec2, so
// mixing them up still compiles.
Text* AddLabel(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
               float fontSize) {
    auto* label = UI::Create<Text>(name, parent);
    label->fontSize = fontSize;
    label->GetComponent<RectLayout>()->Place(anchor, size, position);
    return label;
}

Button* AddButton(GameObject* parent, const std::string& name, const std::string& label,
                  Vec2 anchor, Vec2 position, Vec2 size, std::function<void(MainMenu&)> action,
                  MainMenu* menu) {
    Button* button = UI::CreateButton(name, parent, label);
    button->GetComponent<RectLayout>()->Place(anchor, size, position);
    // The callback keeps a Ref, not the bare pointer, and tests it at each click, so a click
    // without a menu does nothing.
    Ref<MainMenu> owner(menu);
    button->onClick.AddListener([owner, action] {
        if (owner) action(*owner);
    });
    return button;
}

// A lock mark: a picture with the word under it.
GameObject* AddLock(GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size, float fontSize) {
    auto* lock = UI::Create<Image>("Lock", parent);
    lock->sprite = "lock";
    lock->GetComponent<RectLayout>()->Place(anchor, size, position);
    Text* word = AddLabel(lock->gameObject(), "Text", {0.5f, 0.5f}, {0, 0}, size, fontSize);
    Translate(word, "locked");
    // The mark starts hidden, word included, and its owner gets the object to switch it on.
    lock->gameObject()->SetActive(false);
    return lock->gameObject();
}

void BuildLevelList(GameObject* canvas, const MenuLevels& levels, MainMenu* menu,
                    MenuScreenParts& parts) {
    GameObject* list = UI::CreateWidgetObject("Level list", canvas);
    list->GetComponent<RectLayout>()->Stretch();
    const float step = kEntrySize.x + kEntryGap;
    // Centres the row on the anchor. With 5 levels and a step of 170 the buttons stand at -340,
    // -170, 0, 170 and 340; up to 11 fit the 1920 width, taking 1850.
    const float first = -step * float(levels.size() - 1) / 2;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Copied into the callback, so each button keeps its own index. The click passes this
        // place in the list, while the button shows levelNumber; the two need not agree.
        const int index = int(i);
        Button* button = AddButton(
            list, levels[i]->sceneName(), std::to_string(levels[i]->levelNumber), {0.5f, 1},
            {first + step * float(i), -100}, kEntrySize,
            [index](MainMenu& m) { m.SelectLevel(index); }, menu);
        Text* number = button->label();
        number->fontSize = 48;
        number->GetComponent<RectLayout>()->Place({0.5f, 0}, {kEntrySize.x, 64}, {0, 6});
        MainMenu::LevelEntry entry;
        entry.button = button;
        // The stars stand at -38, 0 and 38 from the middle: a width of 30 and a gap of 8. They
        // start in the menu's "off" colour, so the menu has to exist before this list is built.
        for (int k = 0; k < 3; ++k) {
            auto* star = UI::Create<Image>("Star " + std::to_string(k + 1), button->gameObject());
            star->color = menu->starOffColor;
            star->GetComponent<RectLayout>()->Place({0.5f, 1}, kStarSize,
                                                    {float(k - 1) * (kStarSize.x + 8), -12});
            entry.stars.emplace_back(star);
        }
        entry.lock = AddLock(button->gameObject(), {1, 0}, {-26, 26}, {60, 44}, 16);
        // Entries are added in level order, so an index into `levels` also finds its entry here.
        menu->levelList.push_back(entry);
        parts.levelButtons.push_back(button);
    }
}

void BuildHowToPlay(GameObject* canvas, MainMenu* menu, MenuScreenParts& parts) {
    GameObject* panel = UI::CreateWidgetObject("How to play", canvas);
    panel->GetComponent<RectLayout>()->Place({0.5f, 0.5f}, {1000, 560});
    panel->AddComponent<Image>()->sprite = "panel";
    Translate(AddLabel(panel, "Title", {0.5f, 0}, {0, 60}, {900, 80}, 52), "howtoplay");
    // The three pages lie on the same spot and go to the menu in reading order; showing one at a
    // time is left to the menu. Their keys are "howtoplay1" to "howtoplay3", while the title and
    // the opening button use plain "howtoplay".
    for (int page = 1; page <= 3; ++page) {
        Text* text =
            AddLabel(panel, "Page " + std::to_string(page), {0.5f, 0.5f}, {0, -10}, {860, 260}, 36);
        Translate(text, "howtoplay" + std::to_string(page));
        menu->howToPlayScreens.emplace_back(text->gameObject());
    }
    Translate(AddButton(
                  panel, "Next page", "", {0.5f, 1}, {-170, -70}, {280, 90},
                  [](MainMenu& m) { m.GoToNextTutorial(); }, menu)
                  ->label(),
              "next");
    // Shared by the two callbacks that show and hide the panel; like the menu, it is tested before
    // use.
    Ref<GameObject> shown(panel);
    Translate(AddButton(
                  panel, "Close", "", {0.5f, 1}, {170, -70}, {280, 90},
                  [shown](MainMenu& m) {
                      m.DisableAll();
                      if (shown) shown->SetActive(false);
                  },
                  menu)
                  ->label(),
              "close");
    panel->SetActive(false);
    parts.howToPlayPanel = panel;
    // This button hangs from the canvas, not the panel, so it stays usable while the panel is
    // hidden. It shows the panel before telling the menu to open the guide; Close goes the other
    // way round.
    parts.howToPlay = AddButton(
        canvas, "How to play button", "", {0, 1}, {190, -110}, {300, 80},
        [shown](MainMenu& m) {
            if (shown) shown->SetActive(true);
            m.OpenHowToPlay();
        },
        menu);
    Translate(parts.howToPlay->label(), "howtoplay");
}

AudioSource* AddTheme(GameObject* parent, const std::string& clip) {
    // The clip's name also names the object that plays it.
    auto* source = Child(clip, parent)->AddComponent<AudioSource>();
    source->clip = {clip, kMusicSeconds};
    source->loop = true;
    source->playOnAwake = true;  // both play; the menu mixes them by volume
    source->outputAudioMixerGroup = AudioMixer::kMusicGroup;
    return source;
}

}  // namespace

std::vector<MenuIslandParts> BuildMenuIslands(const MenuLevels& levels) {
    BuildScope scope;
    std::vector<MenuIslandParts> islands;
    GameObject* root = GameObject::Create("Islands");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        MenuIslandParts parts;
        parts.island = Child("Island " + std::to_string(i + 1), root);
        // Islands stand in a row from x = 0, one spacing apart, so the island's index alone gives
        // its place.
        parts.island->transform().SetPosition({kMenuIslandSpacing * float(i), 0, 0});
        parts.groundRenderer =
            AddMesh(Child("Ground", parts.island), IslandMesh(), {0.4f, 0.65f, 0.32f, 1});
        parts.pathRenderer =
            AddMesh(Child("Road", parts.island), RoadMesh(), {0.78f, 0.64f, 0.43f, 1});
        // The houses have their colours in the mesh, hence the white base. This renderer is not
        // given to the ground component below, which receives just the ground and the road.
        AddMesh(Child("Village", parts.island), VillageMesh(), Color::white());
        parts.ground = parts.island->AddComponent<MainMenuIslandGround>();
        // Counted from 0 like the level list, while the object's name counts from 1.
        parts.ground->lvlIndex = int(i);
        parts.ground->groundRenderer = parts.groundRenderer;
        parts.ground->pathRenderer = parts.pathRenderer;
        parts.floating = parts.island->AddComponent<FloatingIsland>();
        islands.push_back(parts);
    }
    return islands;
}

MenuSceneryParts BuildMenuScenery(const MenuLevels& levels) {
    BuildScope scope;
    MenuSceneryParts parts;
    // The painter starts from what the sky keeper leaves on screen: the first
    // level's sky with the safe top and clouds.
    LevelColorsTemplate start;
    // Copies the colours, so the changes below do not reach the shared level record. With no
    // levels, a null first level or one without colours, the default template is used.
    if (!levels.empty() && levels.front() && levels.front()->colors)
        start = *levels.front()->colors;
    start.skyTopColor = SkyboxController::safeSky;
    start.cloudsColor = SkyboxController::safeCloudsLight;
    start.cloudShadowsColor = SkyboxController::safeClouds;
    // The sky and the painter both get the changed copy, so they start from the same colours. The
    // keeper needs the sky and the sun, and the painter the sun, which sets the order here.
    parts.sky = BuildSkybox(&start);
    parts.sun = EnsureSun();
    parts.sun->color = ToColor(start.sunLightColor);
    parts.skyKeeper = GameObject::Create("Skybox controller")->AddComponent<SkyboxController>();
    parts.skyKeeper->skybox = parts.sky;
    parts.skyKeeper->sun = parts.sun;
    parts.painter = BuildLevelColors(parts.sun, start);
    GameObject* music = GameObject::Create("Menu music");
    parts.musicGood = AddTheme(music, "Menu music");
    parts.musicBattle = AddTheme(music, "Music");  // the battle's own theme
    return parts;
}

MenuScreenParts BuildMenuScreen(GameObject* canvas, const MenuLevels& levels,
                                const MenuSceneryParts& scenery) {
    BuildScope scope;
    MenuScreenParts parts;
    // The menu comes first because the button callbacks refer to it and BuildLevelList both reads
    // from it and fills its list.
    MainMenu* menu = parts.menu = GameObject::Create("Main menu")->AddComponent<MainMenu>();
    menu->musicGood = scenery.musicGood;
    menu->musicBattle = scenery.musicBattle;

    parts.levelName = AddLabel(canvas, "Level name", {0.5f, 0}, {0, 70}, {900, 90}, 60);
    parts.levelStatus = AddLabel(canvas, "Level status", {0.5f, 0}, {0, 150}, {700, 60}, 40);
    menu->levelNameLabel = parts.levelName;
    menu->levelStatusLabel = parts.levelStatus;

    parts.previous = AddButton(
        canvas, "Previous level", "<", {0, 0.5f}, {110, 0}, kArrowSize,
        [](MainMenu& m) { m.GoToPreviousLevel(); }, menu);
    parts.next = AddButton(
        canvas, "Next level", ">", {1, 0.5f}, {-110, 0}, kArrowSize,
        [](MainMenu& m) { m.GoToNextLevel(); }, menu);

    // Stands 160 above the row of level buttons, more than the height of either, so they do not
    // overlap.
    parts.play = AddButton(
        canvas, "Play", "", {0.5f, 1}, {0, -260}, kPlaySize, [](MainMenu& m) { m.StartGame(); },
        menu);
    Translate(parts.play->label(), "play");
    // A child of the play button, so it moves with it; the anchor puts it at the button's right
    // edge.
    parts.lock = AddLock(parts.play->gameObject(), {1, 0.5f}, {50, 0}, {120, 90}, 22);
    menu->playButton = parts.play;
    menu->lockImage = parts.lock;

    BuildLevelList(canvas, levels, menu, parts);
    BuildHowToPlay(canvas, menu, parts);

    parts.version = AddLabel(canvas, "Version", {0, 1}, {190, -30}, {340, 40}, 24);
    parts.version->alignment = TextAnchor::MiddleLeft;
    menu->versionText = parts.version;
    return parts;
}

}  // namespace ww
