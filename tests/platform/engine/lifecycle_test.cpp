/*
 * Drives an engine frame by frame and checks when component hooks run, when objects go away and
 * how scenes replace one another. A recording component appends its label and the hook name to one
 * shared list, and the tests compare that list with the exact order they expect. Most tests build
 * objects first, then advance frames with Step, clearing the list in between so that setup hooks
 * don't mix with the ones under test. The last two tests create their own engine and check world
 * positions against values worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

// Lives at file scope so that every Recorder can reach it, which also means it outlives a single
// test and has to be emptied before the next one.
std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    // Read at the moment a hook runs, not when the component is added. A hook that ran inside
    // AddComponent would therefore record "r.Awake" instead of the name given afterwards.
    std::string label = "r";
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override { g_calls.push_back(label + ".Update"); }
    void LateUpdate() override { g_calls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
    void OnApplicationPause(bool p) override {
        g_calls.push_back(label + (p ? ".Pause" : ".Resume"));
    }
    void OnApplicationQuit() override { g_calls.push_back(label + ".Quit"); }
};

class LifecycleTest : public test::EngineTest {
protected:
    void SetUp() override { g_calls.clear(); }
    // Without an object to attach to, a new one is created under the label's name, so
    // GameObject::Find(label) can locate it later. With one given, that object keeps its own name.
    Recorder* Make(const std::string& label, GameObject* on = nullptr) {
        GameObject* o = on ? on : GameObject::Create(label);
        auto* r = o->AddComponent<Recorder>();
        r->label = label;
        return r;
    }
};

TEST_F(LifecycleTest, SceneObjectsAllAwakeBeforeAnyStartsAndHooksRunInOrder) {
    // The builder is only stored here. It runs when the scene is loaded, and it uses the fixture
    // through its reference capture.
    engine->scenes().Register("Level 1", [&] {
        Make("a");
        Make("b");
    });
    // Outside a frame the load completes before returning, so the hooks can be checked without a
    // Step.
    engine->scenes().LoadScene("Level 1");
    // Labels are set after AddComponent: Awake ran after the builder finished.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    g_calls.clear();
    // One frame goes phase by phase, not object by object: both Starts, then both Updates, then
    // both LateUpdates, each in creation order.
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update",
                                                 "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenFirstActivated) {
    GameObject* o = GameObject::Create("o");
    // Must come before the component is added. On an active object the recorder would wake, and
    // the list would not stay empty.
    o->SetActive(false);
    Make("x", o);
    Step();
    EXPECT_TRUE(g_calls.empty());
    o->SetActive(true);
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x.Awake", "x.OnEnable", "x.Start", "x.Update",
                                                 "x.LateUpdate"}));
    g_calls.clear();
    o->SetActive(false);
    // No Step comes between the deactivation and this check, so OnDisable has to run inside
    // SetActive itself.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    Recorder* r = Make("d");
    // The Ref turns false once its component is gone. The raw pointer can't tell, so r must not be
    // used after the second Step.
    Ref<Recorder> ref = r;
    Step();
    g_calls.clear();
    // Only requests the destruction. The object still gets Update and LateUpdate in the coming
    // frame, and then OnDisable before OnDestroy.
    Destroy(r->gameObject());
    EXPECT_TRUE(ref);  // still there until the frame ends
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"d.Update", "d.LateUpdate", "d.OnDisable", "d.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsChildren) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    Ref<GameObject> childRef = child;
    Destroy(parent);
    Step();
    EXPECT_FALSE(childRef);
    // The count covers children as well as roots, so zero shows that nothing of the tree was left
    // behind.
    EXPECT_EQ(engine->objectCount(), 0u);
}

TEST_F(LifecycleTest, DontDestroyOnLoadKeepsAnObjectAcrossScenes) {
    engine->scenes().Register("Main menu", [&] {
        GameObject* keep = GameObject::Create("keeper");
        // Marks the object while its scene is still being built. The recorder made next is left
        // unmarked, as the contrast that must vanish with the scene.
        DontDestroyOnLoad(keep);
        Make("menuOnly");
    });
    engine->scenes().Register("Level 1", [] {});
    engine->scenes().LoadScene("Main menu");
    Step();
    engine->scenes().LoadScene("Level 1");
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_EQ(GameObject::Find("menuOnly"), nullptr);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Level 1");
    // Build indices follow the order of registration from zero: "Main menu" is 0 and "Level 1" is
    // 1.
    EXPECT_EQ(engine->scenes().activeSceneBuildIndex(), 1);
}

TEST_F(LifecycleTest, LoadRequestedInsideAFrameHappensAtItsEnd) {
    engine->scenes().Register("A", [&] { Make("a"); });
    engine->scenes().Register("B", [&] { Make("b"); });
    engine->scenes().LoadScene("A");
    // A local class can't use the fixture's members, so it reaches the engine through
    // Engine::current().
    struct Loader : Component {
        void Update() override { Engine::current().scenes().LoadScene("B"); }
    };
    // Scene A was loaded outside a frame, so its object already exists and Find returns it here.
    GameObject::Find("a")->AddComponent<Loader>();
    // During this one frame Loader asks for B, and the swap follows at the frame's end. Loader
    // sits on "a" and goes with it, so the request isn't repeated.
    Step();
    EXPECT_EQ(engine->scenes().activeSceneName(), "B");
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST_F(LifecycleTest, ABuilderThatGivesUpLoadsTheNextSceneAfterItsOwnBuild) {
    engine->scenes().Register("Menu", [&] { Make("menu"); });
    engine->scenes().Register("Broken level", [&] {
        Make("half built");
        // Asked for in the middle of a build, this load has to wait. Switching at once would put
        // the object made on the next line into the menu scene.
        Engine::current().scenes().LoadScene("Menu");
        Make("rest of the level");  // the builder still runs to its end safely
    });
    engine->scenes().LoadScene("Broken level");
    EXPECT_EQ(engine->scenes().activeSceneName(), "Menu");
    EXPECT_NE(GameObject::Find("menu"), nullptr);
    EXPECT_EQ(GameObject::Find("half built"), nullptr);
    // Objects made after the request belong to the abandoned scene just as much as those made
    // before it, so both must be gone.
    EXPECT_EQ(GameObject::Find("rest of the level"), nullptr);
}

TEST_F(LifecycleTest, UnknownSceneIsAnErrorNotACrash) {
    LogCapture log;
    EXPECT_FALSE(engine->scenes().LoadScene("Nowhere"));
    // This overload takes a build index. The test registers no scene, so 7 matches nothing.
    EXPECT_FALSE(engine->scenes().LoadScene(7));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(LifecycleTest, ApplicationNotificationsReachActiveComponents) {
    Make("p");
    Recorder* off = Make("off");
    off->gameObject()->SetActive(false);
    // Drops the hooks recorded while setting up, including the OnDisable caused by switching "off"
    // to inactive.
    g_calls.clear();
    engine->SetApplicationPause(true);
    // Components are notified within the call, with no Step needed. The engine stays usable
    // afterwards and merely reports that quitting was requested.
    engine->Quit();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Pause", "p.Quit"}));
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(LifecycleTest, InstantiateWakesTheWholeTreeAfterBuilding) {
    Prefab prefab = [] {
        GameObject* root = GameObject::Create("root");
        GameObject* child = GameObject::Create("child", &root->transform());
        child->transform().localPosition = {1, 0, 0};
        auto* r = child->AddComponent<Recorder>();
        r->label = "child";
        return root;
    };
    GameObject* made = Instantiate(prefab, {10, 0, 0}, AngleAxis(90, kUp));
    // The label was set after AddComponent, so "child.Awake" proves that waking waited for the
    // builder to return. Start is absent because no frame has run.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
    Vec3 childWorld = made->transform().GetChild(0)->position();
    EXPECT_NEAR(childWorld.x, 10, 1e-4);
    EXPECT_NEAR(childWorld.z, -1, 1e-4);  // +x turned 90 degrees about up
}

TEST(Transform, WorldAndLocalAgreeThroughParents) {
    // No fixture here: the engine has to exist before the first GameObject::Create.
    Engine engine;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->transform().localPosition = {1, 2, 3};
    a->transform().localScale = {2, 2, 2};
    b->transform().SetParent(&a->transform(), false);
    b->transform().localPosition = {1, 0, 0};
    // The parent's scale applies before its position: 1 + 2 * 1 = 3.
    EXPECT_NEAR(b->transform().position().x, 3, 1e-5);
    b->transform().SetPosition({0, 0, 0});
    // The world position is converted back through the parent: (0 - 1) / 2 = -0.5.
    EXPECT_NEAR(b->transform().localPosition.x, -0.5, 1e-5);
    b->transform().SetParent(nullptr, true);  // keeps world placement
    EXPECT_NEAR(b->transform().position().x, 0, 1e-5);
    // Keeping the world placement moves the parent's scale into the child's own field, so 1
    // becomes 2.
    EXPECT_NEAR(b->transform().localScale.x, 2, 1e-5);
    a->transform().SetParent(&b->transform());
    b->transform().SetParent(&a->transform());  // a cycle is refused
    EXPECT_EQ(b->transform().parent(), nullptr);
}

// Local fields are plain and written directly (an enemy's walk, a sinking
// crater): a child's world position must follow every such write on any
// level above it, a new parent, and a parent that went away. The oracle is
// the chain of placements worked out by hand.
TEST(Transform, ChildWorldPositionFollowsEveryChangeAboveIt) {
    Engine engine;
    GameObject* top = GameObject::Create("top");
    GameObject* mid = GameObject::Create("mid", &top->transform());
    GameObject* leaf = GameObject::Create("leaf", &mid->transform());
    Transform& t = top->transform();
    Transform& m = mid->transform();
    Transform& l = leaf->transform();
    m.localPosition = {1, 0, 0};
    l.localPosition = {0, 0, 2};
    // Recomputes the leaf's world position from the fields on every call, so nothing the engine
    // may remember can leak into the expected value.
    auto expected = [&] {
        Vec3 p = l.localPosition;
        // Climbs from the middle to the top, and at each level scales, then turns, then moves.
        // With the middle scaled by 3, (0, 0, 2) becomes (1, 0, 6), and the turned top takes that
        // to (11, 1, -1).
        for (Transform* x : {&m, &t}) p = x->localPosition + x->localRotation * (x->localScale * p);
        return p;
    };
    auto expectFollows = [&](const char* what) {
        SCOPED_TRACE(what);
        const Vec3 want = expected();
        const Vec3 got = l.position();
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    };
    expectFollows("at first");
    t.localPosition = {5, 1, 0};
    expectFollows("top moved");
    t.localRotation = AngleAxis(90, kUp);
    expectFollows("top turned");
    m.localScale = {3, 3, 3};
    expectFollows("middle scaled");
    l.localPosition.y = 4;
    expectFollows("leaf moved");
    t.localPosition = {5, 1, 0};  // written again with the same value
    expectFollows("top written unchanged");

    GameObject* other = GameObject::Create("other");
    other->transform().localPosition = {-7, 0, 0};
    // False keeps the local fields as they are, so the world position jumps to the new parent. The
    // leaf's local x is 0, so the middle's scale of 3 adds nothing to x.
    m.SetParent(&other->transform(), false);
    EXPECT_NEAR(l.position().x, -7 + 1, 1e-4f) << "under its new parent";
    other->transform().localPosition.x = 10;
    EXPECT_NEAR(l.position().x, 10 + 1, 1e-4f);
    // Takes effect without a Step. From here on m and l refer to destroyed objects, and only "top"
    // is left to count.
    DestroyImmediate(other);  // takes mid and leaf with it
    EXPECT_EQ(engine.objectCount(), 1u);

    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    parent->transform().localPosition = {3, 0, 0};
    child->transform().localPosition = {1, 0, 0};
    EXPECT_NEAR(child->transform().position().x, 4, 1e-4f);
    child->transform().SetParent(nullptr, false);
    EXPECT_NEAR(child->transform().position().x, 1, 1e-4f) << "a root is placed by its fields";
}

}  // namespace
}  // namespace ww
