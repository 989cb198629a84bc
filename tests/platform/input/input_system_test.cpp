// The input system: sources, recording every applied event with its frame,
// and replays that give the game the same input in a fresh engine.
#include "platform/input/input_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace ww {
namespace {

using ww::test::EngineTest;

// Writes down, every Update, what game code could read of the input.
class InputTrace : public Component {
public:
    std::vector<std::string> frames;
    // Turns the frame into one line of text. Comparing these lines between two runs then checks
    // edges, positions, touches, axis and screen at once.
    void Update() override {
        std::ostringstream out;
        out << Time::frameCount << ':';
        if (Input::GetKeyDown(Key::Space)) out << " space-down";
        if (Input::GetKey(Key::D)) out << " d";
        if (Input::GetMouseButtonDown(0)) out << " press";
        if (Input::GetMouseButtonUp(0)) out << " release";
        out << " mouse " << Input::mousePosition.x << ',' << Input::mousePosition.y;
        if (Input::IsPointerOverUI()) out << " ui";
        if (Input::mouseScrollDelta.y != 0) out << " wheel " << Input::mouseScrollDelta.y;
        for (int i = 0; i < Input::touchCount; ++i) {
            Touch t = Input::GetTouch(i);
            out << " touch" << t.fingerId << '/' << int(t.phase) << '@' << t.position.x << ','
                << t.position.y;
        }
        out << " h " << Input::GetAxisRaw("Horizontal") << " screen " << Screen::width << 'x'
            << Screen::height;
        frames.push_back(out.str());
    }
};

// A call takes one frame, a tap two. The screen is set in 1, the tap fills 2 and 3, the move is in
// 4, the wheel in 5, the space key in 6 and 7, D is held from 8 and let go in 12, the touch takes
// 13 to 15 and the stick moves in 16.
void ScriptABusyMinute(ScriptedInput& s) {
    s.SetScreen(1024, 768, 120);
    s.Tap({100, 50}).MoveTo({120, 60}, ScriptedInput::OverUI).Wheel({0, 2});
    s.TapKey(Key::Space).HoldKey(Key::D).Wait(3).ReleaseKey(Key::D);
    s.TouchBegin(5, {300, 300}).TouchMove(5, {310, 290}).TouchEnd(5, {310, 290});
    s.SetAxis(ControllerAxis::LeftStickX, -0.75f);
}

// Adds a scratch directory for recordings, named after the process so that test processes running
// at the same time do not share files. It is removed last, after the base class has shut down.
class InputSystemTest : public EngineTest {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("wallwatch-input-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    // The component belongs to the current engine's objects, so a test that starts a second engine
    // makes a second trace.
    InputTrace* MakeTrace() { return GameObject::Create("trace")->AddComponent<InputTrace>(); }
};

TEST_F(InputSystemTest, EveryAppliedEventIsRecordedWithTheFrameItWasAppliedIn) {
    InputSystem& input = InputSystem::Get();
    input.StartRecording();
    input.Script().Press({10, 10}).Wait(2).HoldKey(Key::Escape);  // frames 1 and 4
    QueuedInput late;
    input.AddSource(&late);
    Step(5);
    InputEvent stale = InputEvent::WheelMoved({0, 1});
    stale.frame = 2;  // its frame has passed: it comes at the next one
    late.Queue(stale);
    // Runs frames 6 and 7. The event marked 2 is applied in 6 and recorded as 6, so a replay gives
    // it when the game really saw it.
    Step(2);
    EXPECT_EQ(input.journal().ToText(),
              "wallwatch-input 1\n"
              "1 down mouse 0 10 10\n"
              "4 key down escape\n"
              "6 wheel 0 1\n");
}

TEST_F(InputSystemTest, AReplayInAFreshEngineGivesTheGameTheSameInput) {
    const std::string path = (dir / "minute.wwinput").string();
    InputTrace* trace = MakeTrace();
    InputSystem::Get().StartRecording(path);
    ScriptABusyMinute(InputSystem::Get().Script());
    Step(20);
    {
        LogCapture quiet;  // the "saved" line
        ASSERT_TRUE(InputSystem::Get().StopRecording());
    }
    // Copied now, because the trace goes away with its engine.
    std::vector<std::string> live = trace->frames;
    // The trace saw the script: a press, the touch, the wheel over the UI.
    ASSERT_EQ(live.size(), 20u);
    EXPECT_EQ(live[1], "2: press mouse 100,50 h 0 screen 1024x768");
    EXPECT_EQ(live[3], "4: mouse 120,60 ui h 0 screen 1024x768");
    EXPECT_EQ(live[4], "5: mouse 120,60 ui wheel 2 h 0 screen 1024x768");

    engine.reset();
    engine = std::make_unique<Engine>();
    trace = MakeTrace();
    ASSERT_TRUE(InputSystem::Get().ReplayFile(path));
    EXPECT_TRUE(InputSystem::Get().replaying());
    // Live input during a replay is dropped; after it, it is heard again.
    ScriptedInput& live2 = InputSystem::Get().Script();
    // Frame 2 lies inside the replay, so Escape is dropped for good; frame 25 lies after it.
    live2.At(2).HoldKey(Key::Escape).At(25).HoldKey(Key::Q);
    Step(20);
    // Equal line by line, frame numbers included: the new engine counts from 1 again.
    EXPECT_EQ(trace->frames, live);
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    Step(6);
    EXPECT_FALSE(InputSystem::Get().replaying());
    EXPECT_TRUE(Input::GetKey(Key::Q));
}

TEST_F(InputSystemTest, ARecordingStillGoingIsSavedWhenTheEngineGoes) {
    const std::string path = (dir / "end.wwinput").string();
    InputSystem::Get().StartRecording(path);
    InputSystem::Get().Script().TapKey(Key::Return);
    Step(3);
    {
        LogCapture quiet;
        // Destroying the engine is what writes the file; the key went down in frame 1 and up in 2.
        engine.reset();
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "wallwatch-input 1\n1 key down return\n2 key up return\n");
    engine = std::make_unique<Engine>();
}

TEST_F(InputSystemTest, AJournalThatCannotBeReadIsNotReplayed) {
    const std::string path = (dir / "bad.wwinput").string();
    // The temporary stream is closed at the end of the statement, so the text is written out
    // before ReplayFile reads it. The unknown key is in the second line, hence the 2 in the
    // expected message.
    std::ofstream(path) << "wallwatch-input 1\n1 key down nokey\n";
    LogCapture log;
    EXPECT_FALSE(InputSystem::Get().ReplayFile(path));
    EXPECT_FALSE(InputSystem::Get().replaying());
    EXPECT_TRUE(log.Contains(LogLevel::Error, path + ":2: unknown key 'nokey'"));
}

TEST_F(InputSystemTest, ARecordingThatCannotBeWrittenIsReported) {
    // The directory none is not created, so the file cannot be opened. The test looks for the
    // error at the stop, when the recording is saved.
    InputSystem::Get().StartRecording((dir / "none" / "x.wwinput").string());
    LogCapture log;
    EXPECT_FALSE(InputSystem::Get().StopRecording());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be written"));
}

TEST_F(InputSystemTest, ASourceLeavesTheSystemWhenItIsDestroyed) {
    {
        QueuedInput gone;
        InputSystem::Get().AddSource(&gone);
        InputEvent e = InputEvent::KeyPressed(Key::Z);
        // Due in the first step, so a source still attached would be asked for it.
        e.frame = 1;
        gone.Queue(e);
    }
    Step(2);  // would read freed memory were it still attached
    EXPECT_FALSE(Input::GetKey(Key::Z));
}

TEST_F(InputSystemTest, SubmittedEventsApplyAtOnceAndAreRecorded) {
    InputSystem& input = InputSystem::Get();
    input.StartRecording();
    // The callback runs once the frame's input is applied. Submitting from there in frame 2 goes
    // around the sources, yet the key still shows its down edge in that same frame and the journal
    // notes frame 2.
    EventToken token = input.inputApplied.Subscribe([&] {
        if (engine->frameIndex() == 2) input.Submit(InputEvent::KeyPressed(Key::M));
    });
    Step(2);
    EXPECT_TRUE(Input::GetKeyDown(Key::M));
    EXPECT_EQ(input.journal().ToText(), "wallwatch-input 1\n2 key down m\n");
    // The callback holds references to this scope, so it must not outlive it.
    input.inputApplied.Unsubscribe(token);
}

}  // namespace
}  // namespace ww
