/*
 * Creates four separate root objects, each carrying one keeper component, in a fixed order: tuning
 * values first, then language, user data and upgrades.
 */
#include "scenes/keepers.h"

#include "economy/upgrades/upgrade_controller.h"
#include "platform/engine/game_object.h"
#include "profile/language_manager.h"
#include "profile/user_data.h"
#include "tuning/remote_config_downloader.h"

namespace ww {

void BuildKeepers() {
    GameObject::Create("Remote config")->AddComponent<RemoteConfigDownloader>();
    GameObject::Create("Language")->AddComponent<LanguageManager>();
    GameObject::Create("User data")->AddComponent<UserData>();
    GameObject::Create("Upgrades")->AddComponent<UpgradeController>();
}

}  // namespace ww
