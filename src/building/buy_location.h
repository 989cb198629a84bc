#pragma once
// A build spot on or behind the wall. A short tap on it (shorter than
// kTapSeconds, moved less than kTapInches) selects it: the battle goes into
// build mode with this location chosen and the troop choice panel up. Longer
// presses and drags are left to the camera, so the view can be dragged
// across build locations; taps over the interface, and taps while the battle
// is not building or playing, are ignored.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/ui_event.h"

namespace ww {

class Collider;

class BuyLocation : public Component {
public:
    static constexpr float kTapSeconds = 0.4f;  // real time from press to release
    static constexpr float kTapInches = 0.3f;   // pointer travel, pixels / Screen::dpi
    static inline const std::string kChoiceNode = "Build Place Archer";

    // Copied from the level record when a battle scene is created.
    static inline bool hideTowerMesh = false;
    static inline BuyLocation* selected = nullptr;  // the location the choice menu works on
    static inline bool isBuildPlaceArcherNodeActive = false;  // the choice panel is up

    // Scene data.
    Ref<GameObject> camPosition;          // where the camera goes when this location is selected
    Ref<GameObject> camRotationPivot;     // the camera's parent while it is selected
    Ref<GameObject> troopLocation;        // where a troop that needs a tower stands
    Ref<GameObject> troopLocationGround;  // where a troop without a tower stands
    bool isSpecial = false;               // offers the special troops instead
    UIEvent<> onClickTower;               // invoked when the location is selected

    void OnPointerDown() override;
    void OnDestroy() override;

    // Selects this location (see the file comment).
    virtual void ClickedOnTower();

    // Whether the pointer is over an interface element: the finger's answer
    // with exactly one finger down, never with two or more, else the mouse's.
    static bool IsPointerOverUIObject();

private:
    Routine TapCheck();
};

}  // namespace ww
