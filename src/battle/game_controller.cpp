/*
 * Runs one battle as a state machine: PRE_PLAYING until StartBattle, then PLAYING with detours
 * into BUILDING and PAUSE, and GAME_OVER at the end, which ContinueGameAfterAd can turn back into
 * PLAYING. Awake publishes the instance and resets the battle's coins, counts and speed before
 * StartRoutine prepares the screen and the ads. The mode changes set state together with speed,
 * camera, UI node or events, and Update, the banner code and the troop placement check state
 * before acting. Units are reached through enemiesAI and herosAI, which are copied before a loop
 * whose calls may change them.
 */
#include "battle/game_controller.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "airstrike/air_strike_controller.h"
#include "battle/battle_ads.h"
#include "battle/battle_stats.h"
#include "battle/camera_shake.h"
#include "battle/game_over_controller.h"
#include "battle/ground_troop_placement.h"
#include "battle/victory_record.h"
#include "battle/village_lifes_controller.h"
#include "building/buy_ground_troop_button.h"
#include "building/buy_location.h"
#include "common/scene_names.h"
#include "defenders/character_info.h"
#include "economy/game_currency.h"
#include "economy/price_display.h"
#include "levels/camera_positions.h"
#include "levels/level_info.h"
#include "levels/pos_battle_popup.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/input/haptics.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/loading_screen.h"
#include "platform/ui/ui.h"
#include "profile/language_manager.h"
#include "settings/accessibility.h"
#include "settings/vibrate_settings.h"
#include "units/enemy.h"
#include "units/hero_ai.h"
#include "units/target_mesh.h"
#include "waves/pre_spwaned_character.h"
#include "waves/spawner.h"

namespace ww {
namespace {

constexpr float kBannerWatchSeconds = 1.3f;
constexpr float kTurnDegrees = 45;

// Always one decimal, so 0.5 reads "0.5x" and 2 reads "2.0x".
std::string SpeedText(float speed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1fx", speed);
    return text;
}

}  // namespace

// ---- state

bool GameController::CanUpdate() {
    // False before the battle starts, while paused, after the end and when no controller exists;
    // build mode still counts as running.
    return instance && (instance->state == BUILDING || instance->state == PLAYING);
}

int GameController::enemiesAlive() {
    return instance ? int(instance->enemiesAI.size()) : 0;
}

// ---- lifecycle

void GameController::Awake() {
    isTutorial = Engine::current().scenes().activeSceneName() == kTutorialScene;
    Time::targetFrameRate = 60;
    Time::screenNeverSleeps = true;
    instance = this;
    BattleStats::Reset();  // the counts are this battle's
    herosAI.clear();
    timeCounter = 0;
    if (level) {
        BuyLocation::hideTowerMesh = level->hideTowerMesh;
        GameCurrency::totalCoins = level->startingCoins;
    } else {
        Log::Error("GameController: the battle scene has no level record");
    }
    if (enemiesKilledText) enemiesKilledText->text = "0";
    // The int literal picks the overload that takes a table index, so this selects the middle
    // entry of speeds, not a factor of 1.
    SetTimeScale(1);
}

void GameController::Start() {
    StartCoroutine(StartRoutine());
}

void GameController::OnDestroy() {
    // A newer controller may already have registered itself, and its pointer must survive the old
    // one's destruction.
    if (instance == this) instance = nullptr;
}

// The battle's own setup finishes before the first wait, so a slow ad service delays only the
// rewarded ad and the banner watch. With ads removed the routine ends before either.
Routine GameController::StartRoutine() {
    if (mainCanvas) mainCanvas->SetActive(true);
    enemiesKilled = 0;
    if (levelNameText && level) levelNameText->text = level->GetNameTxt();
    state = PRE_PLAYING;
    if (TargetMesh::instance) TargetMesh::instance->SetIsVisible(false);
    Services::analytics().LogEvent("Started level " + (level ? level->sceneName() : std::string()));
    if (enemiesKilledText) enemiesKilledText->text = "";
    if (TargetMesh::instance) TargetMesh::instance->Disable();
    if (Services::ads().isAdsRemoved()) co_return;
    co_await WaitUntil([] { return Services::ads().isInitialized(); });
    Services::ads().LoadRewarded();
    StartCoroutine(BannerWatch());
}

// Hides the banner again on every pass outside PAUSE, which also catches one that appears after
// the pause has ended. The interval is game time, so a faster battle checks more often.
Routine GameController::BannerWatch() {
    if (Services::ads().isAdsRemoved()) co_return;
    for (;;) {
        if (state != PAUSE) HideBannerAd();
        co_await WaitForSeconds(kBannerWatchSeconds);
    }
}

void GameController::Update() {
    if (state != BUILDING && state != PLAYING) return;
    // Unscaled time makes this the real seconds spent playing and building, whatever the game
    // speed. Pauses and the pre-battle panel are not counted. GoToMainMenu passes the total on
    // when it decides about an ad.
    timeCounter += Time::unscaledDeltaTime;
    PositionGroundTroop();
}

void GameController::OnApplicationPause(bool paused) {
    // Only losing focus during play pauses the battle. Coming back does not resume it; the player
    // does that from the pause panel.
    if (!paused || state != PLAYING || isTutorial) return;
    PauseGame();
    GoToNode("pause");
}

// ---- pre-battle panel

void GameController::StartBattle() {
    PriceDisplay* display = preBattleDiamondsPrice.get();
    GameCurrency* wallet = GameCurrency::instance;
    // Buy stands last so that the wallet is charged only after the other checks pass. A cost of 0
    // skips the purchase, and a refused one leaves the extras unapplied, but the battle starts in
    // either case.
    if (display && wallet && display->currentPrice && display->currentPrice->cost > 0 &&
        wallet->Buy(*display->currentPrice)) {
        wallet->ApplyExtrasChanges();
        if (VillageLifesController::instance)
            VillageLifesController::instance->ApplyExtrasChanges();
    }
    // Set before the spawner starts, so CanUpdate already holds for whatever the first wave brings
    // in.
    state = PLAYING;
    if (Spawner::instance) Spawner::instance->StartBattle();
    MoveCamera(CameraMove::Playing);
    if (VillageLifesController::instance) VillageLifesController::instance->ConfirmPurchase();
}

// Lives and coins are sold as one sum in diamonds: 10 for lives and 5 for coins show as 15. A
// missing controller adds 0.
void GameController::UpdatePrebattlePrice() {
    int lives = VillageLifesController::instance
                    ? VillageLifesController::instance->GetExtraLifesCost()
                    : 0;
    int coins = GameCurrency::instance ? GameCurrency::instance->GetExtraCoinsCost() : 0;
    if (preBattleDiamondsPrice)
        preBattleDiamondsPrice->SetCurrentPrice(Price(GameCurrency::DIAMONTS, lives + coins));
}

bool GameController::CanBuyExtras() {
    return preBattleDiamondsPrice && preBattleDiamondsPrice->CanBuy();
}

// ---- game speed

void GameController::ShowSpeed(float speed) {
    if (speedText) speedText->text = SpeedText(speed);
}

// Selects an entry of the speed table and remembers it in speedIndex, which ChangeSpeed and build
// mode rely on.
void GameController::SetTimeScale(int index) {
    // A scene setting may hold any number; the speed table has three entries.
    speedIndex = std::clamp(index, 0, 2);
    float speed = speeds[speedIndex];
    Time::timeScale = speed;
    ShowSpeed(speed);
    // The pitch rises with the speed: 0.5 gives 1.125, 1 gives 1.25 and 2 gives 1.5.
    if (timeSFX) timeSFX->pitch = 1 + 0.25f * speed;
    PlaySound(timeSFX);
}

void GameController::ChangeSpeed() {
    // Steps 0, 1, 2 and back to 0; the remainder keeps the index inside the table.
    SetTimeScale((speedIndex + 1) % 3);
}

// Applies a free factor without moving speedIndex, so the next ChangeSpeed() steps on from the
// last table entry, and the pitch follows that entry too.
void GameController::ChangeSpeed(float value) {
    Time::timeScale = value;
    ShowSpeed(value);
    if (timeSFX) timeSFX->pitch = 1 + 0.25f * speeds[speedIndex];
    PlaySound(timeSFX);
}

// The float overload: SetTimeScale(1.0f) sets a factor, whereas SetTimeScale(1) picks a table
// entry. Returning early when nothing changes keeps the sound from playing again. speedIndex is
// not touched.
void GameController::SetTimeScale(float speed) {
    if (Time::timeScale == speed) return;
    Time::timeScale = speed;
    ShowSpeed(speed);
    if (timeSFX) timeSFX->pitch = 1 + 0.25f * speed;
    PlaySound(timeSFX);
}

// ---- build modes

void GameController::HideWaveView() {
    if (waveView) waveView->Hide(true);
}

void GameController::SwitchToBuildMode(bool n) {
    HideWaveView();
    if (n) {
        // Must be saved before SetTimeScale(0) overwrites speedIndex. Entering at index 2 stores
        // 2, drops to 0, and leaving restores 2.
        lastSpeedNormalModeIndex = speedIndex;
        SetTimeScale(0);
        onGoToBuildMode.Raise();
        MoveCamera(CameraMove::Building);
        state = BUILDING;
        if (buildMode_PlaceGroundCharacter) buildMode_PlaceGroundCharacter->Hide(false);
        substate = BUILDING_MAIN;
    } else {
        // Changed before the event is raised, so handlers of onExitBuildMode already see PLAYING.
        // On the way in, handlers of onGoToBuildMode still see the previous state.
        state = PLAYING;
        onExitBuildMode.Raise();
        if (TargetMesh::instance) TargetMesh::instance->SetIsVisible(false);
        ContinuePhysiscs();
        MoveCamera(CameraMove::Return);
        SetTimeScale(lastSpeedNormalModeIndex);
    }
    HideWaveView();
}

void GameController::EnterBuildModeViaTower() {
    // The location moves the camera to its own view point, and the speed to
    // restore stays the one recorded by the last SwitchToBuildMode(true).
    SetTimeScale(0);
    onGoToBuildMode.Raise();
    state = BUILDING;
    if (buildMode_PlaceGroundCharacter) buildMode_PlaceGroundCharacter->Hide(false);
    substate = BUILDING_MAIN;
}

// Toggles between the two troop views. The label names the view the next click leads to, so it
// reads "normalTroops" while the special troops are showing.
void GameController::ShowSpecialTroopsButtonClick() {
    bool leaving = substate == BUILDING_SPECIAL_TROOPS;
    substate = leaving ? BUILDING_MAIN : BUILDING_SPECIAL_TROOPS;
    if (buildingMode_SpeacilTroopsPlate)
        buildingMode_SpeacilTroopsPlate->text =
            LanguageManager::GetText(leaving ? "special" : "normalTroops");
    MoveCamera(leaving ? CameraMove::Building : CameraMove::PreBattle);
}

void GameController::OnEnterGroundBuildMode() {
    onEnterGroundBuildMode.Raise();
}
void GameController::OnExitGroundBuildMode() {
    onExitGroundBuildMode.Raise();
}

// Raises the same event as OnExitGroundBuildMode, but logs a handler's failure before passing it
// on, so the caller still receives the exception.
void GameController::GoBackToBuildMode() {
    try {
        onExitGroundBuildMode.Raise();
    } catch (const std::exception& e) {
        Log::Error(std::string("GoBackToBuildMode: ") + e.what());
        throw;
    } catch (...) {
        Log::Error("GoBackToBuildMode: a handler of onExitGroundBuildMode failed");
        throw;
    }
}

void GameController::SetTowerActive(bool active) {
    onSetTowerActive.Raise(active);
}
void GameController::SetSpecialTowersActive(bool active) {
    onSetSpecialTowerActive.Raise(active);
}
void GameController::OnPlaceGroundTroopEvent() {
    onPlaceGroundTroop.Raise();
}

// ---- ground troop placement

void GameController::PositionGroundTroop() {
    // Update calls this once per frame, but the ghost follows the pointer only while a ground
    // troop is being chosen. Changing substate is therefore enough to stop it.
    if (state != BUILDING || substate != BUILDING_CHOOSING_GROUND_TROOP) return;
    PreSpwanedCharacter* ghost = spawnedGroundCharacter.get();
    if (!ghost || !ghost->characterPrefeb) return;
    // Move first, then test, so the place button reflects the spot where the ghost stands in this
    // frame.
    ground_placement::FollowPointer(*ghost);
    bool valid = ground_placement::CheckSpot(*ghost);
    if (placeGroundItemButton) placeGroundItemButton->interactable = valid;
}

// Ends ground placement either way. With place true the troop is paid for and becomes part of the
// battle; with false the ghost is destroyed. Both paths return to BUILDING_MAIN and forget the
// selection.
void GameController::Back_BuildMode_PlaceGround(bool place) {
    if (buildMode_PlaceGroundCharacter) buildMode_PlaceGroundCharacter->Hide(true);
    substate = BUILDING_MAIN;
    if (place) {
        BuyGroundTroopButton* button = buttonBuyCharacter.get();
        // The button checked affordability when the placement began.
        if (button && GameCurrency::instance) GameCurrency::instance->Buy(button->GetPrice());
        // Done before the enemies re-plan below, so they decide with the troop's colliders and nav
        // mesh already in place.
        if (spawnedGroundCharacter) spawnedGroundCharacter->SetCollidersAndNavMeshEnabled(true);
        onPlaceGroundTroop.Raise();
        if (button && button->character) ++BattleStats::troops[button->character->id].bought;
        if (button) {
            // The price goes up only after the payment above, so this troop costs what its button
            // showed and the next one costs the new price.
            if (button->character && button->character->increasePrice) {
                ++button->timesBrought;
                button->UpdateProductPrice();
                button->CheckLimit();
            }
            button->CheckLimit();
        }
        std::vector<Enemy*> enemies = enemiesAI;  // re-planning may change the list
        for (Enemy* enemy : enemies) {
            enemy->ZeroVelocity();
            enemy->CalculateState(false);
        }
    } else if (spawnedGroundCharacter) {
        spawnedGroundCharacter->Destroy();
    }
    // This drops only the references; a placed troop stays on the battlefield.
    spawnedGroundCharacter.reset();
    buttonBuyCharacter.reset();
    spawnedInfo = nullptr;
}

// Each call turns the troop by 45 degrees, so eight calls make a full circle. TurnObjLeft uses the
// same angle about the reversed axis.
void GameController::TurnObjRight() {
    if (Transform* t = spawnedGroundCharacter ? spawnedGroundCharacter->TransformX() : nullptr)
        t->Rotate(kUp, kTurnDegrees);
}

void GameController::TurnObjLeft() {
    if (Transform* t = spawnedGroundCharacter ? spawnedGroundCharacter->TransformX() : nullptr)
        t->Rotate(-kUp, kTurnDegrees);
}

// Removes only the ghost. The substate and the chosen button are reset by
// Back_BuildMode_PlaceGround.
void GameController::CancelBuyGround() {
    if (spawnedGroundCharacter) spawnedGroundCharacter->Destroy();
}

// ---- pause

void GameController::PauseGame() {
    if (isTutorial) return;
    // Must precede ShowBannerAd, which does nothing outside PAUSE. The game clock is not stopped:
    // units halt through their agents, and code that asks CanUpdate gets false.
    state = PAUSE;
    PausePhysics();
    SetTimeScale(1);
    ShowBannerAd();
}

// The speed stays at index 1, where PauseGame put it. The banner is not hidden here; the next
// BannerWatch pass does that.
void GameController::ContinueGame() {
    state = PLAYING;
    ContinuePhysiscs();
}

void GameController::PausePhysics() {
    // Looping over copies keeps the iteration valid if stopping an agent changes the original
    // list.
    std::vector<Enemy*> enemies = enemiesAI;
    for (Enemy* enemy : enemies) enemy->StopAgent();
    std::vector<HeroAI*> heroes = herosAI;
    for (HeroAI* hero : heroes) hero->StopAgent();
}

void GameController::ContinuePhysiscs() {
    std::vector<Enemy*> enemies = enemiesAI;
    for (Enemy* enemy : enemies) enemy->ContinueAgent();
    std::vector<HeroAI*> heroes = herosAI;
    for (HeroAI* hero : heroes) hero->ContinueAgent();
}

void GameController::ShowBannerAd() {
    if (state == PAUSE) battle_ads::ShowPauseBanner();
}

void GameController::HideBannerAd() {
    battle_ads::HidePauseBanner();
}

// ---- end of the battle

void GameController::GameOver() {
    // Further calls after the battle is lost or won have no effect, so the end sequence runs once.
    if (state == GAME_OVER) return;
    state = GAME_OVER;
    PlaySound(looseSound);
    StopSound(music);
    std::vector<Enemy*> enemies = enemiesAI;
    for (Enemy* enemy : enemies) enemy->SetState_Idle();
    VillageLifesController* lives = VillageLifesController::instance;
    // The continue panel is offered only while usedContinue is unset. Otherwise, or without a
    // lives controller, the lost screen comes up directly.
    if (!lives || lives->usedContinue) {
        GoToNode("Game over");
        if (GameOverController::instance) GameOverController::instance->BuildGameOverUI_Lost();
    } else {
        StartCoroutine(lives->ShowContinuePanel());
    }
}

void GameController::ContinueGameAfterAd() {
    // Leaving GAME_OVER also re-arms GameOver, so the battle can be lost again later.
    state = PLAYING;
    GoToNode("Game");
    PlaySound(music);
    std::vector<Enemy*> enemies = enemiesAI;  // dying enemies leave the list
    for (Enemy* enemy : enemies)
        if (enemy->IsGoingToVillage()) enemy->Die(false);
}

void GameController::Victory() {
    // The spawner declares victory once; a second call must not count a
    // second win.
    if (state == GAME_OVER) return;
    SetTimeScale(1);
    // Filled in before RecordVictory runs, so the popup gets the reward and win count as they
    // stood before this win was recorded. The next level is the number plus one: after level 3 it
    // is 4.
    if (level && PosBattlePopup::instance)
        PosBattlePopup::instance->SetMenssage_NextLevel(level->GetDiamontsRewards(),
                                                        level->levelNumber + 1, level->timesWon);
    GoToNode("You won");
    state = GAME_OVER;
    if (GameOverController::instance) GameOverController::instance->BuildGameOverUI_Victory();
    int lives =
        VillageLifesController::instance ? VillageLifesController::instance->currentLifes : 0;
    PlaySound(winSound);
    StopSound(music);
    RecordVictory(level.get(), lives, enemiesKilled);
}

// ---- leaving

void GameController::ShowConfirmPopup(const std::string& titleKey, const std::string& questionKey,
                                      void (GameController::*confirm)()) {
    // Hides an earlier question first, so this controller has at most one open.
    ClosePopup();
    Popup* shown = PopupManager::GetPopup("2 buttons simplier");
    if (!shown) return;
    popup = shown;
    // Button 0 is the "yes" and button 1 the "no". The keyboard play depends on this order:
    // confirm presses the first button and back presses the last.
    shown->SetButtonText(0, LanguageManager::GetText("yes"));
    shown->SetButtonText(1, LanguageManager::GetText("no"));
    shown->SetText(0, LanguageManager::GetText(titleKey));
    shown->SetText(1, LanguageManager::GetText(questionKey));
    // The popup may outlive this controller, so the actions hold a Ref and check it before calling
    // back.
    Ref<GameController> self(this);
    shown->SetButtonAction(0, [self, confirm] {
        if (self) (self.get()->*confirm)();
    });
    shown->SetButtonAction(1, [self] {
        if (self) self->ClosePopup();
    });
    shown->Show();
}

void GameController::ShowMainMenuPopup() {
    ShowConfirmPopup("mainmenu", "mainmenusure", &GameController::GoToMainMenu);
}

void GameController::ShowRestartPopup() {
    ShowConfirmPopup("restart", "restartsure", &GameController::RestartScene);
}

void GameController::ShowQuitPopup() {
    ShowConfirmPopup("quit", "quitsure", &GameController::QuitGame);
}

void GameController::QuitGame() {
    ClosePopup();
    // Skips the request when a quit is already under way.
    if (!Engine::current().quitRequested()) Engine::current().Quit();
}

void GameController::ClosePopup() {
    if (popup) popup->Hide();
    popup.reset();
}

void GameController::GoToMainMenu() {
    // When the call returns true the way out leads through the ad scene; otherwise the main menu
    // loads directly. The played time is what it has to decide on.
    if (battle_ads::ShowInterstitialOnLeaving(timeCounter))
        Engine::current().scenes().LoadScene(kAdScene);
    else
        LoadingScreen::LoadScene(kMainMenuScene);
}

void GameController::RestartScene() {
    // Stopped before the load begins, so the wallet's routines do not carry on into the scene
    // change.
    if (GameCurrency::instance) GameCurrency::instance->StopAllCoroutines();
    // Copied: the load replaces the scene whose name is referenced.
    std::string scene = Engine::current().scenes().activeSceneName();
    LoadingScreen::LoadScene(scene);
}

// ---- camera and air strike

void GameController::ShakeCamera() {
    // A second shake during a running one is dropped, so offsets do not pile up when several hits
    // come together.
    if (isCameraShaking) return;
    StartCoroutine(ShakeCameraRoutine());
}

Routine GameController::ShakeCameraRoutine() {
    isCameraShaking = true;
    Ref<GameObject> camera = mainCamera;
    if (!camera) {
        // The main camera is the first active one, the one the view is drawn from.
        for (GameObject* object : Engine::current().allObjects()) {
            if (object->CompareTag("MainCamera") && object->activeInHierarchy() &&
                !object->isBeingDestroyed()) {
                camera = object;
                break;
            }
        }
    }
    ShakeSettings shake;
    // Scales the distance only: a factor of 0.5 turns 0.8 into 0.4. The duration stays the
    // default, which is why the wait below can use a fresh ShakeSettings.
    shake.strength *= Accessibility::shakeFactor();
    // Runs beside this routine, so the vibration comes at once, and it comes even when no camera
    // was found.
    if (camera) StartCoroutine(ShakePosition(camera, shake));
    if (VibrateSettings::vibrate) Haptics::Vibrate();  // the wall's fall, felt in the hands
    co_await WaitForSeconds(ShakeSettings{}.duration);
    isCameraShaking = false;
}

void GameController::UseAirstrike() {
    AirStrikeController* strike = AirStrikeController::instance;
    if (!strike) return;
    // The strike routine is hosted by this controller and ends with it. With no strikes left the
    // popup opens instead.
    if (strike->HasAirstrikes())
        StartCoroutine(strike->AirstrikeRotine());
    else
        StartCoroutine(strike->ShowAirStrikePopup());
}

// ---- helpers

void GameController::GoToNode(const std::string& node) {
    if (playingUI) playingUI->GoToNode(node);
}

void GameController::PlaySound(const Ref<AudioSource>& sound) {
    if (sound) sound->Play();
}

void GameController::StopSound(const Ref<AudioSource>& sound) {
    if (sound) sound->Stop();
}

void GameController::MoveCamera(CameraMove move) {
    CameraPositions* camera = CameraPositions::instance;
    // Without camera positions the move is skipped, and the caller's state change still goes
    // through.
    if (!camera) return;
    switch (move) {
        case CameraMove::Playing:
            camera->GoToPlayingPosition();
            break;
        case CameraMove::Building:
            camera->GoToBuildingPosition(false);
            break;
        case CameraMove::Return:
            camera->ReturnToPosition();
            break;
        case CameraMove::PreBattle:
            camera->GoToPreBattlePosition();
            break;
    }
}

}  // namespace ww
