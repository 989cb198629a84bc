#pragma once
// The battle's owner: its state and build sub-state, the game speed, the
// build modes and their notifications, the pre-battle extras, and the entry
// points for pausing, losing, continuing, winning, restarting and leaving.
// Every battle component asks CanUpdate() before it acts, so this state alone
// freezes or releases the whole battle.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/render/render.h"
#include "platform/ui/popup.h"
#include "platform/ui/ui_flow.h"
#include "platform/ui/ui_view.h"
#include "platform/ui/widgets.h"

namespace ww {

class LevelInfo;
class PriceDisplay;
class Enemy;
class HeroAI;
class PreSpwanedCharacter;
class BuyGroundTroopButton;
struct CharacterInfo;
class AudioSource;

class GameController : public Component {
public:
    enum GameState {
        PRE_PLAYING = 0,
        BUILDING = 1,
        PLAYING = 2,
        PAUSE = 3,
        RESTART_SCREEN = 4,  // defined, never entered
        GAME_OVER = 5,
        ON_MENU = 6,
    };
    enum SubGameState {
        BUILDING_MAIN = 0,
        BUILDING_CHOOSING_ARCHER = 1,
        BUILDING_CHOOSING_GROUND_TROOP = 2,
        BUILDING_SPECIAL_TROOPS = 3,
    };

    static inline bool isTutorial = false;
    static inline GameController* instance = nullptr;

    std::shared_ptr<LevelInfo> level;  // scene data
    float timeCounter = 0;             // real seconds spent building or playing
    GameState state = BUILDING;
    SubGameState substate = BUILDING_MAIN;
    Ref<GameObject> mainCanvas;  // scene data
    Ref<UIFlow> playingUI;       // scene data
    Ref<UIView> waveView;
    Ref<Text> levelNameText;
    Ref<Text> buildingMode_SpeacilTroopsPlate;
    Ref<UIView> buildMode_PlaceGroundCharacter;
    Ref<GameObject> buildingMode_Ground_CamMenu;
    Ref<AudioSource> winSound, looseSound, music, noEnoughMoney, UpgradeSound;
    Ref<ParticleSystem> spawnSoldierParticles;
    Ref<PriceDisplay> preBattleDiamondsPrice;
    std::vector<Enemy*> enemiesAI;  // enemies add and remove themselves
    Ref<Text> enemiesKilledText;
    int enemiesKilled = 0;
    int lastSpeedNormalModeIndex = 0;  // scene setting
    Ref<Text> speedText;
    Ref<AudioSource> timeSFX;
    std::vector<HeroAI*> herosAI;
    std::shared_ptr<PreSpwanedCharacter> spawnedGroundCharacter;
    Ref<BuyGroundTroopButton> buttonBuyCharacter;
    const CharacterInfo* spawnedInfo = nullptr;
    Ref<Text> characterDescriptionText;
    Ref<Button> placeGroundItemButton;
    Transform* finalDestination = nullptr;  // scene data
    bool isCameraShaking = false;
    Ref<Popup> popup;
    // The object the camera shake moves; the first active object tagged
    // "MainCamera" when unset.
    Ref<GameObject> mainCamera;

    static inline Event<> onGoToBuildMode;
    static inline Event<> onExitBuildMode;
    static inline Event<> onEnterGroundBuildMode;
    static inline Event<> onExitGroundBuildMode;
    static inline Event<bool> onSetTowerActive;
    static inline Event<bool> onSetSpecialTowerActive;
    static inline Event<> onPlaceGroundTroop;

    static bool CanUpdate();
    static int enemiesAlive();
    int currentSpeedIndex() const { return speedIndex; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Pre-battle panel.
    void StartBattle();
    void UpdatePrebattlePrice();
    bool CanBuyExtras();

    // Game speed.
    void ChangeSpeed();
    void ChangeSpeed(float value);
    void SetTimeScale(int index);
    void SetTimeScale(float speed);

    // Build modes.
    void SwitchToBuildMode(bool n);
    void EnterBuildModeViaTower();
    void ShowSpecialTroopsButtonClick();
    void OnEnterGroundBuildMode();
    void OnExitGroundBuildMode();
    void GoBackToBuildMode();
    void SetTowerActive(bool active);
    void SetSpecialTowersActive(bool active);
    void OnPlaceGroundTroopEvent();

    // Ground troop placement.
    void Back_BuildMode_PlaceGround(bool place);
    void TurnObjRight();
    void TurnObjLeft();
    void CancelBuyGround();

    // Pause, end and continue.
    void PauseGame();
    void ContinueGame();
    void PausePhysics();
    void ContinuePhysiscs();
    void ShowBannerAd();
    void HideBannerAd();
    void GameOver();
    void ContinueGameAfterAd();
    void Victory();
    void SetState(GameState newState) { state = newState; }
    void SetPlayingtState() { state = PLAYING; }

    // Leaving.
    void ShowMainMenuPopup();
    void ShowRestartPopup();
    // Asks whether to quit the game; yes ends the program the normal way
    // (every component's OnApplicationQuit saves what it keeps).
    void ShowQuitPopup();
    void QuitGame();
    void ClosePopup();
    void GoToMainMenu();
    void RestartScene();

    void ShakeCamera();
    void UseAirstrike();

private:
    enum class CameraMove { Playing, Building, Return, PreBattle };

    Routine StartRoutine();
    Routine BannerWatch();
    Routine ShakeCameraRoutine();
    void ShowSpeed(float speed);
    void PositionGroundTroop();
    void ShowConfirmPopup(const std::string& titleKey, const std::string& questionKey,
                          void (GameController::*confirm)());
    void HideWaveView();
    void MoveCamera(CameraMove move);
    void GoToNode(const std::string& node);
    static void PlaySound(const Ref<AudioSource>& sound);
    static void StopSound(const Ref<AudioSource>& sound);

    int speedIndex = 1;
    float speeds[3] = {0.5f, 1.0f, 2.0f};
};

}  // namespace ww
