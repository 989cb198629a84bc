#pragma once
// The after-battle message: a first victory's diamonds and the newly unlocked
// village are announced back in the main menu, and the diamonds are paid
// there, when the message is shown.
//
// One keeper for the whole run: the first one becomes `instance` and survives
// scene changes, a later copy removes itself.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/ui/popup.h"

namespace ww {

class PosBattlePopup : public Component {
public:
    static inline PosBattlePopup* instance = nullptr;
    // Diamonds to pay when the message is shown.
    static inline int diamontsRewards = 0;

    // Messages waiting to be shown; at most one is ever written.
    std::vector<std::string> menssages;
    // The pop-up the latest message opened (empty once it has closed).
    Ref<Popup> popup;

    // Called by the battle at the start of its victory handling, with the won
    // level's first-win diamonds, its number + 1 and its victories before this one.
    void SetMenssage_NextLevel(int diamonts, int nextLevelNumber, int timesWon);
    // Runs after each scene load: in the main menu, shows the waiting message
    // and pays its diamonds.
    void ShowMenssage();

    void Awake() override;
    void OnDestroy() override;

private:
    bool active_ = false;
    Subscription<const std::string&> sceneLoaded_;
};

}  // namespace ww
