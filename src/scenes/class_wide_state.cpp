// Every mutable static of the game, with how long it lives. A class that
// gains one adds it here; a class whose component survives scene loads keeps
// its instance for the whole run.
#include "scenes/class_wide_state.h"

#include "airstrike/air_strike_controller.h"
#include "battle/battle_stats.h"
#include "battle/game_controller.h"
#include "battle/game_over_controller.h"
#include "battle/village_lifes_controller.h"
#include "battle/wall_collider.h"
#include "building/buy_location.h"
#include "building/buy_ui_choose_archer.h"
#include "building/buy_ui_choose_archer_button.h"
#include "building/get_point_cick.h"
#include "economy/game_currency.h"
#include "economy/upgrades/upgrade_controller.h"
#include "levels/camera_moviment.h"
#include "levels/camera_positions.h"
#include "levels/floating_island.h"
#include "levels/level_colors.h"
#include "levels/level_progression.h"
#include "levels/level_screen_ui.h"
#include "levels/main_menu.h"
#include "levels/pos_battle_popup.h"
#include "levels/skybox_controller.h"
#include "platform/animation/animation.h"
#include "platform/engine/class_state.h"
#include "platform/input/haptics.h"
#include "platform/render/quality.h"
#include "platform/render/render.h"
#include "platform/ui/layout.h"
#include "profile/language_manager.h"
#include "profile/user_data.h"
#include "scenes/troop_pieces.h"
#include "settings/accessibility.h"
#include "settings/key_map.h"
#include "settings/vibrate_settings.h"
#include "settings/video_settings.h"
#include "tuning/remote_config_downloader.h"
#include "units/basic_ai.h"
#include "units/enemy.h"
#include "units/ground_damage.h"
#include "units/nav_mesh_path_checker.h"
#include "units/nav_mesh_target_kinds.h"
#include "units/nav_mesh_targets_controller.h"
#include "units/target_mesh.h"
#include "waves/pooling_system.h"
#include "waves/spawner.h"

namespace ww {
namespace {

// What one battle scene or menu scene leaves behind. The `instance` pointers
// are not here: each component clears its own when it is destroyed, and a
// keeper that survives the load must keep it.
void ResetSceneState() {
    GameController::isTutorial = false;
    AirStrikeController::triangules.clear();  // the strike area of the map that was loaded
    BuyLocation::hideTowerMesh = false;
    BuyLocation::isBuildPlaceArcherNodeActive = false;
    BuyLocation::arrowScale = {0, 0, 0};  // taken again from the next scene's first location
    BuyLocation::yArrowDelta = 1;
    BuyUIChooseArcherButton::selected = nullptr;
    GetPointCick::mousePosOnPlane = {-1, -1, -1};
    GetPointCick::startMousePos = {0, 0, 0};
    GetPointCick::dpiOffeset = {0, 0, 0};
    KeyMap::capturing = false;            // a panel waiting for a key went with its scene
    CameraPositions::isChanging = false;  // a glide ends with its scene
    CameraMoviment::lastCursorPos = {0, 0, 0};
    NavMeshPathChecker::pathToVillage = NavMeshPath{};
    NavMeshTargetsController::targets.clear();
    NavMeshTargetsController::scarecrowsListed = 0;
    NavMeshTargetsController::village.reset();
    ForgetTroopCards();  // their prefabs build the troops of the scene that made them
}

void ClearInstances() {
    GameController::instance = nullptr;
    GameOverController::instance = nullptr;
    VillageLifesController::instance = nullptr;
    Spawner::instance = nullptr;
    PoolingSystem::instance = nullptr;
    GameCurrency::instance = nullptr;
    AirStrikeController::instance = nullptr;
    GetPointCick::instance = nullptr;
    BuyLocation::selected = nullptr;
    Buy_UI_ChooseArcher::instance = nullptr;
    NavMeshPathChecker::instance = nullptr;
    NavMeshTargetsController::instance = nullptr;
    TargetMesh::instance = nullptr;
    CameraPositions::instance = nullptr;
    CameraMoviment::instance = nullptr;
    MainMenu::instance = nullptr;
    LevelColors::instance = nullptr;
    SkyboxController::instance = nullptr;
    LevelScreenUI::instance = nullptr;
    LanguageManager::instance = nullptr;
    LevelProgression::instance = nullptr;
    PosBattlePopup::instance = nullptr;
    UserData::instance = nullptr;
    RemoteConfigDownloader::instance = nullptr;
    UpgradeController::instance = nullptr;
}

// What lives for the whole run: balances, the tuning table, what a battle
// leaves for the menu, the keepers that survive scene loads. The class-wide
// events lose their subscribers too: those belonged to the last engine.
void ResetRunState() {
    Enemy::baseRadious = 0;  // measured again from the first enemy of the next run
    Enemy::baseScale = {1, 1, 1};
    BattleStats::Reset();
    GameCurrency::totalCoins = 0;
    GameCurrency::totalDiamonts = 0;
    GameCurrency::timeAnimation = 0.5f;
    AirStrikeController::totalAirstrikes = 0;
    AirStrikeController::airStrikePrice = 100;
    GameOverController::viewedAds = false;
    GameOverController::showedStars = false;
    LevelProgression::wonLastLevel = false;
    FloatingIsland::ampitude = 1;
    FloatingIsland::Speed = 1;
    PosBattlePopup::diamontsRewards = 0;
    BasicAI::lifeBarMaxSize = -1;  // measured again from the first unit of the next run
    GroundDamage::timeGap = GroundDamage::kDefaultTimeGap;
    ClearInstances();  // the objects they pointed at went with the last engine
    VideoSettings::qualityLevel = 0;
    VideoSettings::onUpdateQualityLevel.Clear();
    VibrateSettings::vibrate = false;
    Accessibility::Reset();
    KeyMap::Reset();
    Accessibility::onChanged.Clear();
    Canvas::userScale = 1;
    QualitySettings::Reset();
    Haptics::Reset();
    RenderList<MeshRenderer>::Clear();
    RenderList<SpriteRenderer>::Clear();
    RenderList<TextMesh>::Clear();
    RenderList<ParticleSystem>::Clear();
    RenderList<Light>::Clear();
    RenderList<Skybox>::Clear();
    RenderList<Animator>::Clear();
    for (const RemoteConfigDownloader::TuningValue& row : RemoteConfigDownloader::Table()) {
        if (row.intValue) *row.intValue = 0;  // every value is 0 until the first fetch
        if (row.floatValue) *row.floatValue = 0;
    }

    GameCurrency::onUpgradeCoins.Clear();
    GameCurrency::onUpgradeDiamonts.Clear();
    GameCurrency::checkPrices.Clear();
    AirStrikeController::onUpgradeAirstrikes.Clear();
    VillageLifesController::onUpgradeLifes.Clear();
    WallCollider::onWallDestroyed.Clear();
    LanguageManager::onLanguageChange.Clear();
    GameController::onGoToBuildMode.Clear();
    GameController::onExitBuildMode.Clear();
    GameController::onEnterGroundBuildMode.Clear();
    GameController::onExitGroundBuildMode.Clear();
    GameController::onSetTowerActive.Clear();
    GameController::onSetSpecialTowerActive.Clear();
    GameController::onPlaceGroundTroop.Clear();
    Buy_UI_ChooseArcher::onChooseArcherButtonClick.Clear();
    Buy_UI_ChooseArcher::onReturnBuildMode.Clear();
    NavMeshTargetsController::onStoneDestroyed.Clear();
    CameraMoviment::onRotate.Clear();
}

}  // namespace

void RegisterClassWideState() {
    ClassState::Register("game", ClassStateSpan::Scene, &ResetSceneState);
    ClassState::Register("game", ClassStateSpan::Run, &ResetRunState);
}

}  // namespace ww
