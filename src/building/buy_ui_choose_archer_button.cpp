/*
 * Fills a troop card from its character and template, and turns a click on it into the current
 * choice. Each card subscribes to the menu's static event in Awake, so choosing one clears the
 * highlight of the others. `selected` is shared by all cards, and Buy_UI_ChooseArcher reads it
 * when the player buys.
 */
#include "building/buy_ui_choose_archer_button.h"

#include "building/buy_location.h"
#include "building/buy_ui_choose_archer.h"
#include "defenders/character_info.h"
#include "defenders/stationary_troop.h"
#include "economy/price_display.h"
#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"
#include "profile/language_manager.h"

namespace ww {
namespace {

constexpr Color kTransparentWhite{1, 1, 1, 0};

// What the card shows of its troop, read from the troop's template.
struct TroopFacts {
    bool found = false;
    Price price;
    float damage = 0;
    float fireRate = 0;
    float radius = 0;
};

// The template is built for a moment, inside a build scope so that none of
// its components wakes, read, and destroyed at once.
TroopFacts ReadTemplate(const Prefab& prefab) {
    TroopFacts facts;
    if (!prefab) return facts;
    // Must be opened before prefab() runs. It lasts until the function returns, so the probe is
    // also destroyed inside it.
    BuildScope scope;
    GameObject* probe = prefab();
    if (!probe) return facts;
    if (auto* t = probe->GetComponentInChildren<StationaryTroop>(true)) {
        facts.found = true;
        facts.price = t->GetPrice();
        facts.fireRate = t->fireRate();
        // A troop without levels still counts as found, with damage and radius left at 0.
        if (!t->troopLevels.empty()) {
            facts.damage = t->troopLevels.front().GetDamage();
            facts.radius = t->troopLevels.front().GetDamageRadious();
        }
    }
    DestroyImmediate(probe);
    return facts;
}

}  // namespace

void BuyUIChooseArcherButton::Awake() {
    highlightSubscription_ =
        Subscription<>(Buy_UI_ChooseArcher::onChooseArcherButtonClick, [this] { DiselectLocal(); });
}

void BuyUIChooseArcherButton::OnEnable() {
    // Enabling any card clears the shared choice, so the menu's Buy does nothing until a card is
    // clicked again.
    selected = nullptr;
    DiselectLocal();
}

void BuyUIChooseArcherButton::Start() {
    SetInfo();
}

void BuyUIChooseArcherButton::OnDestroy() {
    // The event is static and its handler holds `this`, so the subscription must not outlive the
    // card.
    highlightSubscription_.Reset();
    if (selected == this) selected = nullptr;
}

void BuyUIChooseArcherButton::SetInfo() {
    if (!character) return;
    if (nameText) nameText->text = LanguageManager::GetText(character->nameRef);
    if (heroSprite) heroSprite->sprite = character->sprite;
    if (heroIcon) heroIcon->sprite = character->iconSprite;
    TroopFacts facts = ReadTemplate(character->baseCharacter);
    // Name and pictures come from the character itself, so they are set even when the template
    // yields no troop.
    if (!facts.found) return;
    if (priceDisplay) priceDisplay->SetCurrentPrice(facts.price);
    if (attackPointsText) attackPointsText->text = Buy_UI_ChooseArcher::ShortestText(facts.damage);
    if (cooldownText) cooldownText->text = Buy_UI_ChooseArcher::ShortestText(facts.fireRate) + "s";
    if (damageRadiousText) {
        if (Transform* parent = damageRadiousText->transform().parent())
            parent->gameObject()->SetActive(facts.radius != 0);
        damageRadiousText->text = Buy_UI_ChooseArcher::ShortestText(facts.radius) + "m";
    }
}

void BuyUIChooseArcherButton::DiselectLocal() {
    if (selectedImage) selectedImage->color = kTransparentWhite;
    if (selectedEffect) selectedEffect->SetEnabled(false);
}

void BuyUIChooseArcherButton::OnClick() {
    // Raised first because this card hears it too: raised after the lines below, it would wipe the
    // highlight just set.
    Buy_UI_ChooseArcher::OnChooseArcherEvent();
    selected = this;
    if (BuyLocation* location = BuyLocation::selected; location && character)
        location->SetPreview(character->baseCharacter, character->needBase);
    if (selectedImage) selectedImage->color = Color::white();
    if (selectedEffect) selectedEffect->SetEnabled(true);
}

}  // namespace ww
