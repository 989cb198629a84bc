#include "scenes/battle_hud.h"

#include <functional>
#include <string>

#include "battle/game_controller.h"
#include "battle/village_lifes_controller.h"
#include "economy/price_display.h"
#include "platform/ui/ui.h"

namespace ww {

namespace {

// Reference-pixel sizes of the HUD's widgets (1920 x 1080 reference screen).
constexpr Vec2 kButtonSize{260, 90};
constexpr Vec2 kSmallButtonSize{120, 90};
constexpr Vec2 kPanelSize{900, 600};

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

void BuildPreBattlePanel(UIView* view, GameController& controller) {
    GameObject* panel = view->gameObject();
    Ref<GameController> owner(&controller);
    controller.levelNameText = AddLabel(panel, "Level name", "", {0.5f, 0}, {0, 60});
    Text* extraLifes = AddLabel(panel, "Extra lifes", "", {0.5f, 0.5f}, {0, -40});
    if (auto* lives = controller.GetComponent<VillageLifesController>())
        lives->extraLifesText = extraLifes;
    auto* price = UI::CreateWidgetObject("Pre-battle price", panel)->AddComponent<PriceDisplay>();
    price->GetComponent<RectLayout>()->Place({0.5f, 0.5f}, {300, 70}, {0, 40});
    price->costText = UI::Create<Text>("Cost", price->gameObject());
    controller.preBattleDiamondsPrice = price;
    AddButton(
        panel, "Remove extra life", "-", {0.5f, 0.5f}, {-220, -40},
        [] {
            if (auto* lives = VillageLifesController::instance) lives->RemoveExtraLife();
        },
        kSmallButtonSize);
    AddButton(
        panel, "Add extra life", "+", {0.5f, 0.5f}, {220, -40},
        [] {
            if (auto* lives = VillageLifesController::instance) lives->AddExtraLife();
        },
        kSmallButtonSize);
    AddButton(panel, "Start battle", "Start", {0.5f, 1}, {0, -80}, [owner] {
        if (!owner) return;
        owner->StartBattle();
        owner->playingUI->GoToNode("Game");
    });
}

void BuildPlayingHud(UIView* view, GameController& controller) {
    GameObject* hud = view->gameObject();
    Ref<GameController> owner(&controller);
    auto call = [owner](void (GameController::*method)()) {
        return [owner, method] {
            if (owner) (owner.get()->*method)();
        };
    };
    AddButton(
        hud, "Pause", "II", {1, 0}, {-80, 60},
        [owner] {
            if (!owner) return;
            owner->PauseGame();
            owner->playingUI->GoToNode("pause");
        },
        kSmallButtonSize);
    Button* speed = AddButton(hud, "Speed", "1x", {1, 0}, {-220, 60},
                              call(&GameController::ChangeSpeed), kSmallButtonSize);
    controller.speedText = speed->label();
    AddButton(hud, "Build", "Build", {0, 1}, {160, -70}, [owner] {
        if (owner) owner->SwitchToBuildMode(owner->state != GameController::BUILDING);
    });
    AddButton(hud, "Airstrike", "Air strike", {1, 1}, {-160, -70},
              call(&GameController::UseAirstrike));
    controller.enemiesKilledText = AddLabel(hud, "Enemies killed", "0", {0, 0}, {220, 50});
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

void BuildBattleHud(GameController& controller) {
    GameObject* canvas = UI::CreateCanvas("Battle UI", 10);
    controller.mainCanvas = canvas;
    auto* flow = canvas->AddComponent<UIFlow>();
    controller.playingUI = flow;

    UIView* preBattle = CreateScreen("Pre battle", canvas, true);
    BuildPreBattlePanel(preBattle, controller);
    UIView* playing = CreateScreen("Game", canvas, false);
    BuildPlayingHud(playing, controller);
    UIView* pause = CreateScreen("Pause", canvas, true);
    BuildPauseScreen(pause, controller);
    UIView* lost = CreateScreen("Defeat", canvas, true);
    BuildEndScreen(lost, controller, "The village has fallen");
    UIView* won = CreateScreen("Victory", canvas, true);
    BuildEndScreen(won, controller, "Victory!");

    flow->AddNode("Pre battle", preBattle);
    flow->AddNode("Game", playing);
    flow->AddNode("pause", pause);
    flow->AddNode("Game over", lost);
    flow->AddNode("You won", won);
    // Screens that keep the HUD's place without a panel of their own yet.
    flow->AddNode("Airstrike", nullptr);
    flow->AddNode("Build Place Archer", nullptr);
    flow->AddNode("Build Place ground character", nullptr);
    flow->startNode = "Pre battle";
    flow->animated = false;
}

}  // namespace ww
