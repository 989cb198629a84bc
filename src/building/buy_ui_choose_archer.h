#pragma once
// The troop choice menu, one per battle scene. It works on the build location
// that is selected (BuyLocation::selected) and is in one of two modes for it:
//
// - choosing (an empty location): the row of troop cards, normal ones or
//   special ones on a special location, and the buy button. A card puts a
//   grey preview on the location; Buy charges the troop's first level and
//   makes it real;
// - managing (a built location): the troop's name and level, the upgrade
//   panel with the next level's price and gains ("+1.5" damage, "0.3s" of
//   reload saved), and the sell menu with what selling pays back: the price
//   of the current level, in coins when that level cost coins, otherwise in
//   diamonds.
//
// Buttons that do not apply (buy without a card, sell or upgrade without a
// troop, upgrade at the last level) do nothing; a purchase the wallet cannot
// afford changes nothing (the wallet tells the player).
#include <string>

#include "battle/battle_stats.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace ww {

class Button;
class Image;
class PriceDisplay;
class Text;

struct CharacterInfo;

class Buy_UI_ChooseArcher : public Component {
public:
    static inline Buy_UI_ChooseArcher* instance = nullptr;
    // Every card clears its highlight.
    static inline Event<> onChooseArcherButtonClick;
    // Back to build mode: every location shows its marker again, hides the
    // tower mesh it does not need and drops an unbought preview.
    static inline Event<> onReturnBuildMode;

    // Scene data: the parts of the menu.
    Ref<GameObject> UI_cardsPanel;
    Ref<Image> UI_buyButton;  // its object is the buy button
    Ref<GameObject> normalTroopsGroup;
    Ref<GameObject> specialTroopsGroup;
    Ref<GameObject> UI_SellMenu;
    Ref<PriceDisplay> SellPriceDisplay;
    Ref<GameObject> UI_UpgradePanel;
    Ref<Button> IU_UpgradeButton;  // its label shows "upgrade" or "lvlmax"
    Ref<PriceDisplay> upgradePriceDisplay;
    Ref<GameObject> UpgradeTexts;  // the two gain texts
    Ref<Text> attackDamageUpgradeText;
    Ref<Text> cooldownUpgradeText;
    Ref<GameObject> UI_CharacterInfo;
    Ref<Text> UI_CharName;   // shown with its parent
    Ref<Text> UI_CharLevel;  // shown with its parent

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Called by the build location when it is tapped.
    void Show();
    void GoToAnotherTower();

    // The menu's buttons.
    void Buy();
    void Sell();
    void Upgrade();
    void Return();
    void GoToNextTower();
    // Opens the sell menu with its refund (the menu starts closed at every Show).
    void ShowSellMenu();

    void DisablePreviewTroop(bool canDiselect);
    void HideBuyPrice();
    void UpdateSellPrice();
    void UpdateUpgradePrice();
    void UpgradeLevelInfo();
    void UpgradeCharName();
    void ResetColors();
    static void OnReturnToBuildModeEvent();
    static void OnChooseArcherEvent();

    // The gain texts: "+" and the damage in the shortest form ("+1.5"), the
    // seconds with one decimal, halves rounded away from zero, and "s" ("0.3s").
    static std::string DamageGainText(float damage);
    static std::string CooldownGainText(float seconds);
    // A number in its shortest form: "1.5", "20", "0.25".
    static std::string ShortestText(float value);

private:
    static void CountTroop(const CharacterInfo* card, int BattleStats::TroopCounts::*what);
    void SetUpgradeButton(bool canUpgrade);
    static void SetActive(const Ref<GameObject>& object, bool active);
    static void SetParentActive(const Ref<Text>& text, bool active);
};

}  // namespace ww
