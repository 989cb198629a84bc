#pragma once
// One section of the wall in front of the village: it takes blows, breaks
// open (enemies walk through the gap and the road is re-planned) and can be
// repaired for a price while the player is in build mode.
#include <string>
#include <vector>

#include "economy/price.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace ww {

class Collider;
class MySound;
class NavMeshObstacle;
class SpriteRenderer;
class TextMesh;

class WallCollider : public Component {
public:
    static inline Event<> onWallDestroyed;

    float maxLife = 100;
    float life = 100;
    bool canRepair = true;
    Prefab particlesOnDestroy;
    Ref<MySound> soundOnDestroy;
    std::vector<Ref<GameObject>> disableOnDestroy;
    std::vector<Ref<GameObject>> activeOnDestroy;
    Price repairPrice;
    Ref<GameObject> repairPanel;
    Prefab particlesRepair;
    Ref<MySound> rapairSound;
    Ref<TextMesh> priceLabel;
    Ref<Collider> triggerCollider;
    std::vector<Ref<Collider>> solidsCollider;
    Ref<NavMeshObstacle> navObstacule;
    Ref<SpriteRenderer> lifeBar;

    // True when this blow broke the section.
    bool ReciveDamage(float d);
    void DestroyWall();
    void Rapair();
    void ShowRepairPanel();
    void HideRepairPanel();
    void UpdateLifeBar();

    bool isBroken() const { return life <= 0; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown() override;

private:
    static void SetActiveAll(const std::vector<Ref<GameObject>>& objects, bool active);
    void SetSolidsEnabled(bool enabled);
    void SetLifeBarShown(bool shown);

    float lifeBarSize = 1;
    Subscription<> goToBuildMode_;
    Subscription<> exitBuildMode_;
};

}  // namespace ww
