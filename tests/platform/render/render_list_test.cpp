// The render model lists what the window draws as components switch on and
// off, so the drawer never searches the scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/render/render.h"
#include "support/engine_fixture.h"

namespace ww::test {
namespace {

using Meshes = RenderList<MeshRenderer>;

// Searches the list itself by pointer and ignores the renderer's stored slot, so a wrong slot
// cannot hide a missing entry.
bool Listed(MeshRenderer* renderer) {
    const auto& all = Meshes::all();
    return std::find(all.begin(), all.end(), renderer) != all.end();
}

class RenderListTest : public EngineTest {};

TEST_F(RenderListTest, ARendererIsListedExactlyWhileItCanBeSeen) {
    GameObject* object = GameObject::Create("Box");
    auto* renderer = object->AddComponent<MeshRenderer>();
    // The first check follows a frame; the switches below are checked with no Step between, so
    // they must take effect at once.
    Step();
    EXPECT_TRUE(Listed(renderer));

    renderer->SetEnabled(false);
    EXPECT_FALSE(Listed(renderer));
    // The renderer is enabled again first, so that its absence after the next line is due to the
    // inactive object alone.
    renderer->SetEnabled(true);
    object->SetActive(false);
    EXPECT_FALSE(Listed(renderer));
    object->SetActive(true);
    EXPECT_TRUE(Listed(renderer));
    EXPECT_EQ(Meshes::all().size(), 1u) << "switched on twice, listed once";

    Destroy(object);
    Step();
    EXPECT_TRUE(Meshes::all().empty());
}

TEST_F(RenderListTest, LeavingFromTheMiddleKeepsTheOthersFindable) {
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 4; ++i)
        renderers.push_back(GameObject::Create("Box")->AddComponent<MeshRenderer>());
    Step();
    // Slots 1 and 0 of four are vacated, so the list has to close gaps in front of the entries
    // that stay.
    renderers[1]->SetEnabled(false);
    renderers[0]->SetEnabled(false);
    ASSERT_EQ(Meshes::all().size(), 2u);
    for (MeshRenderer* r : {renderers[2], renderers[3]}) {
        // A negative slot must stop the test here, since the next line uses it as an index.
        ASSERT_GE(r->renderSlot(), 0);
        EXPECT_EQ(Meshes::all()[r->renderSlot()], r) << "its slot names it";
    }
    // These removals rely on the slots as they stand after the earlier ones, so a stale slot would
    // leave an entry behind.
    renderers[3]->SetEnabled(false);
    renderers[2]->SetEnabled(false);
    EXPECT_TRUE(Meshes::all().empty());
}

}  // namespace
}  // namespace ww::test
