/*
 * Runs the waves of a battle as one long coroutine, StartSpawner, which awaits a smaller routine
 * for each phase: banner, spawning, waiting for the field to clear, pause, and victory after the
 * last wave. The phases share waveCount, which counts from 0 during the battle and is shown one
 * higher. The fast-wave button runs beside it in its own routines and reports back through
 * ShouldFastWave, which ends the wait early. Enemies come from PoolingSystem::instance, and
 * several of the timers stand still while GameController::CanUpdate is false.
 */
#include "waves/spawner.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "battle/battle_stats.h"
#include "battle/game_controller.h"
#include "battle/village_lifes_controller.h"
#include "economy/game_currency.h"
#include "economy/number_format.h"
#include "levels/level_info.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/ui/ui_view.h"
#include "platform/ui/widgets.h"
#include "profile/language_manager.h"
#include "settings/accessibility.h"
#include "tuning/remote_config_downloader.h"
#include "units/enemy.h"
#include "waves/pooling_system.h"

namespace ww {

namespace {

using Tuning = RemoteConfigDownloader;

// The banner's word before the wave number.
constexpr const char* kWaveTextKey = "wave";

bool CanUpdate() {
    return GameController::CanUpdate();
}

UIView* WaveBanner() {
    GameController* controller = GameController::instance;
    return controller ? controller->waveView.get() : nullptr;
}

void EarnCoins(int amount) {
    // Without a wallet the coins are simply dropped.
    if (GameCurrency* wallet = GameCurrency::instance) wallet->EarnCoins(amount);
}

}  // namespace

// ---- what the spawner reads

int Spawner::totalWaves() const {
    GameController* controller = GameController::instance;
    // Without a level this gives 0, so StartSpawner skips its loop and goes straight to
    // LastWaveEnd.
    return controller && controller->level ? controller->level->totalWaves : 0;
}

int Spawner::levelNumber() const {
    GameController* controller = GameController::instance;
    return controller && controller->level ? controller->level->levelNumber : 0;
}

int Spawner::CurrentWave() {
    return instance ? instance->waveCount : 0;
}

int Spawner::remeaningEnemies() const {
    return GameController::enemiesAlive();
}

// ---- wave sizes and spacing

int Spawner::GetWaveTotalEnemies(int wave, int level) {
    // The level term is a whole number, so the exponent rises in steps. With an exponent of 1.5,
    // wave 4 has 8 enemies plus EnemiesPerWaveSumFactor, while the first wave, numbered 0, has
    // just that addend.
    const int levelTerm = Tuning::SafeDivide(level, Tuning::EnemiesPerWaveLevelDivFactor);
    const float exponent = Tuning::EnemiesPerWavePowFactor + float(levelTerm);
    const float size = std::pow(float(wave), exponent);
    // Late levels raise the exponent past what an int holds; a negative wave
    // has no real power. Neither may turn into an undefined conversion.
    int whole = 0;
    // Tested first because every comparison with NaN is false, which would let it fall through to
    // the plain conversion.
    if (std::isnan(size))
        whole = 0;
    else if (size >= float(INT_MAX))
        whole = INT_MAX;
    else if (size <= float(INT_MIN))
        whole = INT_MIN;
    else
        whole = int(size);
    // A size already at INT_MAX stays there instead of overflowing.
    return NumberFormat::SaturatedAdd(whole, Tuning::EnemiesPerWaveSumFactor);
}

float Spawner::TimeBetweenSpawn(int wave, int totalWaves, int levelNumber) {
    if (totalWaves <= 0) return kMaxTimeBetweenSpawn;
    // The wait shrinks from wave to wave. With a base of 5 over 10 waves, wave 0 gets 0.5 * 11 =
    // 5.5 seconds and wave 9 gets 0.5 * 2 = 1, before the limits. The level takes off whole
    // seconds only: none below level 100, 2 at level 250.
    const float perWave = Tuning::BaseTimeBetweenSpawnTime / float(totalWaves);
    const float wait = perWave * float(totalWaves - wave + 1) - float(levelNumber / 100);
    // The clamp would let NaN through, so it is caught before.
    if (std::isnan(wait)) return kMaxTimeBetweenSpawn;
    return std::clamp(wait, kMinTimeBetweenSpawn, kMaxTimeBetweenSpawn);
}

float Spawner::GetTimeBetweenSpawn() const {
    return TimeBetweenSpawn(waveCount, totalWaves(), levelNumber());
}

// ---- lifecycle

void Spawner::Awake() {
    instance = this;
}

void Spawner::Start() {
    if (UIView* view = fastWaveView.get()) view->Hide(false);
    if (Text* counter = waveUItext.get()) counter->text = "-";
    if (GameObject* holder = EarnedCoinsHolder()) holder->SetActive(false);
    // CurrentWave reports 1 until the first-wave delay is over; StartSpawner then begins counting
    // at 0.
    waveCount = 1;
}

void Spawner::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Spawner::StartBattle() {
    StartCoroutine(StartSpawner());
}

// ---- the battle routine

Routine Spawner::StartSpawner() {
    timeCount = 0;
    co_await WaitForSeconds(kFirstWaveDelay);
    waveCount = 0;
    while (waveCount < totalWaves()) {
        ShowWaveBanner();
        co_await BannerPause();
        co_await SpawnWave();

        fastWaveRotineObj = {};
        // The button is offered only when another wave follows: with 5 waves, after waves 0 to 3
        // but not after 4.
        if (waveCount < totalWaves() - 1)
            fastWaveRotineObj = StartCoroutine(FastWaveButtonRotine());
        auto waveOver = [this] { return GameController::enemiesAlive() < 1 || ShouldFastWave; };
        // Tested before waiting, so a wave whose enemies fell while it was still spawning moves on
        // directly.
        if (!waveOver()) co_await WaitUntil(waveOver);
        if (fastWaveRotineObj) StopCoroutine(fastWaveRotineObj);
        // Cleared once the wait is over, so that the click which ended this wave does not end the
        // next one too.
        ShouldFastWave = false;

        co_await EndOfWavePause();
        EarnCoins(kEndOfWaveCoins);
        fastWaveRotineObj = {};
        ++waveCount;
    }
    co_await LastWaveEnd();
}

void Spawner::ShowWaveBanner() {
    ++BattleStats::wavesStarted;
    if (UIView* banner = WaveBanner()) banner->Show(true);
    const std::string number = std::to_string(waveCount + 1);
    if (Text* text = waveText.get())
        text->text = LanguageManager::GetText(kWaveTextKey) + " " + number;
    if (Text* counter = waveUItext.get())
        counter->text = " " + number + " / " + std::to_string(totalWaves());
    // StartSpawner may have stopped FastWaveButtonRotine before it could hide the view, so it is
    // hidden here.
    if (UIView* view = fastWaveView.get()) view->Hide(true);
}

Routine Spawner::BannerPause() {
    float t = 0;
    while (t <= kBannerSeconds) {
        // Unscaled time keeps the banner up equally long at any game speed, though only frames in
        // which the battle runs are counted.
        if (CanUpdate()) t += Time::unscaledDeltaTime;
        co_await NextFrame();
    }
    if (UIView* banner = WaveBanner()) banner->Hide(true);
}

Routine Spawner::SpawnWave() {
    int enemiesIndex = 0;
    while (enemiesIndex < GetWaveTotalEnemies(waveCount, levelNumber())) {
        if (!CanUpdate()) {
            co_await NextFrame();
            continue;
        }
        // The wait that follows each enemy is part of SpawnOne, so the wave ends only after its
        // last enemy's wait has passed too.
        co_await SpawnOne();
        ++enemiesIndex;
    }
}

Routine Spawner::SpawnOne() {
    StartEnemy();
    float waitTime = GetTimeBetweenSpawn();
    // Each draw succeeds about half the time, and the second is made only after the first. Half
    // the waits stay whole, a quarter are halved and a quarter are quartered: 2 seconds become 1
    // or 0.5.
    if (waveCount >= kFirstHastyWave && Random::Range(0.0f, 2.0f) > 1) {
        waitTime /= 2;
        if (waveCount >= kFirstHastyWave && Random::Range(0.0f, 2.0f) > 1) waitTime /= 2;
    }
    while (timeCount <= waitTime) {
        co_await NextFrame();
        // Time adds up only while the battle runs, so a pause neither shortens the wait nor lets
        // enemies bunch up.
        if (CanUpdate()) timeCount += Time::deltaTime;
    }
    timeCount = 0;
}

void Spawner::StartEnemy() {
    PoolingSystem* pool = PoolingSystem::instance;
    if (!pool || spawnPoints.empty()) {
        // A broken scene: said once, and the wave goes on without its enemies.
        if (!warnedNoSpawnPoint_)
            Log::Error(pool ? "Spawner: no spawn point" : "Spawner: no object pool");
        warnedNoSpawnPoint_ = true;
        return;
    }
    const int kind = Random::Range(0, pool->enemiesType);
    // Only 1 picks the first kind and every other number picks the second, so an enemiesType of 1,
    // which always draws 0, gives second-kind enemies alone.
    GameObject* object = kind == 1 ? pool->InstantiateEnemy1() : pool->InstantiateEnemy2();
    GameObject* point = spawnPoints[Random::Range(0, int(spawnPoints.size()))].get();
    Enemy* enemy = object ? object->GetComponent<Enemy>() : nullptr;
    if (!enemy || !point) {
        Log::Error(enemy ? "Spawner: a spawn point is gone" : "Spawner: the pool gave no enemy");
        // The pool handed it out active; left so, it would count as in use and never be given out
        // again.
        if (object) object->SetActive(false);  // back to the pool
        return;
    }
    enemy->StartEnemy(point->transform().position(), AngleAxis(kSpawnYawDegrees, kUp),
                      &transform());
}

Routine Spawner::EndOfWavePause() {
    float t = 0;
    while (t < kEndOfWavePause) {
        if (CanUpdate()) t += Time::deltaTime;
        co_await NextFrame();
    }
}

Routine Spawner::LastWaveEnd() {
    // A battle that is not running when the last enemy goes (lost, with the
    // continue offer up) may still be continued: the victory waits for it.
    co_await WaitUntil([] { return GameController::enemiesAlive() <= 0 && CanUpdate(); });
    co_await WaitForSeconds(kVictoryDelay);
    VillageLifesController* lives = VillageLifesController::instance;
    GameController* controller = GameController::instance;
    // The lives are read after the delay, so a battle whose last life goes during it brings no
    // victory.
    if (lives && controller && lives->currentLifes > 0) controller->Victory();
}

// ---- the fast-wave button

void Spawner::SetFastWaveFill(float amount) {
    // The fill is more than a display: ButtonFastWaveClick reads it back to work out the bonus.
    if (Image* bar = fastWaveButtonBackground.get()) bar->SetFillAmount(amount);
}

GameObject* Spawner::EarnedCoinsHolder() const {
    Text* text = earnedCoinsText.get();
    if (!text) return nullptr;
    // The parent is switched so that whatever surrounds the text goes with it; a text without a
    // parent is switched by itself.
    Transform* parent = text->transform().parent();
    return parent ? parent->gameObject() : text->gameObject();
}

Routine Spawner::FastWaveButtonRotine() {
    // A bonus still on screen from the last call gives way to the new bar.
    if (earnedCoinsRoutine_) StopCoroutine(earnedCoinsRoutine_);
    earnedCoinsRoutine_ = {};
    if (Image* bar = fastWaveButtonBackground.get()) {
        // ShowEarnedCoinsText switches the bar's object off after a click, so it has to come back
        // on for each new offer.
        bar->gameObject()->SetActive(true);
        if (Button* button = bar->GetComponent<Button>()) button->interactable = true;
    }
    if (GameObject* holder = EarnedCoinsHolder()) holder->SetActive(false);
    SetFastWaveFill(1);
    if (UIView* view = fastWaveView.get()) view->Show(true);
    float i = 1;
    while (i > 0) {
        co_await NextFrame();
        if (CanUpdate()) {
            SetFastWaveFill(i);
            // Falls from 1 to 0 over kFastWaveSeconds of running battle, whatever the game speed.
            i -= Time::unscaledDeltaTime / kFastWaveSeconds;
        }
    }
    SetFastWaveFill(0);
    // After a click the view must stay up for the bonus text; ShowEarnedCoinsText hides it
    // afterwards.
    if (!ShouldFastWave)
        if (UIView* view = fastWaveView.get()) view->Hide(true);
}

void Spawner::ButtonFastWaveClick() {
    if (!CanUpdate()) return;
    ShouldFastWave = true;
    const Image* bar = fastWaveButtonBackground.get();
    const float fill = bar ? bar->fillAmount() : 0;
    // The sooner the click, the larger the bonus, with fractions cut off: at a maximum of 30, a
    // half-full bar pays 15 and a fill of 0.33 pays 9. Without a bar it pays 0.
    const int amount = int(fill * float(Tuning::fastWaveMaxCoins));
    if (Text* text = earnedCoinsText.get()) text->text = "+" + std::to_string(amount);
    EarnCoins(amount);
    earnedCoinsRoutine_ = StartCoroutine(ShowEarnedCoinsText());
}

Routine Spawner::ShowEarnedCoinsText() {
    if (Image* bar = fastWaveButtonBackground.get()) bar->gameObject()->SetActive(false);
    if (GameObject* holder = EarnedCoinsHolder()) holder->SetActive(true);
    co_await WaitForSecondsRealtime(kEarnedCoinsSeconds);
    if (GameObject* holder = EarnedCoinsHolder()) holder->SetActive(false);
    if (UIView* view = fastWaveView.get()) view->Hide(true);
    // Forgets the finished routine, so that the next FastWaveButtonRotine does not try to stop it.
    earnedCoinsRoutine_ = {};
}

// ---- the enemy icon and the hero

void Spawner::UpdateRemaningTxt() {
    // Writes no text itself; it only starts the blink.
    StartCoroutine(BlinkIcon());
}

Routine Spawner::BlinkIcon() {
    if (Accessibility::options().reducedFlashing) co_return;  // the count itself still changes
    if (Image* icon = enemyIcon.get()) icon->color = Accessibility::SignalColor(Signal::Foe);
    co_await WaitForSeconds(kBlinkSeconds);
    // Set to plain white, not to the colour found before: blinks can overlap, and a later one
    // would otherwise restore the signal colour for good.
    if (Image* icon = enemyIcon.get()) icon->color = Color::white();
}

void Spawner::SpawnHero() {
    GameObject* point = heroSpawnPoint.get();
    if (!heroPrefeb || !point) {
        // When both are missing, the spawn point is the one reported.
        Log::Error(point ? "Spawner: no hero template" : "Spawner: no hero spawn point");
        return;
    }
    Instantiate(heroPrefeb, point->transform().position(), Quat{1, 0, 0, 0}, &transform());
}

}  // namespace ww
