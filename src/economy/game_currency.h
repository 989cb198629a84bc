#pragma once
// The wallet: coins of the battle being played and the diamonds the player
// keeps, every payment and reward that goes through them, and the short
// count-up of the shown balance after each change.
//
// Balances are class-wide so they outlive the scene; the component (one per
// scene) owns the count-up, the icons, the purchase sound and the toast pacing.
// Air strikes and village lives are currency kinds too, so prices and rewards
// can name them, but their counts live with the air strike and the village
// lives controller.
//
// Saved value: key "cds" holds the Base64 form of "<diamonds>:"; coins are
// never saved.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace ww {

class Text;
class MySound;
struct Price;

class GameCurrency : public Component {
public:
    enum CURRENCY {
        COINS = 0,
        DIAMONTS = 1,
        AIRSTRIKES = 2,
        LIFES = 3,
    };

    // Toasts about missing money: none in the first second of a scene, then
    // at most one every two seconds of real time.
    static constexpr float kToastSceneDelay = 1.0f;
    static constexpr float kToastInterval = 2.0f;
    // A count-up gives up after this many frames without progress (paused game).
    static constexpr int kStalledFrames = 4;

    static inline GameCurrency* instance = nullptr;
    static inline int totalCoins = 0;
    static inline int totalDiamonts = 0;
    static inline const std::string prefsKey = "cds";
    static inline float timeAnimation = 0.5f;
    static inline Event<int> onUpgradeCoins;     // the coin number to show now
    static inline Event<int> onUpgradeDiamonts;  // the diamond number to show now
    static inline Event<> checkPrices;           // a balance changed

    int oldValueCoins = 0;
    int oldValueDiamonts = 0;
    // Real time of the last paced toast; starts "long ago" so the first one shows.
    float lastToestTime = -kToastInterval;
    // Icons (sprite names) of each kind: scene data.
    std::string coinsSprite = "coins";
    std::string DiamondsSprite = "diamonds";
    std::string airstrikesSprite = "airstrikes";
    std::string lifesSprite = "lifes";
    Ref<MySound> buySound;     // scene data
    Ref<Text> extraCoinsText;  // scene data (battle scenes)
    int extraCoinsPackCount = 0;

    // ---- earning and spending
    void EarnCoins(int amount);
    void EarnDiamonts(int amount) { EarnDiamonts(amount, true); }
    void EarnDiamonts(int amount, bool animate);
    bool CanBuy(const Price& price, bool showToastIfCant);
    bool Buy(const Price& price);
    void ShowCantBuyToast(CURRENCY kind);

    // ---- names and icons
    static std::string GetCurrencyTranslatedText(CURRENCY kind);
    const std::string& GetCurrencySprite(CURRENCY kind) const;

    // ---- shown balances
    void UpdateAllTexts();
    void UpdateCurrenciesTexts(int oldValue, CURRENCY kind);

    // ---- battle-end rewards
    static int GetDiamontsWon_ReamaningCoins(int reamaningCoins);
    static int GetDiamontsWon_EnemiesKilled(int enemiesKilled);

    // ---- extra-coins packs bought before a battle
    int GetExtraCoinsAmount() const;
    int GetExtraCoinsCost() const;
    void AddExtrasCoins();
    void RemoveExtraCoins();
    void ApplyExtrasChanges();

    // ---- saved diamonds
    void Save();
    void Load();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    Routine UpdateCurrencieTextsRotine(int oldValue, CURRENCY kind, unsigned countUp);
    Routine StartRoutine();
    void PublishCountUp(CURRENCY kind, int oldValue, float progress);
    void ShowMissingMoneyToast(CURRENCY kind);
    void PlayBuySound();
    void WriteExtraCoinsText();

    RoutineHandle countUpRoutine_;
    unsigned countUpNumber_ = 0;  // the count-up allowed to publish
    CURRENCY countUpKind_ = COINS;
    bool countUpRunning_ = false;
};

}  // namespace ww

// Price needs the complete wallet for its currency kind; users of the wallet
// always get it too.
#include "economy/price.h"
