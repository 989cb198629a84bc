/*
 * Runs the air strike of a battle, from reading the stored count to fading the light back. Awake
 * loads the count, Start announces it and builds the strike area, and AirstrikeRotine spends one
 * strike, drops the rocks and restores the scene. ShowAirStrikePopup halts the battle and opens an
 * offer; accepting it leads to RewardedAdCompletedHandler, which closes the offer, adds strikes
 * and starts one. The count and the triangles are static, shared by all controllers. Routines and
 * callbacks that outlast a frame hold a Ref and test it before touching the controller again.
 */
#include "airstrike/air_strike_controller.h"

#include <charconv>

#include "battle/battle_stats.h"
#include "battle/game_controller.h"
#include "defenders/stone_projectile.h"
#include "levels/level_colors.h"
#include "levels/level_info.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/navigation/navigation.h"
#include "platform/render/render.h"
#include "platform/services/ads.h"
#include "platform/services/key_value_store.h"
#include "platform/services/toast.h"
#include "platform/ui/popup.h"
#include "platform/ui/ui_flow.h"
#include "platform/ui/ui_toast.h"
#include "platform/ui/ui_view.h"
#include "profile/language_manager.h"
#include "profile/my_encriptation.h"
#include "tuning/remote_config_downloader.h"
#include "waves/pooling_system.h"

namespace ww {
namespace {

// "?d" in an offer text is the number of strikes it gives.
std::string WithStrikeCount(std::string text) {
    // Only the first mark is replaced, and a text without one comes back unchanged. With 3 strikes
    // per advert, "Get ?d strikes" becomes "Get 3 strikes".
    const std::size_t mark = text.find("?d");
    if (mark != std::string::npos)
        text.replace(mark, 2, std::to_string(RemoteConfigDownloader::AirstrikesPerAd));
    return text;
}

// The platform toast, and the same text over the game window, where the
// native toast has no surface of its own.
void ShowShortToast(const std::string& text) {
    Services::toast().ShowToast(text);
    UIToast::Show(text, UIToast::kShortSeconds);
}

// An unset sound is skipped, so a scene without the alarm or the whistle still gets its strike.
void Play(const Ref<AudioSource>& sound) {
    if (AudioSource* source = sound.get()) source->Play();
}

void GoToNode(const char* node) {
    GameController* controller = GameController::instance;
    if (controller && controller->playingUI) controller->playingUI->GoToNode(node);
}

// Also false when there is no battle controller, so a salvo waiting on this stays waiting until
// one exists and is PLAYING.
bool BattleIsPlaying() {
    return GameController::instance && GameController::instance->state == GameController::PLAYING;
}

// Straight-line blend of the four channels: a red going from 1 to 0.85 is 0.925 at t = 0.5. t is
// not clamped here; FadeLight passes values from 0 up to, but not including, 1.
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

void AirStrikeController::Awake() {
    instance = this;
    // Load raises no event; Start announces the count it leaves.
    Load();
}

void AirStrikeController::OnDestroy() {
    // An advert finishing after the battle scene is gone gives nothing here.
    adCompleted_.Reset();
    if (popup) popup->Hide();
    popup.reset();
    // Another controller may have set itself as the instance already, and its pointer must survive
    // this one's end.
    if (instance == this) instance = nullptr;
}

// The offer's rewarded advert is the one the battle controller preloads as
// soon as the ad service is up; a second request for it here would only
// repeat that one.
void AirStrikeController::Start() {
    onUpgradeAirstrikes.Raise(totalAirstrikes);
    if (usesNavMesh) BuildStrikeArea();
}

void AirStrikeController::BuildStrikeArea() {
    const NavMeshTriangulation mesh = NavMesh::CalculateTriangulation();
    triangules = StrikeArea::FromTriangles(mesh.vertices, mesh.indices, mesh.areas);
    // The sum must come from the same triangles, since GetRandomPointInsideArea hands both to
    // StrikeArea together. Rebuilding one without the other would make them disagree.
    _areaSum = StrikeArea::SumOfAreas(triangules);
}

// ---- the stored count

void AirStrikeController::Load() {
    // Zeroed first, so a missing key leaves none and the Save in the damaged case below writes 0
    // rather than an earlier battle's count.
    totalAirstrikes = 0;
    KeyValueStore& store = Services::store();
    if (!store.HasKey(airstrikePrefs)) return;
    const std::string text = MyEncriptation::Decript(store.GetString(airstrikePrefs));
    int count = 0;
    // from_chars reports text that starts with no number or one too large for an int, but stops
    // quietly at trailing characters. "12x" gives 12 with end at the "x", so end is compared as
    // well.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // Something that is not a count reads as none, as a negative count does;
    // the none is written back so the damage is reported once, not every battle.
    if (error != std::errc{} || end != text.data() + text.size()) {
        Log::Warning("The stored air strikes are not a number (\"" + text + "\"); counting none");
        Save();
        return;
    }
    totalAirstrikes = count < 0 ? 0 : count;
}

void AirStrikeController::Save() {
    Services::store().SetString(airstrikePrefs,
                                MyEncriptation::Encript(std::to_string(totalAirstrikes)));
}

void AirStrikeController::EarnAirstrike(int amount) {
    // Zero and negative amounts change nothing: no event, no save. This function therefore cannot
    // take strikes away.
    if (amount <= 0) return;
    totalAirstrikes += amount;
    onUpgradeAirstrikes.Raise(totalAirstrikes);
    Save();
}

bool AirStrikeController::IsPointOverStrikeArea(const Vec3& p) {
    return StrikeArea::IsPointOver(triangules, p);
}

Vec3 AirStrikeController::GetRandomPointInsideArea(float height) const {
    return StrikeArea::RandomPointInside(triangules, _areaSum, height);
}

// ---- the strike

Routine AirStrikeController::AirstrikeRotine() {
    // Tested before anything changes, so a refused strike leaves colours, light, physics and count
    // as they were.
    if (!HasAirstrikes()) {
        Log::Warning("Air strike asked for with none left");
        co_return;
    }
    Ref<AirStrikeController> self = this;
    ChangeLevelColors(true);
    // The rocks fall under gravity, so physics has to be running before the first one drops.
    if (GameController* controller = GameController::instance) controller->ContinuePhysiscs();
    // Lowered before the first wait, so a strike asked for during this salvo already sees the
    // smaller count.
    --totalAirstrikes;
    onUpgradeAirstrikes.Raise(totalAirstrikes);
    ++BattleStats::airstrikesUsed;
    GoToNode("Airstrike");
    // Noted before the fade starts changing the light, because the closing fade returns to this
    // colour.
    if (Light* light = SceneLight()) lightBeforeStrike_ = light->color;
    // Two fades running together would both write the light's colour every frame, so the earlier
    // one is stopped first.
    StopCoroutine(lightFade_);
    lightFade_ = StartCoroutine(FadeLight(lightColor, kLightInSeconds));
    if (UIView* view = airstikeView.get()) view->Show();
    Play(AlarmSound);
    Play(whistleSound);
    const int rocks = rocksNumber;
    // The test avoids dividing by zero; with no rocks the loop is skipped and the gap goes unused.
    const float gap = rocks > 0 ? time / float(rocks) : 0;
    for (int i = 0; i < rocks; ++i) {
        // The wait can last as long as a menu stays open, so the controller is tested again before
        // the rock drops.
        if (!BattleIsPlaying()) co_await WaitUntil(BattleIsPlaying);
        if (!self) co_return;
        DropRock();
        if (i == kHideWarningAfterRock)
            if (UIView* view = airstikeView.get()) view->Hide();
        co_await WaitForSeconds(gap);
        if (!self) co_return;
    }
    co_await WaitForSeconds(kEndPauseSeconds);
    if (!self) co_return;
    ChangeLevelColors(false);
    StopCoroutine(lightFade_);
    lightFade_ = StartCoroutine(FadeLight(lightBeforeStrike_, kLightOutSeconds));
    // The battle may have ended under the salvo: its end screen stays.
    GameController* controller = GameController::instance;
    if (controller && controller->playingUI && controller->playingUI->currentNode() == "Airstrike")
        controller->playingUI->GoToNode("Game");
    Save();
}

void AirStrikeController::DropRock() {
    PoolingSystem* pool = PoolingSystem::instance;
    GameObject* rock = pool ? pool->InstantiateAirstikeRock() : nullptr;
    // With no pool, or no rock from it, this drop is left out and not counted, while the salvo
    // keeps its pace.
    if (!rock) return;
    rock->transform().SetPosition(GetRandomPointInsideArea(kRockHeight));
    // Not thrown: it falls under gravity and bursts where it lands.
    if (auto* stone = rock->GetComponent<StoneProjectile>()) {
        stone->isActive = true;
        stone->damage = kRockDamage;
    }
    ++rocksDropped_;
}

Light* AirStrikeController::SceneLight() {
    // The search through the scene's objects runs only while mainLight is empty; the first light
    // found is kept for later calls. Objects already being destroyed are passed over, and the
    // result is null when no light exists.
    if (!mainLight) {
        for (GameObject* object : Engine::current().allObjects()) {
            if (object->isBeingDestroyed()) continue;
            if (Light* light = object->GetComponent<Light>()) {
                mainLight = light;
                break;
            }
        }
    }
    return mainLight.get();
}

Routine AirStrikeController::FadeLight(Color to, float seconds) {
    Light* light = SceneLight();
    if (!light) co_return;
    Ref<Light> target = light;
    // The fade starts from the colour the light has now, so one that replaces a half-finished fade
    // continues without a jump.
    const Color from = light->color;
    // Progress is a share of the whole fade: at 0.5 s a frame over 2 s, t runs 0, 0.25, 0.5, 0.75
    // and then leaves the loop.
    for (float t = 0; t < 1; t += Time::deltaTime / seconds) {
        if (!target) co_return;
        target->color = Mix(from, to, t);
        co_await NextFrame();
    }
    // The loop ends before it draws t = 1, so the exact target colour is set here.
    if (target) target->color = to;
}

void AirStrikeController::ChangeLevelColors(bool war) {
    LevelColors* colors = LevelColors::instance;
    if (!colors) return;
    if (war) {
        colors->ChangeToWar();
        return;
    }
    // The peaceful palette belongs to the level being played, so it is applied only when that
    // level and its colours are there.
    GameController* controller = GameController::instance;
    if (controller && controller->level && controller->level->colors)
        colors->ChangeToPeacefull(*controller->level->colors);
}

// ---- the offer

Routine AirStrikeController::ShowAirStrikePopup() {
    Ref<AirStrikeController> self = this;
    if (GameController* controller = GameController::instance) {
        // Set before the delay, so the battle halts at once and a salvo still under way holds its
        // remaining rocks.
        controller->state = GameController::ON_MENU;
        controller->PausePhysics();
    }
    co_await WaitForSeconds(kOfferDelaySeconds);
    if (AirStrikeController* strike = self.get()) strike->OpenOffer();
}

void AirStrikeController::OpenOffer() {
    // An offer still open is hidden first, since popup tracks only one.
    if (popup) popup->Hide();
    Popup* shown = PopupManager::GetPopup(kOfferPopupTemplate);
    if (!shown) {
        CloseAirstikePanel();  // no offer to make: back to the battle
        return;
    }
    popup = shown;
    // Read once and captured by the button below, so the text shown and the action taken agree
    // while the offer is open.
    const bool adsRemoved = Services::ads().isAdsRemoved();
    shown->SetText(0, LanguageManager::GetText("useairstrike"));
    shown->SetText(
        1, WithStrikeCount(LanguageManager::GetText(adsRemoved ? "airstike3" : "airstike2")));
    shown->SetButtonText(0, LanguageManager::GetText(adsRemoved ? "claimit" : "watch"));
    shown->SetButtonText(1, LanguageManager::GetText("nothanks"));
    Ref<AirStrikeController> self = this;
    shown->SetButtonAction(0, [self, adsRemoved] {
        AirStrikeController* strike = self.get();
        if (!strike) return;
        if (adsRemoved)
            strike->NoAdsReward();
        else
            strike->ShowAirstrikeAd();
    });
    shown->SetButtonAction(1, [self] {
        if (AirStrikeController* strike = self.get()) strike->CloseAirstikePanel();
    });
    shown->SetImage(0, useAirstikeIcon);
    shown->Show();
}

Popup* AirStrikeController::offerPopup() const {
    return popup.get();
}

void AirStrikeController::ShowAirstrikeAd() {
    Ads& ads = Services::ads();
    if (ads.isAdsRemoved()) return;
    if (!ads.IsRewardedReady()) {
        // Asks for an advert so that a later press may find one ready. The offer stays open
        // meanwhile.
        ads.LoadRewarded();
        ShowShortToast(LanguageManager::GetText("adnotloaded"));
        return;
    }
    // Only an advert watched to the end gives strikes; a second try replaces
    // this listener, closing the offer or leaving the scene drops it.
    Ref<AirStrikeController> self = this;
    adCompleted_ = Subscription<const std::string&, const std::string&>(
        ads.rewardedCompleted, [self](const std::string& network, const std::string& placement) {
            if (AirStrikeController* strike = self.get())
                strike->RewardedAdCompletedHandler(network, placement);
        });
    // If the advert could not be shown, the listener is dropped, so a completion raised later does
    // not give strikes for this attempt.
    if (!ads.ShowRewarded()) adCompleted_.Reset();
}

void AirStrikeController::NoAdsReward() {
    // The handler ignores both names, so empty ones do for a reward without an advert.
    RewardedAdCompletedHandler("", "");
}

void AirStrikeController::RewardedAdCompletedHandler(const std::string&, const std::string&) {
    // The order matters. Closing the panel puts the battle back to PLAYING, which the salvo waits
    // for, and the strikes must be added before StartStrike because AirstrikeRotine refuses at
    // zero. From 0 with 3 per advert, 3 are saved and the strike then leaves 2.
    CloseAirstikePanel();
    EarnAirstrike(RemoteConfigDownloader::AirstrikesPerAd);
    StartStrike();
    adCompleted_.Reset();
}

void AirStrikeController::StartStrike() {
    // Hosted where the air-strike button hosts it; it runs at once up to its
    // first wait, so the count drops now.
    if (GameController* controller = GameController::instance)
        controller->StartCoroutine(AirstrikeRotine());
    else
        StartCoroutine(AirstrikeRotine());
}

// Undoes what ShowAirStrikePopup did to the battle: physics runs again and the state returns to
// PLAYING. It is also called when no pop-up could be made, so popup may be empty here.
void AirStrikeController::CloseAirstikePanel() {
    adCompleted_.Reset();
    if (popup) popup->Hide();
    popup.reset();
    if (GameController* controller = GameController::instance) {
        controller->ContinuePhysiscs();
        controller->state = GameController::PLAYING;
    }
}

}  // namespace ww
