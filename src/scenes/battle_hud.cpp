// The battle's screens: the pre-battle panel, the playing HUD, pause, defeat
// and victory, as views of one screen flow the battle controller moves.
#include <functional>
#include <string>

#include "battle/game_controller.h"
#include "battle/village_lifes_controller.h"
#include "economy/price_display.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "scenes/battle_pieces.h"
#include "waves/spawner.h"

namespace ww {

namespace {

// Reference-pixel sizes of the HUD's widgets (1920 x 1080 reference screen).
constexpr Vec2 kButtonSize{260, 90};
constexpr Vec2 kSmallButtonSize{120, 90};
constexpr Vec2 kPanelSize{900, 600};
constexpr Vec2 kIconSize{60, 60};
constexpr Vec2 kBannerSize{700, 140};
constexpr Vec2 kFastWaveSize{300, 110};
constexpr float kBannerFontSize = 64;

UIView* CreateScreen(const std::string& name, GameObject* canvas, bool panel) {
    auto* view = UI::Create<UIView>(name, canvas);
    auto* layout = view->GetComponent<RectLayout>();
    if (panel) {
        layout->Place({0.5f, 0.5f}, kPanelSize);
        view->gameObject()->AddComponent<Image>()->sprite = "panel";
    } else {
        layout->Stretch();
    }
    return view;
}

Button* AddButton(GameObject* parent, const std::string& name, const std::string& label,
                  Vec2 anchor, Vec2 position, std::function<void()> action,
                  Vec2 size = kButtonSize) {
    Button* button = UI::CreateButton(name, parent, label);
    button->GetComponent<RectLayout>()->Place(anchor, size, position);
    button->onClick.AddListener(std::move(action));
    return button;
}

Text* AddLabel(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor,
               Vec2 position, Vec2 size = {400, 70}) {
    auto* label = UI::Create<Text>(name, parent);
    label->text = text;
    label->GetComponent<RectLayout>()->Place(anchor, size, position);
    return label;
}

void BuildPreBattlePanel(UIView* view, GameController& controller, HudParts& parts) {
    GameObject* panel = view->gameObject();
    Ref<GameController> owner(&controller);
    parts.levelName = AddLabel(panel, "Level name", "", {0.5f, 0}, {0, 60});
    controller.levelNameText = parts.levelName;
    parts.extraLifes = AddLabel(panel, "Extra lifes", "", {0.5f, 0.5f}, {0, -40});
    if (auto* lives = controller.GetComponent<VillageLifesController>())
        lives->extraLifesText = parts.extraLifes;
    auto* price = UI::CreateWidgetObject("Pre-battle price", panel)->AddComponent<PriceDisplay>();
    price->GetComponent<RectLayout>()->Place({0.5f, 0.5f}, {300, 70}, {0, 40});
    price->costText = UI::Create<Text>("Cost", price->gameObject());
    parts.extrasPrice = price;
    controller.preBattleDiamondsPrice = price;
    parts.removeExtraLife = AddButton(
        panel, "Remove extra life", "-", {0.5f, 0.5f}, {-220, -40},
        [] {
            if (auto* lives = VillageLifesController::instance) lives->RemoveExtraLife();
        },
        kSmallButtonSize);
    parts.addExtraLife = AddButton(
        panel, "Add extra life", "+", {0.5f, 0.5f}, {220, -40},
        [] {
            if (auto* lives = VillageLifesController::instance) lives->AddExtraLife();
        },
        kSmallButtonSize);
    parts.startBattle = AddButton(panel, "Start battle", "Start", {0.5f, 1}, {0, -80}, [owner] {
        if (!owner) return;
        owner->StartBattle();
        owner->playingUI->GoToNode("Game");
    });
}

// The wave banner, hidden until the spawner announces a wave; it is the
// controller's waveView.
void BuildWaveBanner(GameObject* hud, GameController& controller, HudParts& parts) {
    parts.waveBanner = UI::Create<UIView>("Wave banner", hud);
    parts.waveBanner->GetComponent<RectLayout>()->Place({0.5f, 0.3f}, kBannerSize);
    parts.waveText = AddLabel(parts.waveBanner->gameObject(), "Wave text", "", {0.5f, 0.5f}, {0, 0},
                              kBannerSize);
    parts.waveText->fontSize = kBannerFontSize;
    parts.waveBanner->gameObject()->SetActive(false);
    controller.waveView = parts.waveBanner;
}

// The fast-wave panel: its button is the bar, and the bonus shows in its place.
void BuildFastWavePanel(GameObject* hud, Spawner* spawner, HudParts& parts) {
    parts.fastWave = UI::Create<UIView>("Fast wave", hud);
    parts.fastWave->GetComponent<RectLayout>()->Place({0.5f, 1}, kFastWaveSize, {0, -90});
    GameObject* panel = parts.fastWave->gameObject();
    Ref<Spawner> owner(spawner);
    parts.fastWaveButton = AddButton(
        panel, "Fast wave button", ">>", {0.5f, 0.5f}, {0, 0},
        [owner] {
            if (owner) owner->ButtonFastWaveClick();
        },
        kFastWaveSize);
    parts.fastWaveBar = parts.fastWaveButton->GetComponent<Image>();
    parts.fastWaveBar->sprite = "fast_wave_bar";
    GameObject* holder = UI::CreateWidgetObject("Earned coins", panel);
    holder->GetComponent<RectLayout>()->Stretch();
    parts.earnedCoins = AddLabel(holder, "Earned coins text", "", {0.5f, 0.5f}, {0, 0});
}

// The spawner's widgets on the playing HUD.
void BuildWaveHud(GameObject* hud, GameController& controller, HudParts& parts) {
    parts.waveCounter = AddLabel(hud, "Wave counter", "-", {0.5f, 0}, {0, 50});
    parts.enemyIcon = UI::Create<Image>("Enemy icon", hud);
    parts.enemyIcon->sprite = "enemy_icon";
    parts.enemyIcon->GetComponent<RectLayout>()->Place({0, 0}, kIconSize, {90, 50});
    BuildWaveBanner(hud, controller, parts);
    auto* spawner = controller.GetComponent<Spawner>();
    BuildFastWavePanel(hud, spawner, parts);
    if (!spawner) return;
    spawner->waveUItext = parts.waveCounter;
    spawner->enemyIcon = parts.enemyIcon;
    spawner->waveText = parts.waveText;
    spawner->fastWaveView = parts.fastWave;
    spawner->fastWaveButtonBackground = parts.fastWaveBar;
    spawner->earnedCoinsText = parts.earnedCoins;
}

void BuildPlayingHud(UIView* view, GameController& controller, HudParts& parts) {
    GameObject* hud = view->gameObject();
    Ref<GameController> owner(&controller);
    auto call = [owner](void (GameController::*method)()) {
        return [owner, method] {
            if (owner) (owner.get()->*method)();
        };
    };
    parts.pauseButton = AddButton(
        hud, "Pause", "II", {1, 0}, {-80, 60},
        [owner] {
            if (!owner) return;
            owner->PauseGame();
            owner->playingUI->GoToNode("pause");
        },
        kSmallButtonSize);
    parts.speedButton = AddButton(hud, "Speed", "1x", {1, 0}, {-220, 60},
                                  call(&GameController::ChangeSpeed), kSmallButtonSize);
    parts.speedText = parts.speedButton->label();
    controller.speedText = parts.speedText;
    parts.buildButton = AddButton(hud, "Build", "Build", {0, 1}, {160, -70}, [owner] {
        if (owner) owner->SwitchToBuildMode(owner->state != GameController::BUILDING);
    });
    parts.airstrikeButton = AddButton(hud, "Airstrike", "Air strike", {1, 1}, {-160, -70},
                                      call(&GameController::UseAirstrike));
    parts.enemiesKilled = AddLabel(hud, "Enemies killed", "0", {0, 0}, {220, 50});
    controller.enemiesKilledText = parts.enemiesKilled;
    BuildWaveHud(hud, controller, parts);
}

void BuildPauseScreen(UIView* view, GameController& controller) {
    GameObject* panel = view->gameObject();
    Ref<GameController> owner(&controller);
    AddLabel(panel, "Title", "Paused", {0.5f, 0}, {0, 70});
    AddButton(panel, "Continue", "Continue", {0.5f, 0.5f}, {0, -100}, [owner] {
        if (!owner) return;
        owner->ContinueGame();
        owner->playingUI->GoToNode("Game");
    });
    AddButton(panel, "Restart", "Restart", {0.5f, 0.5f}, {0, 20}, [owner] {
        if (owner) owner->ShowRestartPopup();
    });
    AddButton(panel, "Main menu", "Main menu", {0.5f, 0.5f}, {0, 140}, [owner] {
        if (owner) owner->ShowMainMenuPopup();
    });
}

void BuildEndScreen(UIView* view, GameController& controller, const std::string& title) {
    GameObject* panel = view->gameObject();
    Ref<GameController> owner(&controller);
    AddLabel(panel, "Title", title, {0.5f, 0}, {0, 70});
    AddButton(panel, "Main menu", "Main menu", {0.5f, 1}, {-160, -80}, [owner] {
        if (owner) owner->GoToMainMenu();
    });
    AddButton(panel, "Restart", "Play again", {0.5f, 1}, {160, -80}, [owner] {
        if (owner) owner->RestartScene();
    });
}

}  // namespace

HudParts BuildHud(GameController& controller) {
    BuildScope scope;
    HudParts parts;
    parts.canvas = UI::CreateCanvas("Battle UI", 10);
    controller.mainCanvas = parts.canvas;
    parts.flow = parts.canvas->AddComponent<UIFlow>();
    controller.playingUI = parts.flow;

    parts.preBattle = CreateScreen("Pre battle", parts.canvas, true);
    BuildPreBattlePanel(parts.preBattle, controller, parts);
    parts.playing = CreateScreen("Game", parts.canvas, false);
    BuildPlayingHud(parts.playing, controller, parts);
    parts.pause = CreateScreen("Pause", parts.canvas, true);
    BuildPauseScreen(parts.pause, controller);
    parts.defeat = CreateScreen("Defeat", parts.canvas, true);
    BuildEndScreen(parts.defeat, controller, "The village has fallen");
    parts.victory = CreateScreen("Victory", parts.canvas, true);
    BuildEndScreen(parts.victory, controller, "Victory!");

    UIFlow* flow = parts.flow;
    flow->AddNode("Pre battle", parts.preBattle);
    flow->AddNode("Game", parts.playing);
    flow->AddNode("pause", parts.pause);
    flow->AddNode("Game over", parts.defeat);
    flow->AddNode("You won", parts.victory);
    // Screens that keep the HUD's place without a panel of their own yet.
    flow->AddNode("Airstrike", nullptr);
    flow->AddNode("Build Place Archer", nullptr);
    flow->AddNode("Build Place ground character", nullptr);
    flow->startNode = "Pre battle";
    flow->animated = false;
    return parts;
}

}  // namespace ww
