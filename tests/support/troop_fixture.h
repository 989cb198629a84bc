#pragma once
// A plain stationary troop for the build tests: a prefab of its own with a
// small level table, the grey look of the build menus, a coloured body and a
// text label (never tinted), and the card that sells it.
#include <memory>
#include <string>
#include <vector>

#include "building/make_object_grey.h"
#include "defenders/character_info.h"
#include "defenders/stationary_troop.h"
#include "defenders/troop_level.h"
#include "economy/price.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/render.h"

namespace ww::test {

inline constexpr Color kTroopRootColor{0.2f, 0.6f, 0.9f, 1};
inline constexpr Color kTroopBodyColor{0.8f, 0.3f, 0.1f, 1};

// One level: its price, damage, reload timer speed and blast radius.
inline TroopLevel TestLevel(Price price, float damage, float timerSpeed = 1, float radius = 0,
                            float range = 20) {
    TroopLevel level;
    level.price = price;
    level.dammage = damage;
    level.newTimerSpeed = timerSpeed;
    level.damageRadious = radius;
    level.maxDistance = range;
    return level;
}

// "<name>": StationaryTroop (reload `reload` seconds) and MakeObjectGrey on
// the root, which renders in kTroopRootColor; a "Body" child in
// kTroopBodyColor; a "Label" child with a text.
inline Prefab TestTroopPrefab(std::string name, std::vector<TroopLevel> levels, float reload = 1) {
    return [name, levels, reload] {
        GameObject* root = GameObject::Create(name);
        root->AddComponent<MeshRenderer>()->material->SetColor("_BaseColor", kTroopRootColor);
        auto* troop = root->AddComponent<StationaryTroop>();
        troop->baseReoladTime = reload;
        troop->troopLevels = levels;
        root->AddComponent<MakeObjectGrey>();
        GameObject* body = GameObject::Create("Body", &root->transform());
        body->AddComponent<MeshRenderer>()->material->SetColor("_Color", kTroopBodyColor);
        GameObject* label = GameObject::Create("Label", &root->transform());
        label->AddComponent<MeshRenderer>()->material->SetColor("_Color", Color::white());
        label->AddComponent<TextMesh>()->text = name;
        return root;
    };
}

inline std::unique_ptr<CharacterInfo> TestCard(std::string nameRef, Prefab prefab,
                                               bool needBase = true) {
    auto card = std::make_unique<CharacterInfo>();
    card->nameRef = std::move(nameRef);
    card->descriptionRef = card->nameRef + "_desc";
    card->needBase = needBase;
    card->sprite = card->nameRef + "_sprite";
    card->iconSprite = card->nameRef + "_icon";
    card->baseCharacter = std::move(prefab);
    return card;
}

}  // namespace ww::test
