#pragma once
// The main menu: the levels as floating islands, one per level. The arrows
// and the level list step the selection (held by the progression keeper, so
// it survives a battle); the camera goes to the selected island, a panel
// names the village and its state (under attack or safe, in its colour), the
// music fades between the peaceful and the battle theme to match, the scenery
// turns to the war or the level's peaceful colours, and the play button
// starts the selected level unless it is locked (the lock mark shows then).
//
// Start-up (a routine): the version line, the stored air strike count, a
// check that there is one camera position per level (logged otherwise), then
// once the keeper has a selection: the camera to it, the theme that does not
// fit silenced at once, a rewarded advert asked for (unless adverts were
// bought away), the banner removed, the play button set. When the keeper did
// not refresh the labels itself (back from a battle) the menu does.
//
// Music fade: 1 second of game time, linear, from the volumes reached so far;
// a new selection cancels the fade under way.
#include <string>
#include <vector>

#include "levels/level_info.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace ww {

class AudioSource;
class Button;
class GameObject;
class Image;
class Text;
class UIFlow;
class UIView;

class MainMenu : public Component {
public:
    static constexpr float kMusicFadeSeconds = 1;  // game time
    static constexpr const char* kPlayButtonEvent = "Play Button";

    static inline MainMenu* instance = nullptr;

    // Scene data.
    Ref<Text> levelNameLabel;
    Ref<Text> levelStatusLabel;
    Ref<Button> playButton;
    Ref<GameObject> lockImage;
    Color safeTxtColor{1, 0.92156863f, 0.015686275f, 1};
    Color underAttackTxtColor{1, 0, 0, 1};
    Ref<AudioSource> musicGood;    // the peaceful theme
    Ref<AudioSource> musicBattle;  // the battle theme
    RoutineHandle changeAudioRotine;
    std::vector<Ref<GameObject>> howToPlayScreens;
    Ref<Text> versionText;
    // What the store shows and moves after a purchase.
    Ref<UIView> thanksPanel;
    Ref<UIView> storePanel;
    Ref<UIFlow> graph;

    // One entry of the level list: its button, its star images and its lock mark.
    struct LevelEntry {
        Ref<Button> button;
        std::vector<Ref<Image>> stars;
        Ref<GameObject> lock;
    };
    std::vector<LevelEntry> levelList;  // in level order
    Color starOnColor{1, 0.85f, 0.2f, 1};
    Color starOffColor{0.25f, 0.25f, 0.3f, 1};

    // The active scene is "Main menu".
    static bool IsOnMainMenu();

    // The progression keeper's levels (empty without a keeper).
    const std::vector<std::shared_ptr<LevelInfo>>& levels() const;

    // Loads the selected level through the loading screen (the play button is
    // disabled on a locked level; this does not look at the lock).
    void StartGame();
    // One level on (nothing at the last) or back (nothing at the first).
    void GoToNextLevel();
    void GoToPreviousLevel();
    // Selects the level at `index` as the level list does; an index outside
    // the levels does nothing.
    void SelectLevel(int index);
    // The play button works exactly when the selected level is unlocked; the
    // lock mark shows exactly when it is locked.
    void SetPlayButtonLocked();
    // The selected village's name and state, the music and the scenery.
    void SetInfo();
    Routine ChangeMusic(LevelInfo::STATE state);
    // SetInfo calls in this menu: the start-up shows the village itself when
    // the keeper did not (back from a battle).
    int infoRefreshes = 0;

    // The how-to-play guide: the next page (nothing at the last) and hiding
    // them all.
    void GoToNextTutorial();
    void DisableAll();
    int howToPlayPage() const { return howToPlayPage_; }
    // Shows the guide's first page.
    void OpenHowToPlay();
    // TODO(tutorial): LoadTutorial (the scene "Level 0 - Tutorial" does not exist yet).

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // The state label's colour, from the palette the player chose.
    void PaintStatus();
    void OnApplicationQuit() override;

private:
    Routine StartUp();
    Subscription<> paletteChanged_;
    void RefreshLevelList();
    int howToPlayPage_ = 0;
};

}  // namespace ww
