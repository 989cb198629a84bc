// The range indicator's vertex and triangle layout.
#include "units/target_mesh.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/render/render.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

// Checks the ring sector mesh: its vertex and index counts, where the vertices lie, how its inputs
// are clamped, and how the component behaves in a running scene. A test builds a component with
// MakeMesh and then either calls Createmesh directly, which fills the arrays without an engine
// step, or calls Step first when it needs the renderer and filter. Vertices come in blocks of
// four, one block for each step boundary, and the index expectations rest on that order.
class TargetMeshTest : public test::EngineTest {
protected:
    // The ring is fixed at radii 4 to 10 and at heights from -1 to 1 (startY, then startY +
    // height), and the position checks below use these numbers.
    TargetMesh* MakeMesh(int segments, float angle, bool laterals, bool top) {
        BuildScope scope;
        auto* mesh = GameObject::Create("Range")->AddComponent<TargetMesh>();
        mesh->segments = segments;
        mesh->angle = angle;
        mesh->drawLaterals = laterals;
        mesh->drawTop = top;
        mesh->maxDistance = 10;
        mesh->minDistance = 4;
        mesh->height = 2;
        mesh->startY = -1;
        mesh->angleOffset = 0;
        return mesh;
    }
};

TEST_F(TargetMeshTest, TriangleCountFollowsTheFacesAskedFor) {
    struct Case {
        int segments;
        bool laterals, top;
        std::size_t triangles;
    };
    // Four side triangles per step, two more with a top, two per closed end.
    const Case cases[] = {{1, false, false, 4},
                          {1, true, true, 10},
                          {3, false, true, 18},
                          {3, true, false, 16},
                          {8, true, true, 52}};
    for (const Case& c : cases) {
        TargetMesh* mesh = MakeMesh(c.segments, 90, c.laterals, c.top);
        mesh->Createmesh();
        EXPECT_EQ(mesh->GetVerticesCount(), 4 * c.segments + 4);
        EXPECT_EQ(mesh->vertices.size(), std::size_t(4 * c.segments + 4));
        // Three indices make a triangle: 3 steps with a top and open ends give 3 x (4 + 2) = 18
        // triangles, so 54 indices.
        EXPECT_EQ(mesh->triangles.size(), 3 * c.triangles) << "segments " << c.segments;
        for (int index : mesh->triangles) {
            EXPECT_GE(index, 0);
            EXPECT_LT(index, mesh->GetVerticesCount());
        }
    }
}

TEST_F(TargetMeshTest, BlocksHoldOuterAndInnerTopAndBottom) {
    TargetMesh* mesh = MakeMesh(2, 90, true, true);
    mesh->Createmesh();
    for (int a = 0; a <= 2; ++a) {
        // This sector is centred on -90 degrees: boundaries 0, 1 and 2 lie at -45, -90 and -135,
        // so the middle one has its outer corner at x = -10, z = 0.
        const float phi = glm::radians(90.0f - 45.0f * float(a) - 135.0f);
        const int i = 4 * a;
        EXPECT_NEAR(mesh->vertices[i].x, std::sin(phi) * 10, 1e-4);
        EXPECT_NEAR(mesh->vertices[i].z, std::cos(phi) * 10, 1e-4);
        EXPECT_FLOAT_EQ(mesh->vertices[i].y, 1);       // height + startY
        EXPECT_FLOAT_EQ(mesh->vertices[i + 1].y, -1);  // startY
        EXPECT_NEAR(mesh->vertices[i + 2].x, std::sin(phi) * 4, 1e-4);
        EXPECT_FLOAT_EQ(mesh->vertices[i + 3].y, -1);
    }
    // The first closed end, then the top and sides of the second block.
    const std::vector<int> expectedStart = {0, 1, 2, 2, 1, 3, 4, 0, 2, 2, 4, 6, 4, 5, 1, 4, 1, 0};
    EXPECT_EQ(std::vector<int>(mesh->triangles.begin(), mesh->triangles.begin() + 18),
              expectedStart);
    // The last block is vertices 8 to 11. Its first triangle runs (0, 2, 1) within the block
    // against (0, 1, 2) at the other end, so the two ends face opposite ways.
    const std::vector<int> expectedEnd = {8, 10, 9, 10, 11, 9};
    EXPECT_EQ(std::vector<int>(mesh->triangles.end() - 6, mesh->triangles.end()), expectedEnd);
}

TEST_F(TargetMeshTest, ClampingKeepsAtLeastOneStepAndWrapsTheAngle) {
    // Zero steps become one, and 450 degrees lose a full turn to become 90.
    TargetMesh* mesh = MakeMesh(0, 450, false, false);
    mesh->ClampValues();
    EXPECT_EQ(mesh->segments, 1);
    EXPECT_FLOAT_EQ(mesh->angle, 90);
    mesh->angle = 360;
    mesh->Createmesh();
    EXPECT_EQ(mesh->GetVerticesCount(), 8);  // a full ring in one step
}

TEST_F(TargetMeshTest, StartsHiddenRightAfterTheSceneLoadsAndShowsWhenActivated) {
    TargetMesh* mesh = MakeMesh(4, 360, false, true);
    Step();
    EXPECT_EQ(TargetMesh::instance, mesh);
    auto* renderer = mesh->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->enabled());
    mesh->Active();
    EXPECT_TRUE(mesh->enabled());
    EXPECT_TRUE(renderer->enabled());
    auto* filter = mesh->GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->mesh, nullptr);
    EXPECT_EQ(filter->mesh->vertices.size(), 20u);
}

TEST_F(TargetMeshTest, AScarecrowCircleKeepsItsSizeUnderAScaledParent) {
    TargetMesh* mesh = MakeMesh(4, 90, false, true);
    // The step comes first because the revision is read from a mesh that must already exist on the
    // filter.
    Step();
    GameObject* scarecrow = GameObject::Create("Scarecrow");
    scarecrow->transform().localScale = {2, 4, 0.5f};
    const std::uint32_t before = mesh->GetComponent<MeshFilter>()->mesh->revision;
    mesh->SetMesh(6, &scarecrow->transform(), Color::red(), {0, 0.1f, 0});
    EXPECT_NE(mesh->GetComponent<MeshFilter>()->mesh->revision, before)
        << "a rewritten ring tells the drawer its copy is out of date";
    EXPECT_EQ(mesh->transform().parent(), &scarecrow->transform());
    EXPECT_FLOAT_EQ(mesh->angle, 360);
    EXPECT_FLOAT_EQ(mesh->maxDistance, 6);
    EXPECT_FLOAT_EQ(mesh->minDistance, 0);
    // The parent scales by 2, 4 and 0.5, so the ring's own scale has to come out as 0.5, 0.25 and
    // 2 for the product to be 1 on each axis.
    const Vec3 world = mesh->transform().lossyScale();
    EXPECT_NEAR(world.x, 1, 1e-5);
    EXPECT_NEAR(world.y, 1, 1e-5);
    EXPECT_NEAR(world.z, 1, 1e-5);
    EXPECT_EQ(mesh->GetComponent<MeshRenderer>()->material->GetColor(TargetMesh::kColorProperty),
              Color::red());
    mesh->Disable();
    EXPECT_EQ(mesh->transform().parent(), nullptr);
}

}  // namespace
}  // namespace ww
