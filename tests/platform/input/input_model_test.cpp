// The input model as game code reads it: what each state shows in which
// frame, touches and their phases, axes, pointers over the UI, and a clean
// state for every engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

using ww::test::EngineTest;

// Input is queued on a script by frame number, Step runs engine frames, and the static Input and
// Screen state is read back afterwards. In the script, calls such as HoldKey or Press take the
// current frame and move on to the next, Wait skips frames, At jumps to a given one, and Add puts
// an event in the current frame without moving on. The Seen helpers pack three queries into one
// value, so a frame compares in one expectation. The axis cases skip the script and apply their
// events to Input directly.
class InputModelTest : public EngineTest {
protected:
    // Bound once, while the fixture is built; a test that replaces the engine must fetch the new
    // script through InputSystem::Get() instead.
    ScriptedInput& script = InputSystem::Get().Script();
};

// One frame's view of a key, the mouse's left button and the wheel.
struct Seen {
    // The order matters, as tables and helpers fill these by position. held is a state that lasts,
    // down and up are edges of a single frame.
    bool held, down, up;
    bool operator==(const Seen&) const = default;
};
Seen KeySeen(Key k) {
    return {Input::GetKey(k), Input::GetKeyDown(k), Input::GetKeyUp(k)};
}
Seen MouseSeen(int b) {
    return {Input::GetMouseButton(b), Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b)};
}
Seen ButtonSeen(ControllerButton b) {
    return {Input::GetControllerButton(b), Input::GetControllerButtonDown(b),
            Input::GetControllerButtonUp(b)};
}

TEST_F(InputModelTest, EdgesLastOneFrameAndHeldStatesLastUntilTheRelease) {
    script.HoldKey(Key::Space).Wait(2).ReleaseKey(Key::Space);  // down at 1, up at 4
    // At(1) goes back to the first frame, so the mouse runs beside the key instead of after it:
    // press in 1, Wait over 2 and 3, release in 4.
    script.At(1).Press({10, 20}).Wait(2).Release({10, 20});
    script.At(1).HoldButton(ControllerButton::Start).Wait(2).ReleaseButton(ControllerButton::Start);
    const std::vector<Seen> expected = {
        {true, true, false},    // frame 1: pressed
        {true, false, false},   // 2: held
        {true, false, false},   // 3: held
        {false, false, true},   // 4: released
        {false, false, false},  // 5: nothing
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Step();
        SCOPED_TRACE("frame " + std::to_string(engine->frameIndex()));
        EXPECT_EQ(KeySeen(Key::Space), expected[i]);
        EXPECT_EQ(MouseSeen(0), expected[i]);
        EXPECT_EQ(ButtonSeen(ControllerButton::Start), expected[i]);
        EXPECT_EQ(KeySeen(Key::A), (Seen{false, false, false})) << "another key";
        EXPECT_EQ(MouseSeen(1), (Seen{false, false, false})) << "another button";
    }
}

TEST_F(InputModelTest, APressAndAReleaseInOneFrameBothShowAndNothingStaysHeld) {
    script.Add(InputEvent::KeyPressed(Key::Q)).Add(InputEvent::KeyReleased(Key::Q));
    script.Add(InputEvent::MouseDown(2, {5, 5})).Add(InputEvent::MouseUp(2, {5, 5}));
    Step();
    // The release came last, so held is already false, but neither edge hides the other: game code
    // that polls once a frame still learns of the quick tap.
    EXPECT_EQ(KeySeen(Key::Q), (Seen{false, true, true}));
    EXPECT_EQ(MouseSeen(2), (Seen{false, true, true}));
    Step();
    EXPECT_EQ(KeySeen(Key::Q), (Seen{false, false, false}));
    EXPECT_EQ(MouseSeen(2), (Seen{false, false, false}));
}

TEST_F(InputModelTest, RepeatedPressesWhileHeldAreOnePress) {
    // One call per frame: press in 1, a second press of the held key in 2, release in 3.
    script.HoldKey(Key::W).HoldKey(Key::W).ReleaseKey(Key::W);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::W));
    Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::W)) << "an auto-repeat is not a new press";
    EXPECT_TRUE(Input::GetKey(Key::W));
    Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
}

TEST_F(InputModelTest, TheWheelAddsUpWithinAFrameAndIsGoneInTheNext) {
    script.Add(InputEvent::WheelMoved({0, 1})).Add(InputEvent::WheelMoved({0.5f, 2}));
    Step();
    EXPECT_EQ(Input::mouseScrollDelta, Vec2(0.5f, 3));
    Step();
    EXPECT_EQ(Input::mouseScrollDelta, Vec2(0, 0));
}

TEST_F(InputModelTest, MousePositionFollowsEveryMouseEvent) {
    script.Press({10, 20}).MoveTo({30, 40}).Release({35, 45});
    // Four frames for three events: the release moves the pointer as well, from 30,40 to 35,45,
    // and the fourth frame has no event, so the last position stays.
    std::vector<Vec2> expected = {{10, 20}, {30, 40}, {35, 45}, {35, 45}};
    for (Vec2 p : expected) {
        Step();
        EXPECT_EQ(Input::mousePosition, p) << "frame " << engine->frameIndex();
    }
}

TEST_F(InputModelTest, TouchesGoThroughTheirPhasesFrameByFrame) {
    script.TouchBegin(7, {100, 100})
        .Wait()                   // frame 2: stationary
        .TouchMove(7, {110, 95})  // 3
        .TouchMove(7, {120, 90})  // 4
        .TouchEnd(7, {125, 90});  // 5
    // One row per frame. delta is the step from the position of the frame before, not from where
    // the touch began: in frame 4 it is 120 - 110 = 10 and 90 - 95 = -5.
    struct Frame {
        int count;
        TouchPhase phase;
        Vec2 position, delta;
    } expected[] = {
        {1, TouchPhase::Began, {100, 100}, {0, 0}},
        {1, TouchPhase::Stationary, {100, 100}, {0, 0}},
        {1, TouchPhase::Moved, {110, 95}, {10, -5}},
        {1, TouchPhase::Moved, {120, 90}, {10, -5}},
        {1, TouchPhase::Ended, {125, 90}, {5, 0}},
        {0, TouchPhase::Began, {0, 0}, {0, 0}},  // gone
    };
    for (const Frame& f : expected) {
        Step();
        SCOPED_TRACE("frame " + std::to_string(engine->frameIndex()));
        ASSERT_EQ(Input::touchCount, f.count);
        if (f.count == 0) continue;
        Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 7);
        EXPECT_EQ(t.phase, f.phase);
        EXPECT_EQ(t.position, f.position);
        EXPECT_EQ(t.deltaPosition, f.delta);
    }
}

TEST_F(InputModelTest, ATouchThatBeginsAndEndsInOneFrameShowsBothPhases) {
    // A touch has one phase per frame, so the end cannot show beside the beginning. It is held
    // back to the next frame together with its position: 5,5 in frame 1, then 8,5 in frame 2.
    script.Add(InputEvent::TouchBegin(1, {5, 5})).Add(InputEvent::TouchEnd(1, {8, 5}));
    script.Add(InputEvent::TouchBegin(2, {50, 5})).Add(InputEvent::TouchCancel(2, {50, 5}));
    Step();
    ASSERT_EQ(Input::touchCount, 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(5, 5));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Step();
    ASSERT_EQ(Input::touchCount, 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(8, 5));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    Step();
    EXPECT_EQ(Input::touchCount, 0);
}

TEST_F(InputModelTest, SeveralFingersKeepTheirIdsInTheOrderTheyWentDown) {
    script.TouchBegin(4, {1, 1}).TouchBegin(2, {2, 2}).TouchEnd(4, {1, 1});
    Step(2);
    ASSERT_EQ(Input::touchCount, 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // Finger 4 lifts in frame 3; by frame 4 it is out of the list and finger 2 has moved from
    // index 1 to 0. An index is therefore no lasting name for a finger, fingerId is.
    Step(2);
    ASSERT_EQ(Input::touchCount, 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputModelTest, ATouchOutOfRangeIsAnErrorNotACrash) {
    LogCapture log;
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "touch 0 of 0"));
}

TEST_F(InputModelTest, AxesCombineKeysDpadAndTheStick) {
    // Each case is a list of events applied in one frame and the two axis values they should give.
    struct Case {
        const char* what;
        std::vector<InputEvent> events;
        float horizontal, vertical;
    } cases[] = {
        {"nothing", {}, 0, 0},
        {"D", {InputEvent::KeyPressed(Key::D)}, 1, 0},
        {"left arrow", {InputEvent::KeyPressed(Key::LeftArrow)}, -1, 0},
        {"A and D cancel out",
         {InputEvent::KeyPressed(Key::A), InputEvent::KeyPressed(Key::D)},
         0,
         0},
        {"W and down arrow",
         {InputEvent::KeyPressed(Key::W), InputEvent::KeyPressed(Key::DownArrow)},
         0,
         0},
        {"S", {InputEvent::KeyPressed(Key::S)}, 0, -1},
        {"d-pad right and up",
         {InputEvent::ButtonPressed(ControllerButton::DpadRight),
          InputEvent::ButtonPressed(ControllerButton::DpadUp)},
         1,
         1},
        {"stick",
         {InputEvent::AxisMoved(ControllerAxis::LeftStickX, -0.6f),
          InputEvent::AxisMoved(ControllerAxis::LeftStickY, 0.35f)},
         -0.6f,
         0.35f},
        {"stick in the dead zone", {InputEvent::AxisMoved(ControllerAxis::LeftStickX, 0.1f)}, 0, 0},
        {"keys win over the stick",
         {InputEvent::KeyPressed(Key::A), InputEvent::AxisMoved(ControllerAxis::LeftStickX, 0.9f)},
         -1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset a key from an earlier case would stay held: D from the second would
        // cancel the left arrow of the third.
        Input::ResetState();
        Input::BeginFrame();
        for (const InputEvent& e : c.events) Input::Apply(e);
        // A pressed key replaces the stick: A with the stick at 0.9 gives -1, not a sum. The stick
        // alone passes through unscaled at 0.35 and reads as 0 at 0.1, so the dead zone ends
        // between those two.
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), c.vertical);
    }
}

TEST_F(InputModelTest, AnUnknownAxisIsZeroAndLoggedOnce) {
    LogCapture log;
    EXPECT_EQ(Input::GetAxisRaw("Jump"), 0);
    EXPECT_EQ(Input::GetAxisRaw("Jump"), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Input Axis Jump is not setup."));
}

TEST_F(InputModelTest, StickValuesAreClampedAndAPulledControllerLetsGo) {
    // Connect in frame 1, button in 2, axis in 3, disconnect in 4.
    script.Connect(InputEvent::Device::Controller)
        .HoldButton(ControllerButton::A)
        .SetAxis(ControllerAxis::LeftStickY, 3)
        .Connect(InputEvent::Device::Controller, false);
    Step(3);
    EXPECT_TRUE(Input::controllerConnected);
    EXPECT_TRUE(Input::GetControllerButton(ControllerButton::A));
    EXPECT_FLOAT_EQ(Input::GetControllerAxis(ControllerAxis::LeftStickY), 1);
    Step();
    EXPECT_FALSE(Input::controllerConnected);
    EXPECT_FALSE(Input::GetControllerButton(ControllerButton::A));
    // Disconnecting releases the held button with a proper up edge, so game code waiting for the
    // release is not left hanging.
    EXPECT_TRUE(Input::GetControllerButtonUp(ControllerButton::A));
    EXPECT_EQ(Input::GetControllerAxis(ControllerAxis::LeftStickY), 0);
}

TEST_F(InputModelTest, OverTheUiIsWhatEachPointersLastEventSaid) {
    // The last argument says whether the UI is under the pointer, and counts as false where left
    // out. The mouse is over it in frame 1 only, the finger from frame 2 on.
    script.At(1).Add(InputEvent::MouseDown(0, {1, 1}, true)).Add(InputEvent::TouchBegin(3, {2, 2}));
    script.At(2).Add(InputEvent::MouseMove({400, 300})).Add(InputEvent::TouchMove(3, {2, 3}, true));
    script.At(3).Add(InputEvent::TouchEnd(3, {2, 3}, true));
    EXPECT_FALSE(Input::IsPointerOverUI()) << "no mouse event yet";
    Step();
    EXPECT_TRUE(Input::IsPointerOverUI(Input::kMousePointer));
    EXPECT_FALSE(Input::IsPointerOverUI(3));
    EXPECT_FALSE(Input::IsPointerOverUI(9)) << "an unknown finger";
    Step();
    EXPECT_FALSE(Input::IsPointerOverUI());
    EXPECT_TRUE(Input::IsPointerOverUI(3));
    Step();
    EXPECT_TRUE(Input::IsPointerOverUI(3)) << "still there in the frame it ended";
    Step();
    EXPECT_FALSE(Input::IsPointerOverUI(3)) << "the touch is gone";
}

TEST_F(InputModelTest, ScreenAndDevicesComeFromTheirEvents) {
    EXPECT_EQ(Screen::width, Screen::kDefaultWidth);
    EXPECT_EQ(Screen::height, Screen::kDefaultHeight);
    EXPECT_EQ(Screen::dpi, 96);
    EXPECT_FALSE(Input::mousePresent);
    EXPECT_FALSE(Input::touchSupported);
    script.SetScreen(800, 1600, 440)
        .Connect(InputEvent::Device::Touch)
        .Connect(InputEvent::Device::Mouse);
    Step(3);
    EXPECT_EQ(Screen::width, 800);
    EXPECT_EQ(Screen::height, 1600);
    EXPECT_EQ(Screen::dpi, 440);
    EXPECT_TRUE(Input::touchSupported);
    EXPECT_TRUE(Input::mousePresent);
}

TEST_F(InputModelTest, ADeviceCountsAsPresentOnceItIsUsed) {
    // Touch in frame 1, nothing in 2, mouse press in 3, mouse disconnected in 4. No Connect comes
    // first, and the touch does not count as a mouse.
    script.TouchBegin(0, {1, 1}).Wait().Press({2, 2}).Connect(InputEvent::Device::Mouse, false);
    Step();
    EXPECT_TRUE(Input::touchSupported);
    EXPECT_FALSE(Input::mousePresent);
    Step(2);
    EXPECT_TRUE(Input::mousePresent);
    Step();
    EXPECT_FALSE(Input::mousePresent) << "until the backend says it is gone";
}

// The state one engine left behind is gone in the next one.
TEST_F(InputModelTest, ANewEngineStartsWithNoInput) {
    script.HoldKey(Key::Escape)
        .Press({3, 3})
        .TouchBegin(1, {4, 4})
        .SetScreen(100, 100, 300)
        .Connect(InputEvent::Device::Mouse)
        .Wheel({0, 1});
    // Six calls, six frames; the key and the finger are never released, so they are still down
    // here.
    Step(6);
    ASSERT_TRUE(Input::GetKey(Key::Escape));
    ASSERT_EQ(Input::touchCount, 1);
    // The old engine must be gone before the new one is made; assigning alone would construct the
    // new one first, while the old one still lives.
    engine.reset();
    engine = std::make_unique<Engine>();
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount, 0);
    EXPECT_EQ(Input::mousePosition, Vec2(0, 0));
    EXPECT_EQ(Input::mouseScrollDelta, Vec2(0, 0));
    EXPECT_FALSE(Input::mousePresent);
    EXPECT_EQ(Screen::width, Screen::kDefaultWidth);
    EXPECT_EQ(Screen::dpi, Screen::kDefaultDpi);
    // Find does not create a system, unlike Get, so this shows that the fresh engine has none yet.
    EXPECT_EQ(InputSystem::Find(), nullptr);
    Step();
    EXPECT_FALSE(Input::GetKey(Key::Escape)) << "the old script went with its engine";
}

// Records, in Start and Update, what the component saw of the space key.
class KeyWatcher : public Component {
public:
    std::vector<std::string> seen;
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }

private:
    void Note(const char* hook) {
        seen.push_back(std::string(hook) + (Input::GetKeyDown(Key::Space) ? " down" : " -"));
    }
};

TEST_F(InputModelTest, TheFramesInputIsThereBeforeAnyStartOrUpdate) {
    auto* watcher = GameObject::Create("watcher")->AddComponent<KeyWatcher>();
    script.TapKey(Key::Space);
    Step(3);
    // Four entries for three frames: Start and the first Update both run in frame 1 and both see
    // the press. The edge is gone in frames 2 and 3.
    std::vector<std::string> expected = {"start down", "update down", "update -", "update -"};
    EXPECT_EQ(watcher->seen, expected);
}

}  // namespace
}  // namespace ww
