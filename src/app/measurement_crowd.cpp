/*
 * Fills a running battle with enemies for measuring. The constructor collects the level's walkable
 * path rectangles; after each frame AfterFrame compares the controller's enemy list with the
 * wanted number and starts pooled enemies at random path points to close the gap. The battle is
 * set up once, on the first frame its controllers exist. With no path rectangles, nothing is
 * touched.
 */
#include "app/measurement_crowd.h"

#include <algorithm>
#include <cmath>

#include "battle/game_controller.h"
#include "battle/village_lifes_controller.h"
#include "battle/wall_collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "units/enemy.h"
#include "waves/pooling_system.h"

namespace ww::app {
namespace {

constexpr float kPathInset = 1;     // keeps points off the paths' edges, on the walkable mesh
constexpr int kMostPerFrame = 200;  // the field fills over a few frames, not in one stall

}  // namespace

MeasurementCrowd::MeasurementCrowd(int enemies, int level) : enemies_(enemies), level_(level) {
    DataResult<LevelMap> map = LoadLevelMap(LevelMapPath(level));
    if (!map) {
        Log::Warning("--crowd: " + map.error);
        return;
    }
    for (const GroundPiece& piece : map.value->ground)
        if (piece.surface == MapSurface::Path && piece.walkable())
            for (MapRect rect : piece.rects) {
                // The clamp keeps a narrow side from going negative: half sizes (3, 0.5) become
                // (2, 0), which has no area and is dropped.
                rect.halfSize = glm::max(rect.halfSize - Vec2{kPathInset}, Vec2{0});
                if (rect.Area() > 0) paths_.push_back(rect);
            }
    if (paths_.empty()) Log::Warning("--crowd: the level has no path to place enemies on");
}

// Returns false until all three singletons exist; AfterFrame then tries again next frame.
bool MeasurementCrowd::Prepare() {
    GameController* controller = GameController::instance;
    if (!controller || !PoolingSystem::instance || !VillageLifesController::instance) return false;
    controller->state = GameController::PLAYING;
    VillageLifesController::instance->currentLifes = 1 << 30;
    for (WallCollider* wall : FindObjectsOfType<WallCollider>()) wall->maxLife = wall->life = 1e30f;
    Log::Info("--crowd: keeping " + std::to_string(enemies_) + " enemies on level " +
              std::to_string(level_));
    return true;
}

Vec3 MeasurementCrowd::RandomPathPoint() const {
    float total = 0;
    for (const MapRect& r : paths_) total += r.Area();
    float pick = Random::Range(0.0f, total);
    // Needs a non-empty paths_, which AfterFrame checks. The last rectangle stands in if rounding
    // leaves pick above zero after the loop.
    const MapRect* rect = &paths_.back();
    for (const MapRect& r : paths_) {
        if (pick <= r.Area()) {
            rect = &r;
            break;
        }
        // With areas 30 and 10, a pick of 35 leaves 5 and lands in the second.
        pick -= r.Area();
    }
    Vec2 local{Random::Range(-1.0f, 1.0f) * rect->halfSize.x,
               Random::Range(-1.0f, 1.0f) * rect->halfSize.y};
    Vec3 offset = AngleAxis(rect->yawDegrees, kUp) * Vec3{local.x, 0, local.y};
    return rect->center + offset;
}

void MeasurementCrowd::AfterFrame() {
    if (paths_.empty()) return;
    if (!prepared_ && !(prepared_ = Prepare())) return;
    GameController* controller = GameController::instance;
    PoolingSystem* pool = PoolingSystem::instance;
    if (!controller || !pool) return;
    // Negative when the field is overfull, and the loop then does nothing.
    int missing = std::min(enemies_ - int(controller->enemiesAI.size()), kMostPerFrame);
    for (int i = 0; i < missing; ++i) {
        GameObject* object = i % 2 ? pool->InstantiateEnemy1() : pool->InstantiateEnemy2();
        if (Enemy* enemy = object ? object->GetComponent<Enemy>() : nullptr)
            enemy->StartEnemy(RandomPathPoint(), AngleAxis(-90, kUp), nullptr);
    }
}

}  // namespace ww::app
