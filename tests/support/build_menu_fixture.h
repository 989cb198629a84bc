#pragma once
// A playing battle with the build menus offering test troops, build
// locations made by the game's builder, and an English table holding the
// texts the menus read.
//
// Troops (each level: price, damage, timer speed, radius; reload 1 second):
//   "archer"   coins 50 / 80 / 120, damage 2 / 3.5 / 5, speed 0.8 / 1 / 1.25: level 1
//              adds 1.5 damage and saves 0.25 s of reload (1.25 s -> 1 s), level 2
//              adds 1.5 and saves 0.2 s
//   "cannon"   coins 100 / 150, radius 2.5 / 3 (area damage)
//   "tower"    coins 60, one level only
//   "mage"     special: diamonds 5 / 8
// Ground troops: "scarecrow" (coins 100, price x 1.5 per purchase, limited),
// "spikes" (coins 40, limited, price fixed).
#include <memory>
#include <string>
#include <vector>

#include "building/buy_location.h"
#include "building/buy_ui_choose_archer.h"
#include "building/buy_ui_choose_archer_button.h"
#include "economy/game_currency.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/physics.h"
#include "platform/services/services.h"
#include "platform/services/toast.h"
#include "profile/language_manager.h"
#include "profile/language_reader.h"
#include "scenes/battle_pieces.h"
#include "support/battle_fixture.h"
#include "support/troop_fixture.h"

namespace ww::test {

inline const char* kBuildTextsXml = R"(<?xml version="1.0" encoding="utf-8"?>
<Texts>
  <English>
    <text name="lvl1name">Oakford</text>
    <text name="upgrade">Upgrade</text>
    <text name="buy">Buy it</text>
    <text name="sell">Sell it</text>
    <text name="back">Back</text>
    <text name="nexttower">Next tower</text>
    <text name="place">Place</text>
    <text name="cancel">Cancel</text>
    <text name="lvlmax">Max level</text>
    <text name="nomeney">Sold out</text>
    <text name="nocoins">No coins</text>
    <text name="nodiamonts">No diamonds</text>
    <text name="archer">Archer</text>
    <text name="cannon">Cannon</text>
    <text name="tower">Watchtower</text>
    <text name="mage">Mage</text>
    <text name="scarecrow">Scarecrow</text>
    <text name="scarecrow_desc">Draws the enemies to itself.</text>
    <text name="spikes">Spikes</text>
    <text name="spikes_desc">Hurts whoever walks over it.</text>
  </English>
</Texts>
)";

class BuildMenuTest : public BattleTest {
protected:
    static Price Coins(int amount) { return {GameCurrency::COINS, amount}; }

    std::unique_ptr<CharacterInfo> archer, cannon, tower, mage, scarecrow, spikes;
    RecordingToast* toast = nullptr;
    BuildMenuParts* menu = nullptr;  // the HUD's build menus

    void SetUp() override {
        BattleTest::SetUp();
        toast = &Services::Install(std::make_unique<RecordingToast>());
        archer =
            TestCard("archer", TestTroopPrefab("Archer troop", {
                                                                   TestLevel(Coins(50), 2, 0.8f),
                                                                   TestLevel(Coins(80), 3.5f, 1),
                                                                   TestLevel(Coins(120), 5, 1.25f),
                                                               }));
        cannon = TestCard("cannon",
                          TestTroopPrefab("Cannon troop", {
                                                              TestLevel(Coins(100), 4, 1, 2.5f),
                                                              TestLevel(Coins(150), 6, 1, 3),
                                                          }));
        tower = TestCard("tower", TestTroopPrefab("Tower troop", {TestLevel(Coins(60), 1)}));
        mage = TestCard("mage",
                        TestTroopPrefab("Mage troop",
                                        {
                                            TestLevel({GameCurrency::DIAMONTS, 5}, 3),
                                            TestLevel({GameCurrency::DIAMONTS, 8}, 4),
                                        }),
                        false);
        scarecrow = TestCard("scarecrow", GhostPrefab("Scarecrow troop"));
        scarecrow->price = Coins(100);
        scarecrow->increasePrice = true;
        scarecrow->incresePriceAmount = 1.5f;
        scarecrow->hasLimit = true;
        scarecrow->yRotation = 45;
        scarecrow->minDistanceFromEnemy = 2;
        spikes = TestCard("spikes", GhostPrefab("Spikes troop"));
        spikes->price = Coins(40);
        spikes->hasLimit = true;
        troopCards.normal = {archer.get(), cannon.get(), tower.get()};
        troopCards.special = {mage.get()};
        troopCards.ground = {scarecrow.get(), spikes.get()};
    }

    // A ground troop's ghost: a body whose collider the placement switches off.
    static Prefab GhostPrefab(std::string name) {
        return [name] {
            GameObject* root = GameObject::Create(name);
            root->AddComponent<BoxCollider>();
            root->AddComponent<MeshRenderer>()->material->SetColor("_BaseColor", kTroopRootColor);
            return root;
        };
    }

    // The battle playing with `coins` in the wallet and the English table.
    void StartBuilding(int coins = 1000, int diamonds = 100) {
        InstallTexts();
        StartPlaying();
        menu = &hud.buildMenu;
        GameCurrency::totalCoins = coins;
        GameCurrency::totalDiamonts = diamonds;
    }

    // A build location made by the game's builder, started (its marker scale
    // taken, its parts hidden).
    BuyLocation* AddLocation(const std::string& id, bool special = false, Vec3 at = {0, 0, 10}) {
        BuildLocationData data;
        data.id = id;
        data.position = at;
        data.troopSpot = at + Vec3{0, 8, 0};
        data.groundSpot = at;
        data.special = special;
        BuyLocation* location = BuildBuildLocation(data).buyLocation;
        Physics::SyncTransforms();
        Step();
        return location;
    }

    // The player taps the location (its tap step, without a pointer).
    void Select(BuyLocation* location) {
        location->ClickedOnTower();
        Step();
    }

    // The choice menu's card of `card`.
    BuyUIChooseArcherButton* CardOf(const CharacterInfo& card) {
        for (BuyUIChooseArcherButton* c : menu->cards)
            if (c->character == &card) return c;
        return nullptr;
    }

    // Selects the location, chooses the card and buys it through the menu's buttons.
    void BuyOn(BuyLocation* location, const CharacterInfo& card) {
        Select(location);
        ASSERT_TRUE(UI::Click("Card " + card.nameRef));
        ASSERT_TRUE(menu->buy->Click());
        Step();
    }

private:
    static void InstallTexts() {
        LogCapture quiet;  // the packaged resources may be absent in a test folder
        GameObject* object = GameObject::Create("Texts");
        DontDestroyOnLoad(object);
        auto* manager = object->AddComponent<LanguageManager>();
        manager->langReader = std::make_unique<LanguageReader>(
            TextResource{"Lang/TEST", {}, kBuildTextsXml}, "English");
    }
};

}  // namespace ww::test
