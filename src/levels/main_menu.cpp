#include "levels/main_menu.h"

namespace ww {

void MainMenu::SetInfo() {
    ++infoRefreshes;
}

void MainMenu::Awake() {
    instance = this;
}

void MainMenu::OnDestroy() {
    if (instance == this) instance = nullptr;
}

}  // namespace ww
