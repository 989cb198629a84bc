// The journal file: every kind of event survives a write and a read, a
// person can write one by hand, and damaged input is reported precisely.
#include "platform/input/input_journal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace ww {
namespace {

// Stamps a frame on an event. The factory functions don't take one, so it is set on the copy and
// returned.
InputEvent At(int frame, InputEvent e) {
    e.frame = frame;
    return e;
}

// One of every kind, with the fields that make each one differ.
InputJournal EveryKind() {
    // The list is assigned directly and not through Add, so its frames must already be in rising
    // order or Parse would refuse the text. The values are picked to strain the format: fractions
    // such as 0.0171234 must come back as the same float, and the widget texts hold quotes, a
    // backslash and a line break that need escaping.
    InputJournal j;
    j.events = {
        At(1, InputEvent::ScreenSize(1920, 1080, 141.5f)),
        At(1, InputEvent::DeviceConnected(InputEvent::Device::Mouse, true)),
        At(1, InputEvent::DeviceConnected(InputEvent::Device::Controller, false)),
        At(2, InputEvent::MouseDown(0, {640.25f, 360}, true)),
        At(2, InputEvent::MouseMove({0.1f, 1e-3f})),
        At(3, InputEvent::MouseUp(2, {-5, 7})),
        At(4, InputEvent::TouchBegin(0, {100, 200})),
        At(4, InputEvent::TouchMove(12, {101, 201}, true)),
        At(5, InputEvent::TouchEnd(12, {102, 202})),
        At(5, InputEvent::TouchCancel(3, {1, 2}, true)),
        At(6, InputEvent::KeyPressed(Key::Space)),
        At(6, InputEvent::KeyReleased(Key::Alpha7)),
        At(6, InputEvent::KeyPressed(Key::LeftArrow)),
        At(7, InputEvent::WheelMoved({0, -1.5f})),
        At(8, InputEvent::ButtonPressed(ControllerButton::DpadLeft)),
        At(8, InputEvent::ButtonReleased(ControllerButton::Start)),
        At(9, InputEvent::AxisMoved(ControllerAxis::LeftStickY, -0.333333f)),
        At(10, InputEvent::Widget("Menu canvas/Levels/Play")),
        At(10, InputEvent::Widget("Options/Name \"field\"", "Ana \\ \"the Bold\"\nsecond line")),
        At(10, InputEvent::Widget("Options/Volume", "0.5")),
        At(11, InputEvent::FrameDuration(0.0171234f)),
    };
    return j;
}

TEST(InputJournal, EveryKindOfEventReadsBackAsWritten) {
    InputJournal written = EveryKind();
    std::string text = written.ToText();
    InputJournal read;
    std::string error;
    // "journal" is just the name put in front of error messages, no file is opened.
    ASSERT_TRUE(InputJournal::Parse(text, "journal", read, error)) << error << "\n" << text;
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(read.events.size(), written.events.size());
    for (std::size_t i = 0; i < read.events.size(); ++i)
        EXPECT_EQ(read.events[i], written.events[i])
            << "line " << i + 2 << ": " << InputJournal::LineOf(written.events[i]);
}

TEST(InputJournal, LinesAreWrittenToBeRead) {
    // Pins the exact text of each kind of line. A round trip alone would miss a change made to
    // both the writer and the reader, although it would leave existing journals unreadable. Note
    // that "ui" appears just when the flag is set, and that whole numbers are written without a
    // decimal point.
    struct Case {
        InputEvent event;
        const char* line;
    } cases[] = {
        {At(30, InputEvent::MouseDown(0, {640.5f, 360}, true)), "30 down mouse 0 640.5 360 ui"},
        {At(31, InputEvent::MouseMove({650, 362})), "31 move mouse 650 362"},
        {At(40, InputEvent::TouchBegin(3, {100, 200})), "40 down touch 3 100 200"},
        {At(42, InputEvent::TouchCancel(4, {10, 10})), "42 cancel touch 4 10 10"},
        {At(50, InputEvent::KeyPressed(Key::Space)), "50 key down space"},
        {At(51, InputEvent::KeyReleased(Key::A)), "51 key up a"},
        {At(52, InputEvent::WheelMoved({0, -1})), "52 wheel 0 -1"},
        {At(60, InputEvent::ButtonPressed(ControllerButton::Start)), "60 button down start"},
        {At(61, InputEvent::AxisMoved(ControllerAxis::LeftStickX, -0.5f)), "61 axis leftx -0.5"},
        {At(12, InputEvent::ScreenSize(1280, 720, 96)), "12 screen 1280 720 96"},
        {At(12, InputEvent::DeviceConnected(InputEvent::Device::Touch, true)),
         "12 device touch on"},
        {At(70, InputEvent::Widget("Menu/Play")), "70 widget \"Menu/Play\""},
        {At(71, InputEvent::Widget("Name", "say \"hi\"")), "71 widget \"Name\" \"say \\\"hi\\\"\""},
        {At(72, InputEvent::FrameDuration(0.02f)), "72 frametime 0.02"},
    };
    for (const Case& c : cases) EXPECT_EQ(InputJournal::LineOf(c.event), c.line);
    // A journal without events still gets its format line, and no run line is written when no run
    // was described.
    EXPECT_EQ(InputJournal().ToText(), "wallwatch-input 1\n");
}

TEST(InputJournal, HandWrittenJournalsMayHaveCommentsBlankLinesAndExtraSpaces) {
    // Covers what an editor may leave behind: a comment, an empty line, leading and repeated
    // spaces, a trailing tab and a Windows line ending. The "\r" after "ui" must count as space,
    // or the word would not be recognised.
    std::string text =
        "wallwatch-input 1\n"
        "# the player taps the middle of the screen\n"
        "\n"
        "  5   down mouse 0 640 360\t\n"
        "6 up mouse 0 640 360 ui\r\n";
    InputJournal j;
    std::string error;
    ASSERT_TRUE(InputJournal::Parse(text, "hand", j, error)) << error;
    // The comment and the empty line produce no events of their own.
    ASSERT_EQ(j.events.size(), 2u);
    // Without the word "ui" the flag reads as false, which is the default of MouseDown.
    EXPECT_EQ(j.events[0], At(5, InputEvent::MouseDown(0, {640, 360})));
    EXPECT_EQ(j.events[1], At(6, InputEvent::MouseUp(0, {640, 360}, true)));
}

TEST(InputJournal, DamagedInputNamesTheFileTheLineAndTheProblem) {
    // Messages are compared in full, so they are part of what is tested. The cases for key f13 and
    // button z spell out the complete lists of names, and adding a key or a button means extending
    // them here too.
    struct Case {
        const char* text;  // after the format line unless it starts with "!"
        const char* error;
    } cases[] = {
        {"!", "j:1: the file is empty, expected 'wallwatch-input 1'"},
        {"!wallwatch-input 2\n", "j:1: version '2' cannot be read (this build reads version 1)"},
        {"!hello\n", "j:1: not an input journal: the first line must be 'wallwatch-input 1'"},
        {"x down mouse 0 1 1", "j:2: frame 'x' is not a whole number >= 0"},
        {"-3 key down a", "j:2: frame '-3' is not a whole number >= 0"},
        {"5", "j:2: missing event"},
        {"5 jump", "j:2: unknown event 'jump'"},
        {"5 down", "j:2: missing pointer (mouse or touch)"},
        {"5 down pen 1 1", "j:2: pointer 'pen' is neither mouse nor touch"},
        {"5 down mouse 3 1 1", "j:2: mouse button 3 does not exist (0 left, 1 right, 2 middle)"},
        {"5 down mouse 0 1", "j:2: missing y"},
        {"5 down mouse 0 1 nan", "j:2: y 'nan' is not a number"},
        {"5 down mouse 0 1 2 over",
         "j:2: unexpected 'over' after the event (only 'ui' may follow)"},
        {"5 move mouse 1 2 ui ui", "j:2: unexpected 'ui' after the event"},
        {"5 cancel mouse 1 2", "j:2: only a touch can be canceled, not the mouse"},
        {"5 up touch -1 1 2", "j:2: finger id '-1' is not a whole number >= 0"},
        {"5 key down f13",
         "j:2: unknown key 'f13' (keys: a, b, c, d, e, f, g, h, i, j, k, l, m, "
         "n, o, p, q, r, s, t, u, v, w, x, y, z, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, "
         "left, right, up, down, escape, space, return, backspace, tab, f1, f2, f3, f4, f5, f6, "
         "f7, f8, f9, f10, f11, f12, "
         "leftshift, rightshift)"},
        {"5 key none", "j:2: 'none' is neither down nor up"},
        {"5 key down a b", "j:2: unexpected 'b' after the event"},
        {"5 wheel 1", "j:2: missing y"},
        {"5 button up z",
         "j:2: unknown controller button 'z' (buttons: a, b, x, y, start, back, "
         "leftshoulder, rightshoulder, dpadup, dpaddown, dpadleft, dpadright)"},
        {"5 axis leftx 1.5", "j:2: axis value 1.5 is outside -1..1"},
        {"5 axis rightx 0", "j:2: unknown axis 'rightx' (axes: leftx, lefty)"},
        {"5 screen 0 720 96", "j:2: width '0' is not a whole number >= 1"},
        {"5 screen 1280 720 -1", "j:2: dpi -1 is not above 0"},
        {"5 screen 1280.5 720 96", "j:2: width '1280.5' is not a whole number >= 1"},
        {"5 device mouse maybe", "j:2: 'maybe' is neither on nor off"},
        {"5 device pen on", "j:2: unknown device 'pen' (mouse, touch, controller)"},
        {"5 widget Play", "j:2: widget path 'Play' must be in quotes"},
        {"5 widget \"\"", "j:2: the widget path is empty"},
        {"5 widget \"Play", "j:2: a string is not closed (missing \")"},
        {"5 widget \"Pl\\ay\"", "j:2: unknown escape \\a in a string"},
        {"5 widget \"Play\" \"1\" \"2\"", "j:2: unexpected '2' after the event"},
        {"5 frametime 0", "j:2: frame time 0 is not above 0 and at most 1 second"},
        {"5 frametime 2.5", "j:2: frame time 2.5 is not above 0 and at most 1 second"},
        {"run seed 1 seed 2",
         "j:2: run: 'seed' is unknown or given twice (expected seed and level)"},
        {"run level -2", "j:2: run: level '-2' is not -1 (the menu) or a level number"},
        {"5 key down a\nrun seed 3", "j:3: the run line must come before the events"},
        {"5 key down a\n\n# fine\n4 key up a",
         "j:5: frame 4 comes after frame 5: frames never go backwards"},
    };
    for (const Case& c : cases) {
        // The "!" is cut off and the rest is the entire file, so a lone "!" stands for an empty
        // one. Other cases get a valid first line and a closing line break.
        std::string text = c.text[0] == '!' ? std::string(c.text + 1)
                                            : "wallwatch-input 1\n" + std::string(c.text) + "\n";
        // Several cases differ by a single word, so a failure prints the input that caused it.
        SCOPED_TRACE(text);
        InputJournal j;
        j.events.push_back(InputEvent::KeyPressed(Key::A));  // a failed read leaves nothing
        std::string error;
        // Each case must fail on its own single problem, since just one message is reported.
        EXPECT_FALSE(InputJournal::Parse(text, "j", j, error));
        EXPECT_EQ(error, c.error);
        // Checked even where a valid event came before the damaged line: a caller never receives
        // the first half of a broken journal.
        EXPECT_TRUE(j.events.empty());
    }
}

TEST(InputJournal, AddedEventsNeverGoBackInTime) {
    InputJournal j;
    j.Add(At(5, InputEvent::KeyPressed(Key::A)));
    // Its frame lies before the last one added, so Add raises it from 3 to 5 and keeps the event.
    // Left at 3, the saved journal would be refused on reading, because Parse rejects frames that
    // go backwards.
    j.Add(At(3, InputEvent::KeyReleased(Key::A)));
    ASSERT_EQ(j.events.size(), 2u);
    EXPECT_EQ(j.events[1].frame, 5);
}

// Gives each test an empty directory on disk and removes it again, with whatever the test wrote
// there.
class JournalFileTest : public ::testing::Test {
protected:
    // The process id keeps test programs running at the same time out of each other's directory,
    // which matters because TearDown deletes it whole.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("wallwatch-journal-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(JournalFileTest, ASavedJournalLoadsBackTheSame) {
    std::string path = (dir / "run.wwinput").string();
    std::string error;
    ASSERT_TRUE(EveryKind().Save(path, error)) << error;
    InputJournal read;
    // Goes through the real file, so this also covers opening, writing and closing, which the text
    // round trip above leaves out.
    ASSERT_TRUE(InputJournal::Load(path, read, error)) << error;
    // EveryKind builds a new journal on each call with the same contents, so a second call can
    // serve as the expected value.
    EXPECT_EQ(read.events, EveryKind().events);
}

TEST_F(JournalFileTest, FileErrorsNameTheFile) {
    std::string missing = (dir / "missing.wwinput").string();
    InputJournal j;
    std::string error;
    EXPECT_FALSE(InputJournal::Load(missing, j, error));
    // A file that can't be opened has no line to blame, so the message goes straight from the path
    // to the reason.
    EXPECT_EQ(error, missing + ": cannot be opened");

    std::string damaged = (dir / "damaged.wwinput").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it. A named stream could still be holding the text back.
    std::ofstream(damaged) << "wallwatch-input 1\n1 key down a\n2 kye up a\n";
    EXPECT_FALSE(InputJournal::Load(damaged, j, error));
    EXPECT_EQ(error, damaged + ":3: unknown event 'kye'");

    // The directory in the middle is never created. Save is expected to report that and not to
    // create it.
    std::string unwritable = (dir / "no-such-dir" / "x.wwinput").string();
    EXPECT_FALSE(EveryKind().Save(unwritable, error));
    EXPECT_EQ(error, unwritable + ": cannot be written");
}

}  // namespace
}  // namespace ww
