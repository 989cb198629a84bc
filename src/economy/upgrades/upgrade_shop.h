#pragma once
// The menu's upgrade shop: a "Shop" button carrying the affordability marks
// ("Shop notification", "Shop highlight") that opens the "Upgrade shop" panel,
// with one entry per upgrade ("Upgrade damage", "Upgrade radious",
// "Upgrade time"). The widgets of an entry are named after it: "<entry> name",
// "<entry> description", "<entry> icon", "<entry> bonus", "<entry> price",
// "<entry> buy".
#include <string>

#include "economy/upgrades/upgrade_controller.h"

namespace ww {

class GameObject;

// The entry's object name for an upgrade kind.
std::string UpgradeEntryName(UpgradeController::Kind kind);

// Builds the shop button and its (closed) panel under `canvas`.
void BuildUpgradeShop(GameObject* canvas);

}  // namespace ww
