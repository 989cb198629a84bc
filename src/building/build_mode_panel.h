#pragma once
// Shows the build-mode panel of the playing HUD (the ground-troop buttons)
// while the battle is in build mode and hides it once build mode is left.
// It sits on an object that stays active, so that it hears the battle's
// build-mode events while the panel itself is hidden.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace ww {

class BuildModePanel : public Component {
public:
    Ref<GameObject> panel;  // scene data

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetShown(bool shown);

    Subscription<> enterSubscription_;
    Subscription<> exitSubscription_;
};

}  // namespace ww
