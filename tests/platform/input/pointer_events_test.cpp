// From the pointer to the game: the camera's rays through the screen, world
// taps that reach the object under the pointer, and widgets operated by
// their object paths (what a replayed window session does headless).
#include "platform/input/pointer_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/input/input_system.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

using ww::test::EngineTest;

// Counts the OnPointerDown calls its object receives.
class TapCounter : public Component {
public:
    int taps = 0;
    void OnPointerDown() override { ++taps; }
};

// Destroys its own object when tapped; a second receiver must still be safe.
class SelfDestroyer : public Component {
public:
    // The object goes away inside the call, while the tap is still on its way through the
    // components.
    void OnPointerDown() override { DestroyImmediate(gameObject()); }
};

// Scene helpers for rays and world taps. A tap needs a camera to start from and a collider to run
// into, so the helpers make one of each.
class PointerTest : public EngineTest {
protected:
    Camera* MakeCamera(const Vec3& position, const Quat& rotation, float fov = 60) {
        GameObject* o = GameObject::Create("Main Camera");
        // The tag is what makes this the camera for world taps; without it TapWorld finds no
        // camera and returns null.
        o->SetTag(Camera::kMainCameraTag);
        o->transform().localPosition = position;
        o->transform().localRotation = rotation;
        auto* camera = o->AddComponent<Camera>();
        camera->fieldOfView = fov;
        return camera;
    }
    // A 2 m box `distance` in front of the origin, along +z.
    GameObject* MakeBox(const Vec3& at, const std::string& name = "box") {
        GameObject* o = GameObject::Create(name);
        o->transform().localPosition = at;
        // Size is the full edge length, so a box at z 10 reaches from 9 to 11.
        o->AddComponent<BoxCollider>()->size = {2, 2, 2};
        // Hands the new position to the physics at once, so a test can call TapWorld without
        // running a frame first.
        Physics::SyncTransforms();
        return o;
    }
    static Vec2 Centre() { return {Screen::width / 2.f, Screen::height / 2.f}; }
};

TEST_F(PointerTest, RaysLeaveTheNearPlaneThroughTheFieldOfView) {
    // The unit rotation keeps camera axes and world axes the same, so the expected directions need
    // no turning.
    Camera* camera = MakeCamera({1, 2, 3}, Quat{1, 0, 0, 0}, 90);
    Screen::width = 200;
    Screen::height = 100;
    const float near = camera->nearClipPlane;
    // Vertical fov 90: the top edge is at 45 degrees, the side edge at aspect 2.
    struct Case {
        Vec2 point;
        Vec3 direction;  // unnormalised, in camera space
    } cases[] = {
        {{100, 50}, {0, 0, 1}},
        {{100, 100}, {0, 1, 1}},    // top edge: y up the screen is up in the world
        {{100, 0}, {0, -1, 1}},     // bottom edge
        {{200, 50}, {2, 0, 1}},     // right edge
        {{0, 100}, {-2, 1, 1}},     // top-left corner
        {{150, 75}, {1, 0.5f, 1}},  // halfway to the top-right corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        Ray ray = camera->ScreenPointToRay(c.point);
        Vec3 expected = glm::normalize(c.direction);
        EXPECT_NEAR(glm::distance(ray.direction, expected), 0, 1e-5f);
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
        // The origin is where the ray crosses the near plane.
        EXPECT_NEAR(ray.origin.z - 3, near, 1e-5f);
        // Each direction in the table has z = 1, so scaling it by the near distance lands on the
        // near plane. A normalised one would stop short of it away from the centre.
        EXPECT_NEAR(glm::distance(ray.origin, Vec3(1, 2, 3) + c.direction * near), 0, 1e-5f);
    }
}

TEST_F(PointerTest, RaysTurnWithTheCamera) {
    // Turned 90 degrees about y, the camera looks along world +x; the screen's
    // right then points along world -z (left-handed: x right, y up, z forward).
    Camera* camera = MakeCamera({0, 0, 0}, AngleAxis(90, kUp), 90);
    Screen::width = 100;
    Screen::height = 100;
    EXPECT_NEAR(glm::distance(camera->ScreenPointToRay({50, 50}).direction, Vec3(1, 0, 0)), 0,
                1e-5f);
    // With a square screen the right edge is 45 degrees off centre, so forward (1,0,0) and right
    // (0,0,-1) count equally.
    EXPECT_NEAR(glm::distance(camera->ScreenPointToRay({100, 50}).direction,
                              glm::normalize(Vec3(1, 0, -1))),
                0, 1e-5f);
}

TEST_F(PointerTest, AWorldPointIsSeenWhereItsRayLeavesTheScreen) {
    Camera* camera = MakeCamera({1, 2, 3}, AngleAxis(30, kUp) * AngleAxis(20, kRight), 60);
    Screen::width = 320;
    Screen::height = 200;
    // A round trip: a ray goes out through the point, a place 25 units along it is projected, and
    // the result must be the starting point. Centre, two opposite corners and an off-centre point
    // are tried.
    for (Vec2 point : {Vec2{160, 100}, Vec2{0, 0}, Vec2{320, 200}, Vec2{40, 170}}) {
        SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
        Ray ray = camera->ScreenPointToRay(point);
        // Starts off the screen, so a result that was never written cannot pass for the corner
        // 0,0.
        Vec2 seen{-1, -1};
        ASSERT_TRUE(camera->WorldToScreenPoint(ray.origin + ray.direction * 25.0f, seen));
        EXPECT_NEAR(seen.x, point.x, 1e-2f);
        EXPECT_NEAR(seen.y, point.y, 1e-2f);
    }
    Vec2 unused;
    EXPECT_FALSE(
        camera->WorldToScreenPoint(Vec3(1, 2, 3) - camera->transform().forward() * 5.0f, unused))
        << "a point behind the camera has no place on the screen";
}

TEST_F(PointerTest, ATapOnABoxCallsOnPointerDownOnEveryComponentOfIt) {
    MakeCamera({0, 0, 0}, Quat{1, 0, 0, 0});
    GameObject* box = MakeBox({0, 0, 10});
    auto* first = box->AddComponent<TapCounter>();
    auto* second = box->AddComponent<TapCounter>();
    auto* behind = MakeBox({0, 0, 20}, "behind")->AddComponent<TapCounter>();
    InputSystem::Get().Script().Tap(Centre());
    Step(3);
    EXPECT_EQ(first->taps, 1) << "the press taps, the release does not";
    EXPECT_EQ(second->taps, 1);
    EXPECT_EQ(behind->taps, 0) << "only the first collider the ray hits";
}

TEST_F(PointerTest, WhatIsNotAWorldTapTapsNothing) {
    MakeCamera({0, 0, 0}, Quat{1, 0, 0, 0});
    auto* box = MakeBox({0, 0, 10})->AddComponent<TapCounter>();
    struct Case {
        const char* what;
        InputEvent event;
        int taps;
    } cases[] = {
        {"a left press", InputEvent::MouseDown(0, Centre()), 1},
        {"a touch beginning", InputEvent::TouchBegin(2, Centre()), 1},
        {"a press over the UI", InputEvent::MouseDown(0, Centre(), true), 0},
        {"a touch over the UI", InputEvent::TouchBegin(3, Centre(), true), 0},
        {"the right button", InputEvent::MouseDown(1, Centre()), 0},
        {"a move onto the box", InputEvent::MouseMove(Centre()), 0},
        {"a release on the box", InputEvent::MouseUp(0, Centre()), 0},
        {"a press beside the box", InputEvent::MouseDown(0, {Screen::width - 5.f, 5}), 0},
    };
    // The box is small in view: its front face at z 9 reaches 1 above the axis, and 1/9 is about a
    // fifth of tan 30, the half angle of the view. A press five pixels from the corner is thus
    // well beside it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box->taps = 0;
        // The engine moves on by two frames per case, so the event goes to the coming frame rather
        // than to a fixed number.
        InputSystem::Get().Script().AtNextFrame().Add(c.event);
        Step();
        EXPECT_EQ(box->taps, c.taps);
        Step();  // lets any release or end go through
    }
}

TEST_F(PointerTest, NoMainCameraMeansNoWorldTaps) {
    auto* box = MakeBox({0, 0, 10})->AddComponent<TapCounter>();
    EXPECT_EQ(PointerEvents::TapWorld(Centre()), nullptr);
    GameObject* spare = GameObject::Create("spare");  // a camera not tagged as the main one
    spare->AddComponent<Camera>();
    EXPECT_EQ(PointerEvents::TapWorld(Centre()), nullptr);
    EXPECT_EQ(box->taps, 0);
}

TEST_F(PointerTest, NothingBeyondTheFarPlaneIsTapped) {
    Camera* camera = MakeCamera({0, 0, 0}, Quat{1, 0, 0, 0});
    camera->farClipPlane = 50;
    auto* far = MakeBox({0, 0, 60})->AddComponent<TapCounter>();
    // The box's front face is at 59, past a far plane at 50 and within one at 70. The camera's new
    // value counts for the next call, without a frame in between.
    EXPECT_EQ(PointerEvents::TapWorld(Centre()), nullptr);
    camera->farClipPlane = 70;
    EXPECT_EQ(PointerEvents::TapWorld(Centre()), far->gameObject());
    EXPECT_EQ(far->taps, 1);
}

TEST_F(PointerTest, AHandlerMayDestroyTheObjectItWasTappedOn) {
    MakeCamera({0, 0, 0}, Quat{1, 0, 0, 0});
    GameObject* box = MakeBox({0, 0, 10});
    // Added before the counter, so that, with components called in the order of adding, the object
    // is gone while a receiver is still waiting.
    box->AddComponent<SelfDestroyer>();
    box->AddComponent<TapCounter>();
    EXPECT_EQ(PointerEvents::TapWorld(Centre()), nullptr) << "the object is gone";
    EXPECT_EQ(engine->objectCount(), 1u) << "only the camera is left";
}

// ---------------------------------------------------------------- widgets

class WidgetPathTest : public EngineTest {
protected:
    // Builds the tree Menu/Levels with five widgets of different kinds below it. A path is these
    // object names joined by slashes, so renaming one here breaks the paths in the tests.
    void SetUp() override {
        canvas = UI::CreateCanvas("Menu");
        GameObject* panel = UI::CreateWidgetObject("Levels", canvas);
        play = UI::CreateButton("Play", panel, "Play");
        play->onClick.AddListener([this] { clicks.push_back("play"); });
        sound = UI::Create<Toggle>("Sound", panel);
        volume = UI::Create<Slider>("Volume", panel);
        language = UI::Create<Dropdown>("Language", panel);
        language->AddOptions({"English", "Portugues"});
        name = UI::Create<InputField>("Name", panel);
    }
    GameObject* canvas = nullptr;
    Button* play = nullptr;
    Toggle* sound = nullptr;
    Slider* volume = nullptr;
    Dropdown* language = nullptr;
    InputField* name = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(WidgetPathTest, APathLeadsBackToItsObject) {
    EXPECT_EQ(PointerEvents::ObjectPath(*play->gameObject()), "Menu/Levels/Play");
    EXPECT_EQ(PointerEvents::FindByPath("Menu/Levels/Play"), play->gameObject());
    EXPECT_EQ(PointerEvents::FindByPath("Menu/Levels/Play/Text"), play->label()->gameObject());
    EXPECT_EQ(PointerEvents::FindByPath("Levels/Play"), nullptr) << "paths start at a root";
    EXPECT_EQ(PointerEvents::FindByPath("Menu/Play"), nullptr);
    EXPECT_EQ(PointerEvents::FindByPath(""), nullptr);
}

TEST_F(WidgetPathTest, AnActiveObjectIsPreferredWhenSeveralShareAPath) {
    GameObject* twin = UI::CreateCanvas("Menu");
    GameObject* twinPanel = UI::CreateWidgetObject("Levels", twin);
    Button* twinPlay = UI::CreateButton("Play", twinPanel, "Play");
    // Switches off the root only: the button below counts as inactive because a parent is, so the
    // twin is found.
    canvas->SetActive(false);
    EXPECT_EQ(PointerEvents::FindByPath("Menu/Levels/Play"), twinPlay->gameObject());
    canvas->SetActive(true);
    // With the roles swapped the other one is found, so the order of creation does not decide
    // while just one of them is active.
    twin->SetActive(false);
    EXPECT_EQ(PointerEvents::FindByPath("Menu/Levels/Play"), play->gameObject());
}

TEST_F(WidgetPathTest, ActivationsOperateEachKindOfWidget) {
    // The second argument is text whatever the widget: a button and a toggle need none, a slider
    // takes a number, a dropdown an option number counted from 0, and an input field its new text.
    EXPECT_TRUE(PointerEvents::ActivateWidget("Menu/Levels/Play"));
    EXPECT_EQ(clicks, std::vector<std::string>{"play"});
    EXPECT_TRUE(PointerEvents::ActivateWidget("Menu/Levels/Sound"));
    EXPECT_TRUE(sound->isOn());
    EXPECT_TRUE(PointerEvents::ActivateWidget("Menu/Levels/Volume", "0.25"));
    EXPECT_FLOAT_EQ(volume->value(), 0.25f);
    EXPECT_TRUE(PointerEvents::ActivateWidget("Menu/Levels/Language", "1"));
    EXPECT_EQ(language->value(), 1);
    EXPECT_TRUE(PointerEvents::ActivateWidget("Menu/Levels/Name", "Ana"));
    EXPECT_EQ(name->text, "Ana");
}

TEST_F(WidgetPathTest, ActivationsThatCannotBeDoneAreWarningsNotActions) {
    play->interactable = false;
    // Menu/Levels is an object but no widget, and is reported just like a path that leads nowhere.
    struct Case {
        const char* path;
        const char* argument;
        const char* warning;  // null: refused without a word (like a player's tap)
    } cases[] = {
        {"Menu/Levels/Play", "", nullptr},
        {"Menu/Levels/Missing", "", "there is no widget at 'Menu/Levels/Missing'"},
        {"Menu/Levels", "", "there is no widget at 'Menu/Levels'"},
        {"Menu/Levels/Language", "first", "'first' is not an option number"},
        {"Menu/Levels/Volume", "loud", "'loud' is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // New for each case, so an empty log speaks for that case alone.
        LogCapture log;
        EXPECT_FALSE(PointerEvents::ActivateWidget(c.path, c.argument));
        if (c.warning)
            EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
        else
            EXPECT_TRUE(log.lines().empty());
    }
    // A refused activation must leave no trace: no click, and the dropdown and slider still at 0.
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(language->value(), 0);
    EXPECT_EQ(volume->value(), 0);
}

TEST_F(WidgetPathTest, AReplayedWidgetEventClicksInItsFrameAndIsRecorded) {
    InputJournal journal;
    std::string error;
    ASSERT_TRUE(
        InputJournal::Parse("wallwatch-input 1\n"
                            "3 widget \"Menu/Levels/Play\"\n"
                            "4 widget \"Menu/Levels/Name\" \"Bea\"\n",
                            "session", journal, error))
        << error;
    InputSystem::Get().Replay(journal);
    InputSystem::Get().StartRecording();
    // Frames 1 and 2 hold no event; the click comes in 3 and the name in 4.
    Step(2);
    EXPECT_TRUE(clicks.empty());
    Step();
    EXPECT_EQ(clicks, std::vector<std::string>{"play"});
    Step();
    EXPECT_EQ(name->text, "Bea");
    EXPECT_EQ(InputSystem::Get().journal().events, journal.events)
        << "a replay recorded again is the same journal";
}

}  // namespace
}  // namespace ww
