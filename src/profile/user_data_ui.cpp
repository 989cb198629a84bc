/*
 * Shows three match counts beside translated titles. Start reads the titles and puts a dash for
 * each count; a coroutine then waits until the statistics are loaded and writes the numbers once,
 * so later changes to the counts are not followed.
 */
#include "profile/user_data_ui.h"

#include "profile/language_manager.h"
#include "profile/user_data.h"

namespace ww {
namespace {

void Show(Ref<Text>& label, const std::string& title, const std::string& value) {
    if (label) label->text = title + ": " + value;
}

// Both are tested because the panel may start before the statistics object exists.
bool StatisticsLoaded() {
    return UserData::instance && UserData::instance->isLoaded;
}

}  // namespace

void UserData_UI::Start() {
    wonTitle_ = LanguageManager::GetText("mwon");
    lostTitle_ = LanguageManager::GetText("mlost");
    killedTitle_ = LanguageManager::GetText("enemieskilled");
    Show(matchesWonText, wonTitle_, "-");
    Show(matchesLostText, lostTitle_, "-");
    Show(enemiesKilledText, killedTitle_, "-");
    StartCoroutine(ShowWhenLoaded());
}

Routine UserData_UI::ShowWhenLoaded() {
    co_await WaitUntil(StatisticsLoaded);
    const UserData& data = *UserData::instance;
    Show(matchesWonText, wonTitle_, std::to_string(data.matchesVictories));
    Show(matchesLostText, lostTitle_, std::to_string(data.matchesLost));
    Show(enemiesKilledText, killedTitle_, std::to_string(data.enemiesKilled));
}

}  // namespace ww
