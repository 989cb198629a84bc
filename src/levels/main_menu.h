#pragma once
// The main menu: the levels as islands, the selected village's name and
// state, the play button.
//
// Only its publication and the label refresh the level keeper calls are here
// TODO(menu): so far; the labels, music and buttons come with the menu work.
#include "platform/engine/component.h"

namespace ww {

class MainMenu : public Component {
public:
    static inline MainMenu* instance = nullptr;

    // Refreshes the selected village's labels; counts the refreshes until the
    // labels themselves exist.
    void SetInfo();
    int infoRefreshes = 0;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ww
