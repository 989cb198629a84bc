/*
 * Builds the shop's widget tree once under a canvas and wires it up, keeping no state of its own.
 * Each row gets an UpgradeUI component whose fields are pointed at the widgets just created, and a
 * buy button that forwards to it. The open and close buttons share a reference to the panel and
 * only switch it on or off, so the rows are built once and kept between visits.
 */
#include "economy/upgrades/upgrade_shop.h"

#include "economy/price_display.h"
#include "economy/upgrades/upgrade_master_ui.h"
#include "economy/upgrades/upgrade_ui.h"
#include "platform/engine/game_object.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"
#include "platform/ui/widgets.h"
#include "profile/translated_text.h"

namespace ww {
namespace {

using Kind = UpgradeController::Kind;

// The order here is the order of the rows, since the position in the array becomes the row index.
constexpr Kind kKinds[] = {Kind::Damage, Kind::Radious, Kind::Time};
// Rows are 140 high and 150 apart, which leaves a gap of 10 between neighbours.
constexpr float kRowHeight = 150;

// The caption is given as a language key on a component of the label's object, which is why
// callers create the button with an empty text.
void Translate(Button* button, const std::string& key) {
    button->label()->gameObject()->AddComponent<TranslatedText>()->param = key;
}

PriceDisplay* BuildPrice(const std::string& name, GameObject* row) {
    GameObject* object = UI::CreateWidgetObject(name, row);
    object->GetComponent<RectLayout>()->Place({0.75f, 0.5f}, {150, 50});
    auto* display = object->AddComponent<PriceDisplay>();
    display->currencyImage =
        UI::CreatePlaced<Image>(name + " icon", object, {0.15f, 0.5f}, {40, 40}, {});
    display->costText = UI::CreatePlaced<Text>(name + " text", object, {0.65f, 0.5f}, {90, 50}, {});
    return display;
}

// Only the kind is stored here; UpgradeUI looks up the upgrade itself when it wakes, because the
// controller may not exist yet while the scene is built.
void BuildEntry(Kind kind, GameObject* panel, int index) {
    const std::string name = UpgradeEntryName(kind);
    GameObject* row = UI::CreateWidgetObject(name, panel);
    row->GetComponent<RectLayout>()->Place({0.5f, 0.25f}, {900, 140},
                                           {0, float(index) * kRowHeight});
    auto* entry = row->AddComponent<UpgradeUI>();
    entry->upgradeKind = kind;
    entry->spriteRef = UI::CreatePlaced<Image>(name + " icon", row, {0.05f, 0.5f}, {90, 90}, {});
    // Name over description, then the bonus, the price and the button, in
    // columns that do not overlap (anchors run from the row's top left).
    entry->nameTxt = UI::CreatePlaced<Text>(name + " name", row, {0.32f, 0.08f}, {360, 40}, {});
    entry->descriptionTxt =
        UI::CreatePlaced<Text>(name + " description", row, {0.32f, 0.62f}, {360, 90}, {});
    entry->upgradeTotalValue =
        UI::CreatePlaced<Text>(name + " bonus", row, {0.6f, 0.5f}, {100, 50}, {});
    entry->priceDisplay = BuildPrice(name + " price", row);
    Button* buy = UI::CreateButton(name + " buy", row, "");
    buy->GetComponent<RectLayout>()->Place({0.91f, 0.5f}, {150, 70});
    Translate(buy, "upgrade");
    // The listener holds a Ref rather than the raw pointer, so a click after the entry is gone
    // does nothing.
    Ref<UpgradeUI> target(entry);
    buy->onClick.AddListener([target] {
        if (target) target->BuyUpgrade();
    });
}

}  // namespace

std::string UpgradeEntryName(Kind kind) {
    switch (kind) {
        case Kind::Damage:
            return "Upgrade damage";
        case Kind::Radious:
            return "Upgrade radious";
        case Kind::Time:
            break;
    }
    // Time leaves the switch to end here, which gives the function a return on every path.
    return "Upgrade time";
}

void BuildUpgradeShop(GameObject* canvas) {
    GameObject* panel = UI::CreateWidgetObject("Upgrade shop", canvas);
    panel->GetComponent<RectLayout>()->Place({0.5f, 0.5f}, {960, 600});
    panel->AddComponent<Image>()->sprite = "panel";  // covers the menu behind it
    for (int i = 0; i < 3; ++i) BuildEntry(kKinds[i], panel, i);
    Button* close = UI::CreateButton("Upgrade shop close", panel, "X");
    close->GetComponent<RectLayout>()->Place({0.97f, 0.05f}, {60, 60});
    Ref<GameObject> shop(panel);
    close->onClick.AddListener([shop] {
        if (shop) shop->SetActive(false);
    });
    panel->SetActive(false);

    // The open button hangs under the canvas and not under the panel, so it stays usable while the
    // panel is hidden.
    Button* open = UI::CreateButton("Shop", canvas, "");
    open->GetComponent<RectLayout>()->Place({0.9f, 0.9f}, {160, 80});
    Translate(open, "shop");
    open->onClick.AddListener([shop] {
        if (shop) shop->SetActive(true);
    });
    auto* marks = open->gameObject()->AddComponent<UpgradeMasterUI>();
    marks->notificationImage =
        UI::CreatePlaced<Image>("Shop notification", open->gameObject(), {1, 1}, {30, 30}, {});
    marks->highlightImage =
        UI::CreatePlaced<Image>("Shop highlight", open->gameObject(), {0.5f, 0.5f}, {170, 90}, {});
    marks->notificationImage->sprite = "notification";
    marks->highlightImage->sprite = "highlight";
}

}  // namespace ww
