/*
 * Books a won battle on the level, the win flag, analytics, the player data and the progression,
 * in that order. A null level skips the level and progression steps, but the player's victory
 * still counts.
 */
#include "battle/victory_record.h"

#include <string>

#include "levels/level_info.h"
#include "levels/level_progression.h"
#include "platform/services/analytics.h"
#include "platform/services/services.h"
#include "profile/user_data.h"

namespace ww {

void RecordVictory(LevelInfo* level, int villageLives, int enemiesKilled) {
    if (level) {
        level->state = LevelInfo::SAFE;
        level->CountWin();
        level->stars = level->GetStars(villageLives);
    }
    LevelProgression::wonLastLevel = true;
    Services::analytics().LogEvent("Won level " + (level ? level->sceneName() : std::string()));
    if (UserData* data = UserData::instance) {
        data->CountVictory(enemiesKilled);
        data->UpdateLeaderboardVictories();
        data->Save();
    }
    // Comes last so that the level's state, win and stars are set before progression is saved.
    if (LevelProgression* progression = LevelProgression::instance; progression && level) {
        progression->UnlcokNextLevel(level->levelNumber);
        progression->SaveAllProgression();
    }
}

}  // namespace ww
