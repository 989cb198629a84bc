#pragma once
// The air strike of a battle: the player's stored count of strikes, the strike
// area (the navigation mesh's area-4 triangles, taken when the battle starts),
// the salvo of rocks and the offer of free strikes when the player has none.
//
// The salvo: `rocksNumber` pooled rocks, one every `time` / `rocksNumber`
// seconds of game time (0.25 s with 16 rocks over 4 s), each armed with 30
// damage and let fall from 30 units over a random point of the area; rocks
// wait while the battle is not PLAYING. One more second, then the scene's
// light and colours go back. The count drops by one when the strike starts
// and is saved when it ends.
//
// The offer (pop-up "2 buttons"): `AirstrikesPerAd` strikes for a rewarded
// advert watched to the end, or at once when adverts were bought away; taking
// it starts a strike. No advert ready: a toast "adnotloaded" and nothing given.
//
// Saved value: key "airstrikes", the count as decimal text in the saved-value
// encoding; anything that is not a decimal number reads as 0 (logged).
#include <string>
#include <vector>

#include "airstrike/triangule.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace ww {

class AudioSource;
class Light;
class Popup;
class UIView;

class AirStrikeController : public Component {
public:
    // Where and how hard the rocks fall, and the pacing around the salvo.
    static constexpr float kRockHeight = 30;
    static constexpr float kRockDamage = 30;
    static constexpr int kHideWarningAfterRock = 5;  // 0-based: after the sixth
    static constexpr float kEndPauseSeconds = 1;
    static constexpr float kLightInSeconds = 2;
    static constexpr float kLightOutSeconds = 1;
    static constexpr float kOfferDelaySeconds = 0.3f;
    static inline const std::string kOfferPopupTemplate = "2 buttons";

    static inline AirStrikeController* instance = nullptr;
    static inline const std::string airstrikePrefs = "airstrikes";
    static inline int totalAirstrikes = 0;
    static inline std::vector<Triangule> triangules;
    static inline int airStrikePrice = 100;
    static inline Event<int> onUpgradeAirstrikes;

    int rocksNumber = 16;
    float time = 4;  // seconds of game time for the whole salvo
    bool usesNavMesh = true;
    float _areaSum = 0;
    // Scene data.
    std::string useAirstikeIcon = "airstrikes";  // the offer's picture
    Ref<Light> mainLight;                        // the first light of the scene when unset
    Color lightColor{0.85f, 0.35f, 0.25f, 1};
    Ref<UIView> airstikeView;
    Ref<AudioSource> AlarmSound, whistleSound;

    bool HasAirstrikes() const { return totalAirstrikes > 0; }
    static void EarnAirstrike(int amount);
    static void Load();
    static void Save();

    static bool IsPointOverStrikeArea(const Vec3& p);
    Vec3 GetRandomPointInsideArea(float height) const;

    // The strike; run by the battle controller's air-strike button. With no
    // strike left it does nothing.
    Routine AirstrikeRotine();
    // The offer when the player has no strike: the battle waits ON_MENU.
    Routine ShowAirStrikePopup();
    void ShowAirstrikeAd();
    void NoAdsReward();
    void CloseAirstikePanel();
    void RewardedAdCompletedHandler(const std::string& network, const std::string& placement);

    // The offer on screen, or null.
    Popup* offerPopup() const;
    // Rocks dropped by the strikes of this controller.
    int rocksDropped() const { return rocksDropped_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void BuildStrikeArea();
    void OpenOffer();
    void DropRock();
    void StartStrike();
    Routine FadeLight(Color to, float seconds);
    Light* SceneLight();
    // The level colours' war palette during the strike, the level's own after it.
    void ChangeLevelColors(bool war);

    Ref<Popup> popup;
    Color lightBeforeStrike_ = Color::white();
    RoutineHandle lightFade_;
    int rocksDropped_ = 0;
    Subscription<const std::string&, const std::string&> adCompleted_;
};

}  // namespace ww
