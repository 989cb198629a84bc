// The shipped battle's pool: every kind pre-made from its template.
#include <gtest/gtest.h>

#include <vector>

#include "common/tags.h"
#include "platform/physics/physics.h"
#include "support/level_battle_fixture.h"

namespace ww::test {
namespace {

// The level is loaded once, then a table of expected stocks is compared with the pool's own lists,
// object by object. A single bolt is requested at the end, after the counts are checked, because
// that request adds to a list expected to be empty.
class Level1Pool : public LevelBattleTest {};

// The shipped battle pre-makes every pooled kind from its template, each
// idle and without a parent; ballista bolts are made on request only.
TEST_F(Level1Pool, HoldsTheStockOfEveryKind) {
    LoadLevel();
    PoolingSystem& pool = *PoolingSystem::instance;
    struct Stock {
        const char* kind;
        // A reference to the pool's live list, not a copy, so the table can be built only once the
        // level is loaded and the pool exists.
        const std::vector<Ref<GameObject>>& list;
        std::size_t count;
        const char* tag;
    };
    const Stock stocks[] = {
        {"arrows", pool.pooledArrows, 20, tags::kArrow},
        {"ballista arrows", pool.pooled_BallistaArrow, 0, tags::kArrow},
        {"enemies 1", pool.pooled_Enemies_1, 10, tags::kEnemy},
        {"enemies 2", pool.pooled_Enemies_2, 10, tags::kEnemy},
        {"air-strike rocks", pool.pooled_Airstrike, 6, "Untagged"},
        {"cannon balls", pool.pooled_CannonBall, 6, "Untagged"},
        {"crates", pool.pooled_Crates, 6, "Untagged"},
        {"bombs", pool.pooled_Bombs, 6, "Untagged"},
        {"small explosions", pool.pooled_ParticlesSmallExplosion, 3, "Untagged"},
        {"ground explosions", pool.pooled_ParticlesGroundExplosion, 3, "Untagged"},
        {"death effects", pool.pooled_ParticlesDeath, 3, "Untagged"},
    };
    for (const Stock& s : stocks) {
        // The trace adds the kind to every failure below, which would otherwise not tell which
        // list was wrong.
        SCOPED_TRACE(s.kind);
        ASSERT_EQ(s.list.size(), s.count);
        for (const Ref<GameObject>& o : s.list) {
            ASSERT_TRUE(o);
            EXPECT_FALSE(o->activeSelf());
            EXPECT_EQ(o->transform().parent(), nullptr);
            EXPECT_TRUE(o->CompareTag(s.tag));
        }
    }
    // No bolt is in stock, so this request has to make one, and it must come back active and with
    // a rigid body.
    GameObject* bolt = pool.InstantiateBalistaArrow();
    ASSERT_NE(bolt, nullptr);
    EXPECT_TRUE(bolt->activeSelf());
    EXPECT_NE(bolt->GetComponent<Rigidbody>(), nullptr);
}

}  // namespace
}  // namespace ww::test
