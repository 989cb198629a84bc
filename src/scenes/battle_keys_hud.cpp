// Keyboard and controller play on the battle HUD: the BattleKeys component
// wired to the buttons it presses, the key help overlay and the ring that
// marks the build location the keys have chosen.
//
//   Battle UI/Key help              the overlay (H, F1), hidden at first
//   Battle UI/Key help/Line <key>   one line per text key below
//   Key highlight                   the ring, shown in build mode on the chosen location
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_keys.h"
#include "platform/engine/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "profile/translated_text.h"
#include "scenes/battle_pieces.h"
#include "settings/key_map_panel.h"

namespace ww {
namespace {

// Reference pixels (1920 x 1080 reference screen).
constexpr Vec2 kHelpSize{1500, 1000};
constexpr float kHelpLineHeight = 62;
constexpr float kHelpTitleFont = 40;
constexpr float kHelpLineFont = 28;

// The ring's inner and outer radius: just around a location's 6 m tap box.
constexpr float kRingInner = 3.4f;
constexpr float kRingOuter = 4.2f;
constexpr int kRingSegments = 24;
constexpr Color kRingColor{1.0f, 0.85f, 0.2f, 1};

// The lines after the player's own keys: the fixed ones and the controller.
const std::vector<std::string>& FixedHelpLines() {
    static const std::vector<std::string> lines = {"keyhelpextras", "keyhelppad"};
    return lines;
}

Text* HelpLine(GameObject* panel, const std::string& name, const std::string& key, float y,
               float fontSize) {
    auto* label = UI::Create<Text>(name, panel);
    label->GetComponent<RectLayout>()->Place({0.5f, 0}, {kHelpSize.x - 80, kHelpLineHeight},
                                             {0, y});
    label->fontSize = fontSize;
    label->gameObject()->AddComponent<TranslatedText>()->param = key;
    return label;
}

UIView* BuildKeyHelp(GameObject* canvas) {
    auto* view = UI::Create<UIView>("Key help", canvas);
    view->GetComponent<RectLayout>()->Place({0.5f, 0.5f}, kHelpSize);
    view->gameObject()->AddComponent<Image>()->sprite = "panel";
    GameObject* panel = view->gameObject();
    float y = 60;
    HelpLine(panel, "Title", "keyhelptitle", y, kHelpTitleFont);
    // One line per action with the key the player chose for it.
    for (int i = 0; i < KeyMap::kActions; ++i) {
        y += kHelpLineHeight;
        auto* line =
            UI::Create<Text>("Line " + std::string(kKeyActionTexts[std::size_t(i)]), panel);
        line->GetComponent<RectLayout>()->Place({0.5f, 0}, {kHelpSize.x - 80, kHelpLineHeight},
                                                {0, y});
        line->fontSize = kHelpLineFont;
        auto* help = line->gameObject()->AddComponent<KeyHelpLine>();
        help->action = KeyAction(i);
        help->descriptionKey = kKeyActionTexts[std::size_t(i)];
    }
    for (const std::string& key : FixedHelpLines()) {
        y += kHelpLineHeight + 10;
        HelpLine(panel, "Line " + key, key, y, kHelpLineFont);
    }
    panel->SetActive(false);
    return view;
}

// A flat ring lying on the ground, centred on its object.
std::shared_ptr<Mesh> RingMesh() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Key highlight ring";
    for (int i = 0; i < kRingSegments; ++i) {
        float angle = 2 * 3.14159265f * float(i) / float(kRingSegments);
        Vec3 along{std::cos(angle), 0, std::sin(angle)};
        mesh->vertices.push_back(along * kRingInner);
        mesh->vertices.push_back(along * kRingOuter);
    }
    for (int i = 0; i < kRingSegments; ++i) {
        int a = 2 * i, b = 2 * i + 1, c = 2 * ((i + 1) % kRingSegments),
            d = 2 * ((i + 1) % kRingSegments) + 1;
        // Both windings: the ring is seen from above whatever the culling.
        mesh->triangles.insert(mesh->triangles.end(), {a, b, d, a, d, c, a, d, b, a, c, d});
    }
    return mesh;
}

GameObject* BuildHighlight() {
    GameObject* ring = GameObject::Create("Key highlight");
    ring->AddComponent<MeshFilter>()->mesh = RingMesh();
    ring->AddComponent<MeshRenderer>()->material->SetColor("_BaseColor", kRingColor);
    return ring;
}

}  // namespace

void BuildBattleKeys(HudParts& hud) {
    BuildScope scope;
    auto* keys = UI::Create<BattleKeys>("Battle keys", hud.canvas);
    keys->startBattleButton = hud.startBattle;
    keys->pauseButton = hud.pauseButton;
    keys->speedButton = hud.speedButton;
    keys->buildButton = hud.buildButton;
    keys->fastWaveButton = hud.fastWaveButton;
    keys->resumeButton = hud.resume;
    keys->troopMenuReturn = hud.buildMenu.returnButton;
    keys->troopMenuBuy = hud.buildMenu.buy;
    keys->placeGroundCancel = hud.buildMenu.cancel;
    hud.keyHelp = BuildKeyHelp(hud.canvas);
    keys->helpView = hud.keyHelp;
    keys->highlight = BuildHighlight();
    hud.keys = keys;
}

}  // namespace ww
