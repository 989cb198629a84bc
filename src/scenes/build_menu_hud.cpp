// The build menus of the battle HUD: the troop choice menu of a build
// location, the build-mode panel with the ground-troop buttons, and the view
// shown while a ground troop is positioned.
//
// Widget paths, for bots and tests (InputSystem::Script().ActivateWidget):
//
//   Battle UI/Troop menu                                 node "Build Place Archer"
//   Battle UI/Troop menu/Cards/Normal troops/Card <nameRef>    a normal troop's card
//   Battle UI/Troop menu/Cards/Special troops/Card <nameRef>   a special troop's card
//   Battle UI/Troop menu/Buy                             buys the chosen card's troop
//   Battle UI/Troop menu/Upgrade panel/Upgrade           buys the next level
//   Battle UI/Troop menu/Upgrade panel/Upgrade price     (price display)
//   Battle UI/Troop menu/Upgrade panel/Gains/Damage gain     ("+1.5")
//   Battle UI/Troop menu/Upgrade panel/Gains/Cooldown gain   ("0.3s")
//   Battle UI/Troop menu/Char info/Name holder/Name      the bought troop's name
//   Battle UI/Troop menu/Char info/Level holder/Level    its level number
//   Battle UI/Troop menu/Char info/Open sell menu        opens the sell menu
//   Battle UI/Troop menu/Sell menu/Sell                  sells the troop
//   Battle UI/Troop menu/Sell menu/Sell price            (price display)
//   Battle UI/Troop menu/Return                          back to build mode
//   Battle UI/Troop menu/Next tower                      leaves this location's preview
//   Battle UI/Game/Build mode/Hint                       what build mode is for
//   Battle UI/Game/Build mode/Ground <nameRef>           starts placing a ground troop
//   Battle UI/Game/Build mode/Ground <nameRef>/Sold out  (the sold-out cover)
//   Battle UI/Game/Build mode/Ground <nameRef>/Limit     ("1 / 3")
//   Battle UI/Place ground                               node "Build Place ground character"
//   Battle UI/Place ground/Description                   the troop's description
//   Battle UI/Place ground/Place                         places the troop (while the spot is valid)
//   Battle UI/Place ground/Cancel                        drops the ghost
//   Battle UI/Place ground/Turn left, .../Turn right     turns the ghost by 45 degrees
//   Battle UI/Place ground/Camera menu                   shown with several ground viewpoints
//   Battle UI/Place ground/Camera menu/Earlier view      the previous ground viewpoint
//   Battle UI/Place ground/Camera menu/Next view         the next ground viewpoint
#include <functional>
#include <string>
#include <vector>

#include "battle/game_controller.h"
#include "building/build_mode_panel.h"
#include "building/buy_ground_troop_button.h"
#include "building/buy_location.h"
#include "building/buy_ui_choose_archer.h"
#include "building/buy_ui_choose_archer_button.h"
#include "defenders/character_info.h"
#include "economy/price_display.h"
#include "levels/camera_positions.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "profile/translated_text.h"
#include "scenes/battle_pieces.h"
#include "scenes/hud_widgets.h"

namespace ww {

namespace {

// Reference-pixel sizes (1920 x 1080 reference screen).
// Narrow enough for a 4:3 window: 800 x 600 shows 1440 reference pixels across.
constexpr Vec2 kMenuSize{1420, 420};
constexpr Vec2 kCardSize{220, 300};
constexpr float kCardGap = 20;
constexpr Vec2 kButtonSize{240, 80};
constexpr Vec2 kLineSize{200, 40};
constexpr Vec2 kGroundButtonSize{180, 120};
constexpr Vec2 kPriceIconSize{34, 34};
constexpr Vec2 kPriceTextSize{96, 40};
constexpr Vec2 kPlacePanelSize{900, 200};
constexpr float kSmallFont = 24;
constexpr float kSpawnBurstSeconds = 1.2f;
constexpr float kNoMoneySeconds = 0.4f;

GameObject* Holder(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size,
                   Vec2 position = {0, 0}) {
    GameObject* holder = UI::CreateWidgetObject(name, parent);
    holder->GetComponent<RectLayout>()->Place(anchor, size, position);
    return holder;
}

Text* Label(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position,
            Vec2 size = kLineSize) {
    auto* label = UI::Create<Text>(name, parent);
    label->GetComponent<RectLayout>()->Place(anchor, size, position);
    label->fontSize = kSmallFont;
    return label;
}

Button* MenuButton(const std::string& name, GameObject* parent, const std::string& label,
                   Vec2 anchor, Vec2 position, std::function<void()> action,
                   Vec2 size = kButtonSize) {
    return AddButton(parent, name, label, anchor, position, std::move(action), size);
}

// A button whose label is the text of `key` in the current language.
Button* TranslatedButton(const std::string& name, GameObject* parent, const std::string& key,
                         Vec2 anchor, Vec2 position, std::function<void()> action,
                         Vec2 size = kButtonSize) {
    Button* button = MenuButton(name, parent, "", anchor, position, std::move(action), size);
    if (Text* label = button->label())
        label->gameObject()->AddComponent<TranslatedText>()->param = key;
    return button;
}

PriceDisplay* AddPriceDisplay(const std::string& name, GameObject* parent, Vec2 anchor,
                              Vec2 position) {
    auto* price = UI::CreateWidgetObject(name, parent)->AddComponent<PriceDisplay>();
    price->GetComponent<RectLayout>()->Place(anchor, kLineSize, position);
    // The icon sits left of the middle and the amount starts right of it.
    price->currencyImage = UI::Create<Image>("Icon", price->gameObject());
    price->currencyImage->GetComponent<RectLayout>()->Place({0.5f, 0.5f}, kPriceIconSize,
                                                            {-kPriceIconSize.x / 2 - 4, 0});
    price->costText = UI::Create<Text>("Cost", price->gameObject());
    price->costText->GetComponent<RectLayout>()->Place({0.5f, 0.5f}, kPriceTextSize,
                                                       {kPriceTextSize.x / 2, 0});
    price->costText->alignment = TextAnchor::MiddleLeft;
    price->costText->fontSize = kSmallFont + 4;
    return price;
}

// A text under a holder of its own: the menu shows and hides the holder.
Text* HeldLabel(const std::string& holderName, const std::string& name, GameObject* parent,
                Vec2 anchor, Vec2 position) {
    GameObject* holder = Holder(holderName, parent, anchor, kLineSize, position);
    Text* text = Label(name, holder, {0.5f, 0.5f}, {0, 0});
    return text;
}

template <typename Method>
std::function<void()> OnMenu(Buy_UI_ChooseArcher* menu, Method method) {
    Ref<Buy_UI_ChooseArcher> owner(menu);
    return [owner, method] {
        if (owner) (owner.get()->*method)();
    };
}

// ---- the troop choice menu

BuyUIChooseArcherButton* BuildCard(GameObject* group, const CharacterInfo& card, int index) {
    // Placed by its left edge (the anchor's pivot), half a gap in from its slot's.
    const float x = (kCardSize.x + kCardGap) * float(index) + kCardGap / 2;
    Button* button = UI::CreateButton("Card " + card.nameRef, group, "", "card");
    button->GetComponent<RectLayout>()->Place({0, 0.5f}, kCardSize, {x, 0});
    GameObject* object = button->gameObject();
    auto* c = object->AddComponent<BuyUIChooseArcherButton>();
    c->character = &card;
    // The highlight comes first, so that it is drawn behind the card's texts.
    auto* glow = UI::Create<Image>("Selected glow", object);
    glow->GetComponent<RectLayout>()->Stretch(-8);
    glow->sprite = "card_glow";
    c->selectedEffect = glow;
    auto* frame = UI::Create<Image>("Selected", object);
    frame->GetComponent<RectLayout>()->Stretch();
    frame->sprite = "card_selected";
    c->selectedImage = frame;
    c->heroSprite = UI::Create<Image>("Picture", object);
    c->heroSprite->GetComponent<RectLayout>()->Place({0.5f, 0}, {160, 90}, {0, 110});
    c->heroIcon = UI::Create<Image>("Icon", object);
    c->heroIcon->GetComponent<RectLayout>()->Place({0, 0}, {30, 30}, {25, 25});
    c->nameText = Label("Name", object, {0.5f, 0}, {0, 45});
    c->priceDisplay = AddPriceDisplay("Price", object, {0.5f, 0}, {0, 190});
    c->attackPointsText = Label("Attack", object, {0.5f, 0}, {0, 228}, {100, 30});
    c->cooldownText = Label("Cooldown", object, {0.5f, 0}, {0, 253}, {100, 30});
    c->damageRadiousText = HeldLabel("Radius holder", "Radius", object, {0.5f, 0}, {0, 280});
    Ref<BuyUIChooseArcherButton> owner(c);
    button->onClick.AddListener([owner] {
        if (owner) owner->OnClick();
    });
    return c;
}

GameObject* BuildCardGroup(const std::string& name, GameObject* cards,
                           const std::vector<const CharacterInfo*>& list, BuildMenuParts& parts) {
    GameObject* group = UI::CreateWidgetObject(name, cards);
    group->GetComponent<RectLayout>()->Stretch();
    int index = 0;
    for (const CharacterInfo* card : list)
        if (card) parts.cards.push_back(BuildCard(group, *card, index++));
    return group;
}

void BuildUpgradePanel(GameObject* view, Buy_UI_ChooseArcher* menu, BuildMenuParts& parts) {
    // Right of the sell menu, below the next-tower button.
    parts.upgradePanel = Holder("Upgrade panel", view, {1, 0.5f}, {360, 300}, {-260, 50});
    parts.upgrade = MenuButton("Upgrade", parts.upgradePanel, "", {0.5f, 1}, {0, -50},
                               OnMenu(menu, &Buy_UI_ChooseArcher::Upgrade));
    parts.upgradePrice = AddPriceDisplay("Upgrade price", parts.upgradePanel, {0.5f, 0}, {0, 40});
    parts.upgradeTexts = Holder("Gains", parts.upgradePanel, {0.5f, 0.5f}, {360, 100});
    parts.damageGain = Label("Damage gain", parts.upgradeTexts, {0.5f, 0}, {0, 25});
    parts.cooldownGain = Label("Cooldown gain", parts.upgradeTexts, {0.5f, 1}, {0, -25});
    menu->UI_UpgradePanel = parts.upgradePanel;
    menu->IU_UpgradeButton = parts.upgrade;
    menu->upgradePriceDisplay = parts.upgradePrice;
    menu->UpgradeTexts = parts.upgradeTexts;
    menu->attackDamageUpgradeText = parts.damageGain;
    menu->cooldownUpgradeText = parts.cooldownGain;
}

void BuildTroopInfo(GameObject* view, Buy_UI_ChooseArcher* menu, BuildMenuParts& parts) {
    // Left of the sell menu, below the back button.
    parts.charInfo = Holder("Char info", view, {0, 0.5f}, {360, 300}, {260, 50});
    parts.charName = HeldLabel("Name holder", "Name", parts.charInfo, {0.5f, 0}, {0, 40});
    parts.charLevel = HeldLabel("Level holder", "Level", parts.charInfo, {0.5f, 0}, {0, 90});
    parts.openSellMenu =
        TranslatedButton("Open sell menu", parts.charInfo, "sell", {0.5f, 1}, {0, -50},
                         OnMenu(menu, &Buy_UI_ChooseArcher::ShowSellMenu));
    parts.sellMenu = Holder("Sell menu", view, {0.5f, 0.5f}, {360, 200}, {0, 60});
    parts.sell = TranslatedButton("Sell", parts.sellMenu, "sell", {0.5f, 1}, {0, -40},
                                  OnMenu(menu, &Buy_UI_ChooseArcher::Sell), {200, 70});
    parts.sellPrice = AddPriceDisplay("Sell price", parts.sellMenu, {0.5f, 0}, {0, 30});
    parts.sellPrice->sellingDisplay = true;
    menu->UI_CharacterInfo = parts.charInfo;
    menu->UI_CharName = parts.charName;
    menu->UI_CharLevel = parts.charLevel;
    menu->UI_SellMenu = parts.sellMenu;
    menu->SellPriceDisplay = parts.sellPrice;
}

void BuildTroopMenu(GameController& controller, HudParts& hud, const TroopCards& cards,
                    BuildMenuParts& parts) {
    // The menu's logic sits outside its view, so that it is awake and started
    // before the view is first shown.
    parts.menu = UI::Create<Buy_UI_ChooseArcher>("Troop menu logic", hud.canvas);
    Buy_UI_ChooseArcher* menu = parts.menu;
    parts.troopMenu = UI::Create<UIView>("Troop menu", hud.canvas);
    parts.troopMenu->GetComponent<RectLayout>()->Place({0.5f, 1}, kMenuSize, {0, -230});
    GameObject* view = parts.troopMenu->gameObject();
    view->AddComponent<Image>()->sprite = "panel";

    parts.cardsPanel = Holder("Cards", view, {0.5f, 0.5f}, {1000, 320}, {0, -20});
    parts.normalGroup = BuildCardGroup("Normal troops", parts.cardsPanel, cards.normal, parts);
    parts.specialGroup = BuildCardGroup("Special troops", parts.cardsPanel, cards.special, parts);
    parts.buy = TranslatedButton("Buy", view, "buy", {1, 1}, {-150, -60},
                                 OnMenu(menu, &Buy_UI_ChooseArcher::Buy));
    menu->UI_cardsPanel = parts.cardsPanel;
    menu->normalTroopsGroup = parts.normalGroup;
    menu->specialTroopsGroup = parts.specialGroup;
    menu->UI_buyButton = parts.buy->GetComponent<Image>();
    BuildUpgradePanel(view, menu, parts);
    BuildTroopInfo(view, menu, parts);

    Ref<GameController> owner(&controller);
    Ref<Buy_UI_ChooseArcher> logic(menu);
    // Back in build mode, the playing HUD takes the menu's place again.
    parts.returnButton =
        TranslatedButton("Return", view, "back", {0, 0}, {150, 60}, [owner, logic] {
            if (logic) logic->Return();
            if (owner && owner->playingUI) owner->playingUI->GoToNode("Game");
        });
    parts.nextTower = TranslatedButton("Next tower", view, "nexttower", {1, 0}, {-150, 60},
                                       OnMenu(menu, &Buy_UI_ChooseArcher::GoToNextTower));
    hud.flow->AddNode(BuyLocation::kChoiceNode, parts.troopMenu);
}

// ---- the build-mode panel and the ground placement

BuyGroundTroopButton* BuildGroundButton(GameObject* panel, const CharacterInfo& card, int index) {
    const float x = (kGroundButtonSize.x + kCardGap) * float(index) + kCardGap / 2;
    Button* button = UI::CreateButton("Ground " + card.nameRef, panel, "", "card");
    button->GetComponent<RectLayout>()->Place({0, 0.5f}, kGroundButtonSize, {x, 0});
    GameObject* object = button->gameObject();
    auto* b = object->AddComponent<BuyGroundTroopButton>();
    b->character = &card;
    b->limitCounter = card.limitCounter;
    b->image = UI::Create<Image>("Picture", object);
    // Top to bottom: the picture with the limit beside it, the name, the price.
    b->image->GetComponent<RectLayout>()->Place({0.5f, 0}, {60, 44}, {-25, 6});
    b->limitText = Label("Limit", object, {1, 0}, {-8, 8}, {66, 30});
    b->labelName = Label("Name", object, {0.5f, 1}, {0, -42}, {170, 30});
    b->priceDisplay = AddPriceDisplay("Price", object, {0.5f, 1}, {0, -4});
    GameObject* soldOut = Holder("Sold out", object, {0.5f, 0.5f}, kGroundButtonSize);
    soldOut->AddComponent<Image>()->sprite = "sold_out";
    b->soldoutPanel = soldOut;
    Ref<BuyGroundTroopButton> owner(b);
    button->onClick.AddListener([owner] {
        if (owner) owner->OnClick();
    });
    return b;
}

void BuildBuildModePanel(HudParts& hud, const TroopCards& cards, BuildMenuParts& parts) {
    const float width = (kGroundButtonSize.x + kCardGap) * float(cards.ground.size());
    parts.buildPanel = Holder("Build mode", hud.playing->gameObject(), {0.5f, 1},
                              {width, kGroundButtonSize.y}, {0, -100});
    int index = 0;
    for (const CharacterInfo* card : cards.ground)
        if (card)
            parts.groundButtons.push_back(BuildGroundButton(parts.buildPanel, *card, index++));
    // Says what the mode is for, over the ground troops' row: the battle
    // goes on slowly meanwhile, and nothing else on the screen tells.
    Text* hint = Label("Hint", parts.buildPanel, {0.5f, 0}, {0, -40}, {900, 50});
    hint->gameObject()->AddComponent<TranslatedText>()->param = "buildmodehint";
    auto* follower = UI::Create<BuildModePanel>("Build mode logic", hud.canvas);
    follower->panel = parts.buildPanel;
}

// Step the ground viewpoints; the keeper is looked up at the press, it may
// have come after the HUD.
void BuildGroundCameraButtons(GameObject* menu) {
    auto step = [](void (CameraPositions::*method)()) {
        return [method] {
            if (CameraPositions* camera = CameraPositions::instance) (camera->*method)();
        };
    };
    MenuButton("Earlier view", menu, "<", {0, 0.5f}, {50, 0},
               step(&CameraPositions::EarlierGroundBuildingPosition), {90, 60});
    MenuButton("Next view", menu, ">", {1, 0.5f}, {-50, 0},
               step(&CameraPositions::NextBuildingGroundPosition), {90, 60});
}

void BuildPlaceGroundView(GameController& controller, HudParts& hud, BuildMenuParts& parts) {
    parts.placeGround = UI::Create<UIView>("Place ground", hud.canvas);
    parts.placeGround->GetComponent<RectLayout>()->Place({0.5f, 1}, kPlacePanelSize, {0, -130});
    GameObject* view = parts.placeGround->gameObject();
    view->AddComponent<Image>()->sprite = "panel";
    parts.description = Label("Description", view, {0.5f, 0}, {0, 40}, {860, 60});
    Ref<GameController> owner(&controller);
    // Placed or dropped, the troop leaves ground placement: the build
    // locations come back and the playing HUD takes the view's place.
    auto finish = [owner](bool place) {
        return [owner, place] {
            if (!owner) return;
            owner->Back_BuildMode_PlaceGround(place);
            owner->GoBackToBuildMode();
            if (owner->playingUI) owner->playingUI->GoToNode("Game");
        };
    };
    auto call = [owner](void (GameController::*method)()) {
        return [owner, method] {
            if (owner) (owner.get()->*method)();
        };
    };
    parts.place = TranslatedButton("Place", view, "place", {1, 1}, {-140, -60}, finish(true));
    parts.cancel = TranslatedButton("Cancel", view, "cancel", {0, 1}, {140, -60}, finish(false));
    parts.turnLeft = MenuButton("Turn left", view, "<", {0.5f, 1}, {-70, -60},
                                call(&GameController::TurnObjLeft), {100, 80});
    parts.turnRight = MenuButton("Turn right", view, ">", {0.5f, 1}, {70, -60},
                                 call(&GameController::TurnObjRight), {100, 80});
    parts.cameraMenu = Holder("Camera menu", view, {0.5f, 0}, {300, 60}, {0, -40});
    BuildGroundCameraButtons(parts.cameraMenu);
    parts.cameraMenu->SetActive(false);
    controller.buildMode_PlaceGroundCharacter = parts.placeGround;
    controller.characterDescriptionText = parts.description;
    controller.placeGroundItemButton = parts.place;
    controller.buildingMode_Ground_CamMenu = parts.cameraMenu;
    hud.flow->AddNode(BuyGroundTroopButton::kPlacementNode, parts.placeGround);
}

// The spawn burst the build locations copy, and the sound of a purchase the
// player cannot afford, under the controller when the scene made none.
void BuildControllerExtras(GameController& controller, BuildMenuParts& parts) {
    GameObject* root = controller.gameObject();
    if (!controller.spawnSoldierParticles) {
        GameObject* burst = GameObject::Create("Spawn soldier particles", &root->transform());
        parts.spawnEffect = burst->AddComponent<ParticleSystem>();
        parts.spawnEffect->duration = kSpawnBurstSeconds;
        controller.spawnSoldierParticles = parts.spawnEffect;
    }
    if (!controller.noEnoughMoney) {
        GameObject* sound = GameObject::Create("Not enough money", &root->transform());
        parts.noMoneySound = sound->AddComponent<AudioSource>();
        parts.noMoneySound->clip = {"Not enough money", kNoMoneySeconds};
        parts.noMoneySound->outputAudioMixerGroup = AudioMixer::kSfxGroup;
        controller.noEnoughMoney = parts.noMoneySound;
    }
}

}  // namespace

BuildMenuParts BuildBuildMenuHud(GameController& controller, HudParts& hud,
                                 const TroopCards& cards) {
    BuildScope scope;
    BuildMenuParts parts;
    BuildTroopMenu(controller, hud, cards, parts);
    BuildBuildModePanel(hud, cards, parts);
    BuildPlaceGroundView(controller, hud, parts);
    BuildControllerExtras(controller, parts);
    return parts;
}

}  // namespace ww
