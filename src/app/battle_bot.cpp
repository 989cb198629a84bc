#include "app/battle_bot.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "airstrike/air_strike_controller.h"
#include "battle/battle_stats.h"
#include "battle/game_controller.h"
#include "battle/village_lifes_controller.h"
#include "battle/wall_collider.h"
#include "building/buy_ground_troop_button.h"
#include "building/buy_location.h"
#include "building/buy_ui_choose_archer_button.h"
#include "building/get_point_cick.h"
#include "defenders/character_info.h"
#include "defenders/stationary_troop.h"
#include "economy/game_currency.h"
#include "economy/price_display.h"
#include "levels/camera_positions.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/pointer_events.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/popup.h"
#include "platform/ui/ui_flow.h"
#include "platform/ui/ui_view.h"
#include "platform/ui/widgets.h"
#include "units/enemy.h"
#include "waves/spawner.h"

namespace ww::app {
namespace {

constexpr int kThinkFrames = 30;  // a decision twice a second of 60 frames
constexpr const char* kBuildButton = "Battle UI/Game/Build";
constexpr const char* kSpeedButton = "Battle UI/Game/Speed";
constexpr int kFastestSpeed = 2;  // the speed button's third step, 2x
constexpr const char* kAirstrikeButton = "Battle UI/Game/Airstrike";
constexpr const char* kFastWaveButton = "Battle UI/Game/Fast wave/Fast wave button";
constexpr const char* kMenuBuy = "Battle UI/Troop menu/Buy";
constexpr const char* kMenuUpgrade = "Battle UI/Troop menu/Upgrade panel/Upgrade";
constexpr const char* kMenuOpenSell = "Battle UI/Troop menu/Char info/Open sell menu";
constexpr const char* kMenuSell = "Battle UI/Troop menu/Sell menu/Sell";
constexpr const char* kMenuReturn = "Battle UI/Troop menu/Return";
constexpr const char* kPlaceGround = "Battle UI/Place ground/Place";
constexpr const char* kCancelGround = "Battle UI/Place ground/Cancel";
// Enemies attacking before an air strike is worth its rocks.
constexpr int kStrikeWhenAttacking = 4;
// Coins kept back when dropping a ground troop, for the troops of the plan.
constexpr int kGroundTroopReserve = 60;
// How far in front of the wall (towards the enemies) a ground troop goes: on
// the road where enemies gather before the wall.
constexpr float kGroundTroopAhead = 10;
// Taps on a build location that did not open its menu before the bot stops
// trying it (something stands in front of it from where the camera looks).
constexpr int kMostMissedTaps = 2;
// Towers the bot builds before it spends on upgrades, repairs and ground
// troops instead of saving for yet another tower: five upgraded troops hold
// Level 1 better than eight weak ones (--balance: 2.3 stars against 2.05).
constexpr int kMostTowers = 5;
// Frames a camera glide may take before the bot stops waiting for it: 1.5 s
// of real time at 60 frames, with room to spare.
constexpr int kGlideFrames = 150;

GameController* Battle() {
    return GameController::instance;
}

bool Playing() {
    return Battle() && Battle()->state == GameController::PLAYING;
}

int Coins() {
    return GameCurrency::totalCoins;
}

bool CanPay(const Price& price) {
    if (price.currency == GameCurrency::COINS) return Coins() >= price.cost;
    if (price.currency == GameCurrency::DIAMONTS) return GameCurrency::totalDiamonts >= price.cost;
    return false;
}

std::string PathOf(const Component& component) {
    return PointerEvents::ObjectPath(*component.gameObject());
}

bool WidgetShown(const std::string& path) {
    GameObject* object = PointerEvents::FindByPath(path);
    return object && object->activeInHierarchy();
}

bool TroopMenuShown() {
    return Battle() && Battle()->playingUI &&
           Battle()->playingUI->currentNode() == BuyLocation::kChoiceNode;
}

// Where the main camera shows a world point, if on the screen.
// Taps land where the camera shows a point once it stands still: during a
// glide the picture moves under the finger.
bool CameraSettled() {
    return !CameraPositions::isChanging;
}

bool OnScreen(const Vec3& world, Vec2& screen) {
    Camera* camera = Camera::main();
    if (!camera || !camera->WorldToScreenPoint(world, screen)) return false;
    return screen.x >= 1 && screen.y >= 1 && screen.x < float(Screen::width) - 1 &&
           screen.y < float(Screen::height) - 1;
}

Vec3 CentreOf(const Collider* collider, const Transform& fallback) {
    if (!collider) return fallback.position();
    Aabb box = collider->bounds();
    return (box.min + box.max) * 0.5f;
}

std::vector<BuyLocation*> Locations() {
    return FindObjectsOfType<BuyLocation>();
}

// The normal troops' cards in menu order (the bot does not buy special ones).
std::vector<BuyUIChooseArcherButton*> NormalCards() {
    std::vector<BuyUIChooseArcherButton*> cards;
    for (BuyUIChooseArcherButton* card : FindObjectsOfType<BuyUIChooseArcherButton>(true)) {
        if (!card->character) continue;
        if (PathOf(*card).find("/Normal troops/") != std::string::npos) cards.push_back(card);
    }
    return cards;
}

// The price a card shows; none for a card the menu has not shown yet (the
// bot then opens a location to look, as a player would).
std::optional<Price> CardPrice(const BuyUIChooseArcherButton& card) {
    if (card.priceDisplay && card.priceDisplay->currentPrice)
        return *card.priceDisplay->currentPrice;
    return std::nullopt;
}

bool MayAfford(const BuyUIChooseArcherButton& card) {
    std::optional<Price> price = CardPrice(card);
    return !price || CanPay(*price);
}

int CostOf(const BuyUIChooseArcherButton& card) {
    std::optional<Price> price = CardPrice(card);
    return price ? price->cost : 0;
}

// The point enemies walk towards: the wall sections' middle.
Vec3 WallMiddle() {
    std::vector<WallCollider*> walls = FindObjectsOfType<WallCollider>();
    Vec3 sum{0, 0, 0};
    for (WallCollider* wall : walls) sum += wall->transform().position();
    return walls.empty() ? sum : sum / float(walls.size());
}

// Build locations from the one nearest the wall's middle outwards, normal ones only.
std::vector<BuyLocation*> LocationsByNearness() {
    std::vector<BuyLocation*> locations;
    for (BuyLocation* location : Locations())
        if (!location->isSpecial) locations.push_back(location);
    Vec3 middle = WallMiddle();
    std::sort(locations.begin(), locations.end(), [&](BuyLocation* a, BuyLocation* b) {
        return glm::distance(a->transform().position(), middle) <
               glm::distance(b->transform().position(), middle);
    });
    return locations;
}

bool LivesRunningLow() {
    VillageLifesController* lives = VillageLifesController::instance;
    return lives && lives->currentLifes * 2 <= lives->villageLifes();
}

// The air strike offer's buttons: take it (watch the advert), or not.
constexpr int kOfferTake = 0;
constexpr int kOfferDecline = 1;

// A button of the air strike offer while it is shown, or none.
Button* OfferButton(int index) {
    AirStrikeController* strike = AirStrikeController::instance;
    Popup* offer = strike ? strike->offerPopup() : nullptr;
    Button* button = offer ? offer->button(index) : nullptr;
    return button && button->gameObject()->activeInHierarchy() ? button : nullptr;
}

int EnemiesAttacking() {
    int attacking = 0;
    if (!Battle()) return 0;
    for (Enemy* enemy : Battle()->enemiesAI)
        if (enemy->state == BasicAI::ATTACKING) ++attacking;
    return attacking;
}

}  // namespace

// ---- the loop

void BattleBot::AfterFrame() {
    if (!Battle()) {
        steps_.clear();
        return;
    }
    if (!steps_.empty()) {
        Step& step = steps_.front();
        Result result = step.run();
        if (result == Result::Next) {
            steps_.pop_front();
            if (steps_.empty() && !recovering_) ++done_;
            if (steps_.empty()) recovering_ = false;
        } else if (result == Result::Fail || --step.framesLeft <= 0) {
            Abandon(step.what);
        }
        return;
    }
    if (--thinkIn_ > 0) return;
    thinkIn_ = kThinkFrames;
    // Only from the playing HUD: during an air strike or a pop-up its
    // buttons are not there to press.
    if (Playing() && Battle()->playingUI && Battle()->playingUI->currentNode() == "Game") Think();
}

void BattleBot::Think() {
    TrySpeedUp() || TryAirstrike() || TryBuy() || TrySellForBetter() || TryUpgrade() ||
        TryRepair() || TryGroundTroop() || TryFastWave();
}

void BattleBot::Abandon(const std::string& why) {
    Log::Info("autoplay: gave up on " + why);
    ++abandoned_;
    steps_.clear();
    // A way back that fails too is not retried: the next decision starts
    // from whatever the screen then shows.
    if (recovering_) {
        recovering_ = false;
        return;
    }
    recovering_ = true;
    // Back out of whatever is open, so the battle goes on.
    if (Battle() && Battle()->substate == GameController::BUILDING_CHOOSING_GROUND_TROOP)
        Press(kCancelGround);
    if (TroopMenuShown()) Press(kMenuReturn);
    // An offer left open (its advert was not ready) holds the battle on its
    // menu: "no thanks" lets it go on.
    if (Button* decline = OfferButton(kOfferDecline)) {
        std::string path = PathOf(*decline);
        Then("declining the air strike offer", [path] {
            InputSystem::Get().Script().AtNextFrame().ActivateWidget(path);
            return Result::Next;
        });
        WaitFor("the battle going on", [] { return Playing(); });
    }
    if (Battle() && Battle()->state == GameController::BUILDING) LeaveBuildMode();
}

// ---- decisions

// Every other troop is the cheapest kind, the rest the other kinds in turn:
// many cheap towers early, the stronger kinds as the coins grow.
const BuyUIChooseArcherButton* BattleBot::PlannedCard(
    const std::vector<BuyUIChooseArcherButton*>& cards) const {
    std::vector<BuyUIChooseArcherButton*> byPrice = cards;
    std::stable_sort(byPrice.begin(), byPrice.end(),
                     [](auto* a, auto* b) { return CostOf(*a) < CostOf(*b); });
    if (byPrice.size() < 2 || nextCard_ % 2 == 0) return byPrice.front();
    std::size_t others = byPrice.size() - 1;
    return byPrice[1 + std::size_t(nextCard_ / 2) % others];
}

int BattleBot::TowersBuilt() {
    int built = 0;
    for (BuyLocation* location : Locations())
        if (location->hasBrought()) ++built;
    return built;
}

std::vector<BuyLocation*> BattleBot::ReachableLocations() const {
    std::vector<BuyLocation*> reachable;
    for (BuyLocation* location : LocationsByNearness()) {
        auto missed = missedTaps_.find(location);
        if (missed == missedTaps_.end() || missed->second < kMostMissedTaps)
            reachable.push_back(location);
    }
    return reachable;
}

int BattleBot::SavingsForTroops() const {
    std::vector<BuyUIChooseArcherButton*> cards = NormalCards();
    bool locationFree = false;
    for (BuyLocation* location : ReachableLocations())
        if (!location->hasBrought()) locationFree = true;
    if (TowersBuilt() >= kMostTowers) locationFree = false;
    if (locationFree && !cards.empty()) return CostOf(*PlannedCard(cards));
    return 0;
}

bool BattleBot::TrySpeedUp() {
    if (!Battle() || Battle()->currentSpeedIndex() == kFastestSpeed || !WidgetShown(kSpeedButton))
        return false;
    Press(kSpeedButton);
    return true;
}

bool BattleBot::TryRepair() {
    for (WallCollider* wall : FindObjectsOfType<WallCollider>()) {
        if (!wall->isBroken() || !wall->canRepair || !CanPay(wall->repairPrice)) continue;
        // A gap costs lives only while enemies walk through it; coins for the
        // next troop come first, unless the village is running out of lives.
        if (!LivesRunningLow() && Coins() < wall->repairPrice.cost + SavingsForTroops()) continue;
        Repair(wall);
        return true;
    }
    return false;
}

bool BattleBot::TryAirstrike() {
    if (EnemiesAttacking() < kStrikeWhenAttacking || !WidgetShown(kAirstrikeButton)) return false;
    if (AirStrikeController::totalAirstrikes > 0) {
        Log::Info("autoplay: calling an air strike");
        Press(kAirstrikeButton);
        return true;
    }
    // None left: the button offers one for a rewarded advert, once a wave.
    if (offerWave_ == BattleStats::wavesStarted) return false;
    offerWave_ = BattleStats::wavesStarted;
    Log::Info("autoplay: taking the air strike offered for an advert");
    Press(kAirstrikeButton);
    Then("the air strike offer", [] {
        Button* take = OfferButton(kOfferTake);
        if (!take) return Result::Wait;
        InputSystem::Get().Script().AtNextFrame().ActivateWidget(PathOf(*take));
        return Result::Next;
    });
    WaitFor(
        "the strike under way", [] { return Playing(); }, 60);
    return true;
}

bool BattleBot::TryBuy() {
    std::vector<BuyUIChooseArcherButton*> cards = NormalCards();
    if (cards.empty()) return false;
    const BuyUIChooseArcherButton* card = PlannedCard(cards);
    if (!MayAfford(*card) || TowersBuilt() >= kMostTowers) return false;
    for (BuyLocation* location : ReachableLocations()) {
        if (location->hasBrought()) continue;
        Vec2 screen;
        if (!OnScreen(CentreOf(location->buyCollider.get(), location->transform()), screen))
            continue;
        BuyAt(location, card);
        ++nextCard_;
        return true;
    }
    return false;
}

bool BattleBot::TryUpgrade() {
    BuyLocation* cheapest = nullptr;
    for (BuyLocation* location : Locations()) {
        if (!location->hasFutureUpgrades_Commom() || !CanPay(location->GetUpgradePrice())) continue;
        if (!cheapest || location->GetUpgradePrice().cost < cheapest->GetUpgradePrice().cost)
            cheapest = location;
    }
    if (!cheapest) return false;
    UpgradeAt(cheapest);
    return true;
}

bool BattleBot::TrySellForBetter() {
    // Only between waves: a location without its troop while enemies walk
    // past costs lives.
    if (!Battle() || !Battle()->enemiesAI.empty()) return false;
    std::vector<BuyLocation*> locations = ReachableLocations();
    if (locations.empty() || std::any_of(locations.begin(), locations.end(),
                                         [](BuyLocation* l) { return !l->hasBrought(); }))
        return false;
    std::vector<BuyUIChooseArcherButton*> cards = NormalCards();
    const BuyUIChooseArcherButton* dearest = nullptr;
    for (const BuyUIChooseArcherButton* card : cards)
        if (!dearest || CostOf(*card) > CostOf(*dearest)) dearest = card;
    if (!dearest) return false;
    for (BuyLocation* location : locations) {
        if (location->troopLevel() != 0 || location->archerInfo == dearest->character) continue;
        Price refund = location->GetSellPrice();
        if (refund.currency != GameCurrency::COINS || !CardPrice(*dearest) ||
            Coins() + refund.cost < CostOf(*dearest) + kGroundTroopReserve)
            continue;
        SellAt(location);
        BuyAt(location, dearest);
        return true;
    }
    return false;
}

bool BattleBot::TryGroundTroop() {
    if (BattleStats::wavesStarted == groundTroopWave_ || BattleStats::wavesStarted < 2 ||
        !Battle() || Battle()->enemiesAI.empty())
        return false;
    BuyGroundTroopButton* cheapest = nullptr;
    for (BuyGroundTroopButton* button : FindObjectsOfType<BuyGroundTroopButton>(true)) {
        if (!button->character || button->IsSoldOut()) continue;
        Price price = button->GetPrice();
        if (price.currency != GameCurrency::COINS || Coins() < price.cost + kGroundTroopReserve)
            continue;
        if (!cheapest || price.cost < cheapest->GetPrice().cost) cheapest = button;
    }
    if (!cheapest) return false;
    groundTroopWave_ = BattleStats::wavesStarted;
    // In front of the wall's middle, on the side the enemies come from.
    Vec3 middle = WallMiddle();
    Vec3 enemies{0, 0, 0};
    for (Enemy* enemy : Battle()->enemiesAI) enemies += enemy->transform().position();
    Vec3 towards = enemies / float(Battle()->enemiesAI.size()) - middle;
    towards.y = 0;
    if (glm::length(towards) < 0.01f) return false;
    Vec3 ahead = middle + glm::normalize(towards) * kGroundTroopAhead;
    ahead.y = 0;
    PlaceGroundTroop(cheapest, ahead);
    return true;
}

bool BattleBot::TryFastWave() {
    if (!Battle() || !Battle()->enemiesAI.empty() || !WidgetShown(kFastWaveButton)) return false;
    Log::Info("autoplay: calling the next wave early");
    Press(kFastWaveButton);
    return true;
}

// ---- operations

void BattleBot::BuyAt(BuyLocation* location, const BuyUIChooseArcherButton* card) {
    Ref<BuyLocation> where(location);
    std::string cardPath = PathOf(*card);
    Log::Info("autoplay: buying " + card->character->id + " at " + location->gameObject()->name());
    OpenLocation(location);
    Press(cardPath);
    WaitFor("a preview on the location",
            [where] { return where && where->IsSpawnedTroopActive(); });
    Press(kMenuBuy);
    WaitFor("the troop bought", [where] { return where && where->hasBrought(); });
    ReturnFromMenu();
    LeaveBuildMode();
}

void BattleBot::UpgradeAt(BuyLocation* location) {
    Ref<BuyLocation> where(location);
    int before = location->troopLevel();
    Log::Info("autoplay: upgrading the troop at " + location->gameObject()->name());
    OpenLocation(location);
    Press(kMenuUpgrade);
    WaitFor("the upgrade", [where, before] { return where && where->troopLevel() > before; });
    ReturnFromMenu();
    LeaveBuildMode();
}

void BattleBot::SellAt(BuyLocation* location) {
    Ref<BuyLocation> where(location);
    Log::Info("autoplay: selling the troop at " + location->gameObject()->name());
    OpenLocation(location);
    Press(kMenuOpenSell);
    Press(kMenuSell);
    WaitFor("the sale", [where] { return where && !where->hasBrought(); });
    ReturnFromMenu();
    LeaveBuildMode();
}

void BattleBot::Repair(WallCollider* wall) {
    Ref<WallCollider> section(wall);
    Log::Info("autoplay: repairing " + wall->gameObject()->name());
    EnterBuildMode();
    Then("a tap on the broken wall", [section] {
        Vec2 screen;
        if (!section ||
            !OnScreen(CentreOf(section->triggerCollider.get(), section->transform()), screen))
            return Result::Fail;
        InputSystem::Get().Script().AtNextFrame().Tap(screen);
        return Result::Next;
    });
    WaitFor("the wall repaired", [section] { return section && !section->isBroken(); });
    LeaveBuildMode();
}

void BattleBot::PlaceGroundTroop(BuyGroundTroopButton* button, const Vec3& where) {
    std::string path = PathOf(*button);
    Log::Info("autoplay: placing " + button->character->id);
    EnterBuildMode();
    Press(path);
    WaitFor("the ground placement", [] {
        return Battle() && Battle()->substate == GameController::BUILDING_CHOOSING_GROUND_TROOP;
    });
    WaitFor("the camera at the ground view", CameraSettled, kGlideFrames);
    // The ghost follows the held pointer; hold it over the spot for a few
    // frames, then let go and place.
    Then("a press on the field", [where] {
        Vec2 screen;
        if (!OnScreen(where, screen)) return Result::Fail;
        // The troop stands a finger's breadth above the pointer, as it does
        // for a player; press that much lower so it lands on the spot.
        screen -= Vec2(GetPointCick::dpiOffeset);
        InputSystem::Get().Script().AtNextFrame().Press(screen).Wait(3).Release(screen);
        return Result::Next;
    });
    int frames = 0;
    Then(
        "the ghost on its spot",
        [frames]() mutable { return ++frames > 6 ? Result::Next : Result::Wait; }, 10);
    Then("the place button", [] {
        if (!WidgetShown(kPlaceGround)) return Result::Fail;
        GameObject* object = PointerEvents::FindByPath(kPlaceGround);
        Button* place = object ? object->GetComponent<Button>() : nullptr;
        if (!place || !place->interactable) return Result::Fail;  // no valid spot there
        InputSystem::Get().Script().AtNextFrame().ActivateWidget(kPlaceGround);
        return Result::Next;
    });
    WaitFor("the troop placed", [] {
        return Battle() && Battle()->substate != GameController::BUILDING_CHOOSING_GROUND_TROOP;
    });
    LeaveBuildMode();
}

// ---- steps

void BattleBot::Then(std::string what, std::function<Result()> run, int timeoutFrames) {
    steps_.push_back({std::move(what), std::move(run), timeoutFrames});
}

void BattleBot::Press(const std::string& path) {
    Then("pressing " + path, [path] {
        if (!WidgetShown(path)) return Result::Fail;
        InputSystem::Get().Script().AtNextFrame().ActivateWidget(path);
        return Result::Next;
    });
    // The press lands in the next frame; give the screen a frame to follow.
    int frames = 0;
    Then(
        "after pressing " + path,
        [frames]() mutable { return ++frames > 2 ? Result::Next : Result::Wait; }, 5);
}

void BattleBot::WaitFor(std::string what, std::function<bool()> condition, int timeoutFrames) {
    Then(
        std::move(what),
        [condition = std::move(condition)] { return condition() ? Result::Next : Result::Wait; },
        timeoutFrames);
}

void BattleBot::EnterBuildMode() {
    Then("build mode", [] {
        if (!Battle()) return Result::Fail;
        if (Battle()->state == GameController::BUILDING) return Result::Next;
        if (!WidgetShown(kBuildButton)) return Result::Fail;
        InputSystem::Get().Script().AtNextFrame().ActivateWidget(kBuildButton);
        return Result::Next;
    });
    WaitFor("the battle building",
            [] { return Battle() && Battle()->state == GameController::BUILDING; });
    WaitFor("the camera at the building view", CameraSettled, kGlideFrames);
}

void BattleBot::LeaveBuildMode() {
    Then("leaving build mode", [] {
        if (!Battle() || Battle()->state != GameController::BUILDING) return Result::Next;
        if (!WidgetShown(kBuildButton)) return Result::Fail;
        InputSystem::Get().Script().AtNextFrame().ActivateWidget(kBuildButton);
        return Result::Next;
    });
    WaitFor("the battle playing",
            [] { return !Battle() || Battle()->state != GameController::BUILDING; });
}

void BattleBot::OpenLocation(BuyLocation* location) {
    Ref<BuyLocation> where(location);
    EnterBuildMode();
    Then("a tap on a build location", [where] {
        Vec2 screen;
        if (!where || !OnScreen(CentreOf(where->buyCollider.get(), where->transform()), screen))
            return Result::Fail;
        InputSystem::Get().Script().AtNextFrame().Tap(screen);
        return Result::Next;
    });
    Then("the troop menu of the location", [this, where] {
        if (TroopMenuShown() && BuyLocation::selected == where.get()) return Result::Next;
        if (steps_.front().framesLeft == 1) ++missedTaps_[where.get()];
        return Result::Wait;
    });
}

void BattleBot::ReturnFromMenu() {
    Press(kMenuReturn);
    WaitFor("the menu closed", [] { return !TroopMenuShown(); });
}

}  // namespace ww::app
