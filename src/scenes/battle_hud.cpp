// The battle's screens: the pre-battle panel, the playing HUD, pause, defeat
// and victory, as views of one screen flow the battle controller moves.
#include <functional>
#include <string>

#include "battle/game_controller.h"
#include "battle/game_over_controller.h"
#include "battle/village_lifes_controller.h"
#include "economy/currency_text.h"
#include "economy/game_currency.h"
#include "economy/price_display.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "profile/translated_text.h"
#include "scenes/battle_pieces.h"
#include "scenes/hud_widgets.h"
#include "settings/settings_panel.h"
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
constexpr Vec2 kBalanceSize{220, 60};
// AddBalance gives the number the width its icon leaves, less a gap of 10: 220 - 50 - 10 = 160.
constexpr Vec2 kBalanceIconSize{50, 50};

// `panel` picks the form: a centred 900 x 600 box with a background image, or a view stretched
// over its parent without one.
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

Button* HudButton(GameObject* parent, const std::string& name, const std::string& label,
                  Vec2 anchor, Vec2 position, std::function<void()> action,
                  Vec2 size = kButtonSize) {
    return AddButton(parent, name, label, anchor, position, std::move(action), size);
}

// An anchor is a fraction of the parent and `position` an offset from it. y grows downwards, so a
// title at {0.5, 0} with {0, 70} lies below the middle of the top edge.
Text* AddLabel(GameObject* parent, const std::string& name, const std::string& text, Vec2 anchor,
               Vec2 position, Vec2 size = {400, 70}) {
    auto* label = UI::Create<Text>(name, parent);
    label->text = text;
    label->GetComponent<RectLayout>()->Place(anchor, size, position);
    return label;
}

// The label shows the text of `key` in the player's language, and follows a
// change of language.
void Translate(Text* label, const std::string& key) {
    // The key has to be in place before TranslatedText::Start runs, as that does the first fill.
    if (label) label->gameObject()->AddComponent<TranslatedText>()->param = key;
}

// The button is made with an empty label that TranslatedText fills later; without a language table
// it stays empty. Signs such as "+" or ">>" need no key and go through HudButton.
Button* TranslatedHudButton(GameObject* parent, const std::string& name, const std::string& key,
                            Vec2 anchor, Vec2 position, std::function<void()> action,
                            Vec2 size = kButtonSize) {
    Button* button = HudButton(parent, name, "", anchor, position, std::move(action), size);
    Translate(button->label(), key);
    return button;
}

// A balance the wallet, the village or the air strike keeps: its icon and
// its number, which follows every change.
Text* AddBalance(GameObject* parent, const std::string& name, GameCurrency::CURRENCY kind,
                 const char* icon, Vec2 anchor, Vec2 position) {
    // Icon and number hang on one holder, so a single anchor and position place the pair.
    GameObject* holder = UI::CreateWidgetObject(name, parent);
    holder->GetComponent<RectLayout>()->Place(anchor, kBalanceSize, position);
    auto* picture = UI::Create<Image>("Icon", holder);
    picture->sprite = icon;
    picture->GetComponent<RectLayout>()->Place({0, 0.5f}, kBalanceIconSize,
                                               {kBalanceIconSize.x / 2, 0});
    // The number starts right of its icon and grows to the right.
    Text* amount = AddLabel(holder, "Amount", "0", {1, 0.5f}, {0, 0},
                            {kBalanceSize.x - kBalanceIconSize.x - 10, kBalanceSize.y});
    amount->alignment = TextAnchor::MiddleLeft;
    // `type` tells CurrencyText which balance to write over the starting "0".
    amount->gameObject()->AddComponent<CurrencyText>()->type = kind;
    return amount;
}

// Widgets that game code writes to are handed to the battle or lives controller as well as stored
// in `parts`, so their empty texts can be filled later.
void BuildPreBattlePanel(UIView* view, GameController& controller, HudParts& parts) {
    GameObject* panel = view->gameObject();
    // The start action keeps a Ref, not the reference: a click after the controller is gone then
    // does nothing.
    Ref<GameController> owner(&controller);
    parts.levelName = AddLabel(panel, "Level name", "", {0.5f, 0}, {0, 60});
    controller.levelNameText = parts.levelName;
    parts.extraLifes = AddLabel(panel, "Extra lifes", "", {0.5f, 0.5f}, {0, -40});
    // Without the lives component the panel is still built in full; only this text stays
    // unconnected.
    if (auto* lives = controller.GetComponent<VillageLifesController>())
        lives->extraLifesText = parts.extraLifes;
    auto* price = UI::CreateWidgetObject("Pre-battle price", panel)->AddComponent<PriceDisplay>();
    price->GetComponent<RectLayout>()->Place({0.5f, 0.5f}, {300, 70}, {0, 40});
    price->costText = UI::Create<Text>("Cost", price->gameObject());
    price->costText->GetComponent<RectLayout>()->Place({0.5f, 0.5f}, {120, 60}, {30, 0});
    // The price's currency beside it, and a heart beside the lives it buys.
    price->currencyImage =
        UI::CreatePlaced<Image>("Currency", price->gameObject(), {0.5f, 0.5f}, {52, 52}, {-40, 0});
    UI::CreatePlaced<Image>("Lives icon", panel, {0.5f, 0.5f}, {56, 56}, {-75, -40})->sprite =
        "lifes_icon";
    parts.extrasPrice = price;
    controller.preBattleDiamondsPrice = price;
    // This button and the "+" one look the lives controller up at each click, so they act on
    // whichever instance is live and do nothing without one.
    parts.removeExtraLife = HudButton(
        panel, "Remove extra life", "-", {0.5f, 0.5f}, {-220, -40},
        [] {
            if (auto* lives = VillageLifesController::instance) lives->RemoveExtraLife();
        },
        kSmallButtonSize);
    parts.addExtraLife = HudButton(
        panel, "Add extra life", "+", {0.5f, 0.5f}, {220, -40},
        [] {
            if (auto* lives = VillageLifesController::instance) lives->AddExtraLife();
        },
        kSmallButtonSize);
    // What the extras are paid with.
    AddBalance(panel, "Diamonds", GameCurrency::DIAMONTS, "diamond_icon", {0, 0}, {150, 60});
    parts.startBattle =
        TranslatedHudButton(panel, "Start battle", "start", {0.5f, 1}, {0, -80}, [owner] {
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
    // Hidden only once its label is built. `parts` and the controller keep pointers to it, so it
    // can be filled and shown later.
    parts.waveBanner->gameObject()->SetActive(false);
    controller.waveView = parts.waveBanner;
}

// The fast-wave panel: its button is the bar, and the bonus shows in its place.
void BuildFastWavePanel(GameObject* hud, Spawner* spawner, HudParts& parts) {
    parts.fastWave = UI::Create<UIView>("Fast wave", hud);
    parts.fastWave->GetComponent<RectLayout>()->Place({0.5f, 1}, kFastWaveSize, {0, -90});
    GameObject* panel = parts.fastWave->gameObject();
    // `spawner` may be null, as BuildWaveHud builds this panel before it checks; a click then does
    // nothing.
    Ref<Spawner> owner(spawner);
    parts.fastWaveButton = HudButton(
        panel, "Fast wave button", ">>", {0.5f, 0.5f}, {0, 0},
        [owner] {
            if (owner) owner->ButtonFastWaveClick();
        },
        kFastWaveSize);
    // BuildWaveHud hands this image to the spawner. Bar and button background are one widget, so
    // whatever changes the bar changes the button's look.
    parts.fastWaveBar = parts.fastWaveButton->GetComponent<Image>();
    parts.fastWaveBar->sprite = "fast_wave_bar";
    // The holder sits beside the button, not under it, so hiding the button leaves the bonus
    // visible.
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
    // Without a spawner the widgets still exist and `parts` is filled; only the wiring below is
    // skipped.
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
    // Turns a GameController method into a click action that runs only while the controller
    // exists. It fits methods without arguments, as in call(&GameController::ChangeSpeed). Build
    // passes a bool and Pause also moves the flow, so those two have lambdas of their own.
    auto call = [owner](void (GameController::*method)()) {
        return [owner, method] {
            if (owner) (owner.get()->*method)();
        };
    };
    parts.pauseButton = HudButton(
        hud, "Pause", "II", {1, 0}, {-80, 60},
        [owner] {
            // Pausing the battle and showing the pause screen are separate steps, and both are
            // needed; Continue on the pause panel does the opposite pair.
            if (!owner) return;
            owner->PauseGame();
            owner->playingUI->GoToNode("pause");
        },
        kSmallButtonSize);
    // Pause and Speed share an anchor and are 120 wide, so offsets 140 apart leave a gap of 20.
    parts.speedButton = HudButton(hud, "Speed", "1x", {1, 0}, {-220, 60},
                                  call(&GameController::ChangeSpeed), kSmallButtonSize);
    // The controller gets the button's own label, so the speed it writes appears on the button.
    parts.speedText = parts.speedButton->label();
    controller.speedText = parts.speedText;
    // Build and Air strike keep to the corners: on a 4:3 window the build
    // mode's row of ground troops fills the width between them.
    parts.buildButton = TranslatedHudButton(hud, "Build", "build", {0, 1}, {40, -70}, [owner] {
        // The button is a toggle: in state BUILDING it asks to leave build mode, in any other
        // state to enter it.
        if (owner) owner->SwitchToBuildMode(owner->state != GameController::BUILDING);
    });
    parts.airstrikeButton = TranslatedHudButton(hud, "Airstrike", "airstrike", {1, 1}, {-40, -70},
                                                call(&GameController::UseAirstrike));
    parts.enemiesKilled = AddLabel(hud, "Enemies killed", "0", {0, 0}, {220, 50});
    // What the player has to spend and to lose, in a row under the counters.
    AddBalance(hud, "Coins", GameCurrency::COINS, "coin_icon", {0, 0}, {150, 130});
    // The row steps by 240 (150, 390, 630), which leaves 20 between balances 220 wide.
    AddBalance(hud, "Lives", GameCurrency::LIFES, "lives_icon", {0, 0}, {390, 130});
    AddBalance(hud, "Diamonds", GameCurrency::DIAMONTS, "diamond_icon", {0, 0}, {630, 130});
    // Kept apart from the row, above the Airstrike button: the same corner, at -150 against the
    // button's -70.
    AddBalance(hud, "Air strikes", GameCurrency::AIRSTRIKES, "airstrike_icon", {1, 1}, {-60, -150});
    controller.enemiesKilledText = parts.enemiesKilled;
    BuildWaveHud(hud, controller, parts);
}

// Continue acts at once; Restart, Main menu and Quit only ask the controller to show a pop-up.
void BuildPauseScreen(UIView* view, GameController& controller, HudParts& parts) {
    GameObject* panel = view->gameObject();
    Ref<GameController> owner(&controller);
    Translate(AddLabel(panel, "Title", "", {0.5f, 0}, {0, 70}), "paused");
    parts.resume =
        TranslatedHudButton(panel, "Continue", "resume", {0.5f, 0.5f}, {0, -100}, [owner] {
            if (!owner) return;
            owner->ContinueGame();
            owner->playingUI->GoToNode("Game");
        });
    TranslatedHudButton(panel, "Restart", "restart", {0.5f, 0.5f}, {0, 20}, [owner] {
        if (owner) owner->ShowRestartPopup();
    });
    TranslatedHudButton(panel, "Main menu", "mainmenu", {0.5f, 0.5f}, {0, 140}, [owner] {
        if (owner) owner->ShowMainMenuPopup();
    });
    parts.quit = TranslatedHudButton(panel, "Quit", "quit", {0.5f, 0.5f}, {0, 250}, [owner] {
        if (owner) owner->ShowQuitPopup();
    });
}

// ---- the end screens

constexpr int kEndScreenStars = 3;
constexpr Vec2 kStarSize{110, 110};
// Measured from centre to centre: stars 110 wide leave a gap of 30.
constexpr float kStarSpacing = 140;
// Used twice, for the clip on the star source and for the clips listed in WireBattleEnd, so both
// stay the same length.
constexpr float kStarClipSeconds = 0.6f;
constexpr float kCountClipSeconds = 0.5f;

// The buttons both end screens have, returned so that each caller can store them in its own fields
// of `parts`.
struct EndScreenButtons {
    Button* mainMenu = nullptr;
    Button* restart = nullptr;
};

// Builds what defeat and victory share: the title and two buttons. Unlike those of the pause
// panel, these buttons call the controller's scene change directly, with no pop-up in between.
EndScreenButtons BuildEndScreen(UIView* view, GameController& controller,
                                const std::string& titleKey) {
    GameObject* panel = view->gameObject();
    Ref<GameController> owner(&controller);
    Translate(AddLabel(panel, "Title", "", {0.5f, 0}, {0, 70}), titleKey);
    EndScreenButtons buttons;
    buttons.mainMenu =
        TranslatedHudButton(panel, "Main menu", "mainmenu", {0.5f, 1}, {-160, -80}, [owner] {
            if (owner) owner->GoToMainMenu();
        });
    buttons.restart =
        TranslatedHudButton(panel, "Restart", "playagain", {0.5f, 1}, {160, -80}, [owner] {
            if (owner) owner->RestartScene();
        });
    return buttons;
}

// The counting loop and the star clips of the end screens.
void BuildEndScreenSounds(GameObject* canvas, HudParts& parts) {
    // The sources hang under the canvas and not under an end screen, so hiding a screen does not
    // silence them.
    GameObject* holder = GameObject::Create("End screen sounds", &canvas->transform());
    auto source = [holder](const std::string& name, float seconds) {
        auto* sound = GameObject::Create(name, &holder->transform())->AddComponent<AudioSource>();
        // One name serves the object and its clip, so renaming the object here also changes the
        // clip it asks for.
        sound->clip = {name, seconds};
        sound->outputAudioMixerGroup = AudioMixer::kSfxGroup;
        return sound;
    };
    parts.coinsCountSound = source("Coins count", kCountClipSeconds);
    parts.starSound = source("Star", kStarClipSeconds);
}

// The texts given here only hold the place: WireBattleEnd passes the labels to the battle end,
// which writes the real time, diamonds and coins.
void BuildVictoryScreen(UIView* view, GameController& controller, HudParts& parts) {
    const EndScreenButtons buttons = BuildEndScreen(view, controller, "victorytitle");
    parts.victoryMainMenu = buttons.mainMenu;
    parts.victoryRestart = buttons.restart;
    GameObject* panel = view->gameObject();
    parts.victoryTime = AddLabel(panel, "Total time", "00:00", {0.5f, 0}, {0, 150});
    parts.victoryDiamonds = AddLabel(panel, "Total diamonds", "+ 0", {0.5f, 0.5f}, {-150, 20});
    parts.victoryCoins = AddLabel(panel, "Total coins", "0", {0.5f, 0.5f}, {150, 20});
    for (int i = 0; i < kEndScreenStars; ++i) {
        // Centres the row on the panel: three stars get the x offsets (0 - 1) * 140 = -140, then 0
        // and 140. Dividing by 2.0f keeps an even count centred too: two stars would get -70 and
        // 70.
        const Vec2 at{(float(i) - (kEndScreenStars - 1) / 2.0f) * kStarSpacing, 240};
        // The empty slot stays when its star is not earned, so the player sees what was missed.
        auto* slot = UI::Create<Image>("Star slot " + std::to_string(i + 1), panel);
        slot->sprite = "star_empty";
        slot->GetComponent<RectLayout>()->Place({0.5f, 0}, kStarSize, at);
        // Made after its slot, at the same place and size, so a star that is shown covers the
        // empty one.
        auto* star = UI::Create<Image>("Star " + std::to_string(i + 1), panel);
        star->sprite = "star";
        star->GetComponent<RectLayout>()->Place({0.5f, 0}, kStarSize, at);
        // Stored from left to right, an order WireBattleEnd keeps when it copies the list.
        parts.victoryStars.push_back(star);
    }
    // Nothing is captured: the battle end is looked up at the click, and without one the click
    // does nothing.
    parts.doubleRewards = HudButton(panel, "Double rewards", "x2", {0.5f, 0.5f}, {0, 110}, [] {
        if (auto* end = GameOverController::instance) end->Button_DoubleRewardsClick();
    });
    // A child of the button, stretched over it, so it moves and hides together with the button.
    parts.doubleRewardsAttention =
        UI::Create<UIView>("Double rewards attention", parts.doubleRewards->gameObject());
    parts.doubleRewardsAttention->GetComponent<RectLayout>()->Stretch();
}

// Defeat shows diamonds only. It has no time, coins, stars or doubling, so this one label is all
// the battle end gets from it.
void BuildDefeatScreen(UIView* view, GameController& controller, HudParts& parts) {
    const EndScreenButtons buttons = BuildEndScreen(view, controller, "defeattitle");
    parts.defeatMainMenu = buttons.mainMenu;
    parts.defeatRestart = buttons.restart;
    parts.defeatDiamonds =
        AddLabel(view->gameObject(), "Total diamonds", "+ 0", {0.5f, 0.5f}, {0, 0});
}

// The battle end writes into the screens' widgets.
void WireBattleEnd(GameController& controller, const HudParts& parts) {
    // Copies pointers out of `parts`, so it has to run after both end screens and their sounds are
    // built; a widget made later would not reach the battle end.
    auto* end = controller.GetComponent<GameOverController>();
    if (!end) return;
    end->text_totalTime = parts.victoryTime;
    end->text_totalDiamonts = parts.victoryDiamonds;
    end->text_totalCoins = parts.victoryCoins;
    end->text_totalDiamonts_lost = parts.defeatDiamonds;
    // Replaced, not appended to, like starSounds below, so wiring the same parts again still
    // leaves three entries.
    end->starsImges.assign(parts.victoryStars.begin(), parts.victoryStars.end());
    end->button_doubleRewards = parts.doubleRewards;
    end->doubleRewardsAttention = parts.doubleRewardsAttention;
    end->mainMenu_GO_Button = parts.victoryMainMenu;
    end->restart_GO_Button = parts.victoryRestart;
    end->coinsRepeatSound = parts.coinsCountSound;
    end->starSoundSource = parts.starSound;
    end->starSounds.clear();
    // Clip names count from 1, "Star 1" to "Star 3", while the loop counts from 0.
    for (int i = 0; i < kEndScreenStars; ++i)
        end->starSounds.push_back({"Star " + std::to_string(i + 1), kStarClipSeconds});
    // The battle controller plays the victory jingle; the screen adds none.
}

}  // namespace

// Builds the canvas, its screens and the flow between them, and connects them to the battle's
// controllers. The order matters: canvas and flow come first because the rest hangs on them, and
// each later step reads what earlier ones left in `parts`. The returned struct gives the caller
// access to the widgets.
HudParts BuildHud(GameController& controller, const TroopCards& cards) {
    // Held until the function returns, so the whole HUD is built within it.
    BuildScope scope;
    HudParts parts;
    parts.canvas = UI::CreateCanvas("Battle UI", 10);
    controller.mainCanvas = parts.canvas;
    parts.flow = parts.canvas->AddComponent<UIFlow>();
    // The start, pause and continue clicks use this member without testing it, so it must stay set
    // as long as those buttons can be pressed.
    controller.playingUI = parts.flow;

    parts.preBattle = CreateScreen("Pre battle", parts.canvas, true);
    BuildPreBattlePanel(parts.preBattle, controller, parts);
    // The one screen without a panel: it stretches over the canvas and has no background image, so
    // the battle stays visible behind it.
    parts.playing = CreateScreen("Game", parts.canvas, false);
    BuildPlayingHud(parts.playing, controller, parts);
    parts.pause = CreateScreen("Pause", parts.canvas, true);
    BuildPauseScreen(parts.pause, controller, parts);
    parts.defeat = CreateScreen("Defeat", parts.canvas, true);
    BuildDefeatScreen(parts.defeat, controller, parts);
    parts.victory = CreateScreen("Victory", parts.canvas, true);
    BuildVictoryScreen(parts.victory, controller, parts);
    BuildEndScreenSounds(parts.canvas, parts);
    // Over every screen; opened from the pause panel's corner.
    AddSettingsButton(parts.pause->gameObject(), BuildSettingsPanel(parts.canvas), {1, 0},
                      {-115, 55}, {190, 70});
    // Placed after the victory, defeat and sound builders, whose widgets it passes on.
    WireBattleEnd(controller, parts);

    UIFlow* flow = parts.flow;
    // GoToNode finds a screen by the name given here, not by its view's name: the pause node is
    // "pause" while its view is "Pause". A name changed here must change in the click actions too.
    flow->AddNode("Pre battle", parts.preBattle);
    flow->AddNode("Game", parts.playing);
    flow->AddNode("pause", parts.pause);
    flow->AddNode("Game over", parts.defeat);
    flow->AddNode("You won", parts.victory);
    // Screens that keep the HUD's place without a panel of their own yet.
    flow->AddNode("Airstrike", nullptr);
    parts.buildMenu = BuildBuildMenuHud(controller, parts, cards);
    // Comes last of the builders, when `parts` holds the build menu and the buttons made above.
    BuildBattleKeys(parts);
    // Has to be one of the node names added above.
    flow->startNode = "Pre battle";
    flow->animated = false;
    return parts;
}

}  // namespace ww
