/*
 * Builds input events and converts lists of them to line-based text and back, so that recorded
 * input can be saved and read again. Writing runs from ToText() through LineOf(), one line per
 * event; reading runs from Parse() through Tokenize() and LineReader to ReadEvent(), and stops at
 * the first problem with its source and line number. Both directions share the name tables but
 * spell out the grammar separately, so a change to LineOf() needs its counterpart in ReadEvent().
 * Add() and Parse() both keep frame numbers from going down along the list.
 */
#include "platform/input/input_journal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace ww {

// ---------------------------------------------------------------- builders

namespace {

// Serves mouse and touch alike: the id tells them apart, and the button stays 0 where the caller
// has none to give.
InputEvent Pointer(InputEvent::Kind kind, int id, Vec2 position, bool overUI, int button = 0) {
    InputEvent e;
    e.kind = kind;
    e.pointerId = id;
    e.position = position;
    e.overUI = overUI;
    e.button = button;
    return e;
}

}  // namespace

// The mouse id, -1, lies outside the finger ids a journal may hold, which start at 0.
InputEvent InputEvent::MouseDown(int button, Vec2 position, bool overUI) {
    return Pointer(Kind::PointerDown, Input::kMousePointer, position, overUI, button);
}
InputEvent InputEvent::MouseUp(int button, Vec2 position, bool overUI) {
    return Pointer(Kind::PointerUp, Input::kMousePointer, position, overUI, button);
}
InputEvent InputEvent::MouseMove(Vec2 position, bool overUI) {
    return Pointer(Kind::PointerMove, Input::kMousePointer, position, overUI);
}
InputEvent InputEvent::TouchBegin(int fingerId, Vec2 position, bool overUI) {
    return Pointer(Kind::PointerDown, fingerId, position, overUI);
}
InputEvent InputEvent::TouchMove(int fingerId, Vec2 position, bool overUI) {
    return Pointer(Kind::PointerMove, fingerId, position, overUI);
}
InputEvent InputEvent::TouchEnd(int fingerId, Vec2 position, bool overUI) {
    return Pointer(Kind::PointerUp, fingerId, position, overUI);
}
InputEvent InputEvent::TouchCancel(int fingerId, Vec2 position, bool overUI) {
    return Pointer(Kind::PointerCancel, fingerId, position, overUI);
}
InputEvent InputEvent::KeyPressed(Key key) {
    InputEvent e;
    e.kind = Kind::KeyDown;
    e.key = key;
    return e;
}
InputEvent InputEvent::KeyReleased(Key key) {
    InputEvent e = KeyPressed(key);
    e.kind = Kind::KeyUp;
    return e;
}
// Notches travel in position, which holds pixels for pointer events.
InputEvent InputEvent::WheelMoved(Vec2 notches) {
    InputEvent e;
    e.kind = Kind::Wheel;
    e.position = notches;
    return e;
}
InputEvent InputEvent::ButtonPressed(ControllerButton button) {
    InputEvent e;
    e.kind = Kind::ControllerButtonDown;
    e.controllerButton = button;
    return e;
}
InputEvent InputEvent::ButtonReleased(ControllerButton button) {
    InputEvent e = ButtonPressed(button);
    e.kind = Kind::ControllerButtonUp;
    return e;
}
// The value is stored as given; Input::Apply() clamps it to -1..1.
InputEvent InputEvent::AxisMoved(ControllerAxis axis, float value) {
    InputEvent e;
    e.kind = Kind::ControllerAxisMoved;
    e.axis = axis;
    e.value = value;
    return e;
}
// The size is kept as floats, which hold whole numbers exactly up to 16777216, so LineOf() gets
// the same integers back.
InputEvent InputEvent::ScreenSize(int width, int height, float dpi) {
    InputEvent e;
    e.kind = Kind::ScreenChanged;
    e.position = {float(width), float(height)};
    e.value = dpi;
    return e;
}
// The state travels as 1 or 0 in value, and readers test it against 0.
InputEvent InputEvent::DeviceConnected(Device device, bool connected) {
    InputEvent e;
    e.kind = Kind::DeviceChanged;
    e.device = device;
    e.value = connected ? 1.f : 0.f;
    return e;
}
// Input::Apply() has no case for this kind; FrameTimes() is what collects these events.
InputEvent InputEvent::FrameDuration(float seconds) {
    InputEvent e;
    e.kind = Kind::FrameTime;
    e.value = seconds;
    return e;
}
InputEvent InputEvent::CloseAsked() {
    InputEvent e;
    e.kind = Kind::CloseRequested;
    return e;
}
InputEvent InputEvent::Widget(std::string path, std::string argument) {
    InputEvent e;
    e.kind = Kind::WidgetActivated;
    e.path = std::move(path);
    e.argument = std::move(argument);
    return e;
}

// ---------------------------------------------------------------- names

namespace {

// Entry i names Key(i), so the order must follow the enum: "none" is 0, "a" is 1 and "0" is 27.
// The names are part of the file format, so a renamed key makes journals that use the old name
// unreadable.
constexpr std::array<std::string_view, std::size_t(Key::Count)> kKeyNames = {
    "none", "a",    "b",     "c",   "d",         "e",         "f",     "g",      "h",
    "i",    "j",    "k",     "l",   "m",         "n",         "o",     "p",      "q",
    "r",    "s",    "t",     "u",   "v",         "w",         "x",     "y",      "z",
    "0",    "1",    "2",     "3",   "4",         "5",         "6",     "7",      "8",
    "9",    "left", "right", "up",  "down",      "escape",    "space", "return", "backspace",
    "tab",  "f1",   "f2",    "f3",  "f4",        "f5",        "f6",    "f7",     "f8",
    "f9",   "f10",  "f11",   "f12", "leftshift", "rightshift"};

// Names are written without quotes, so they must not contain blanks: the reader would split them
// into two words.
constexpr std::array<std::string_view, std::size_t(ControllerButton::Count)> kButtonNames = {
    "a",      "b",        "x",        "y",        "start", "back", "leftshoulder", "rightshoulder",
    "dpadup", "dpaddown", "dpadleft", "dpadright"};

constexpr std::array<std::string_view, std::size_t(ControllerAxis::Count)> kAxisNames = {"leftx",
                                                                                         "lefty"};

// With a name too few, the last entry would be an empty view, which this catches; a name too many
// does not compile anyway. Two swapped names go unnoticed.
static_assert(!kKeyNames.back().empty() && !kButtonNames.back().empty() &&
                  !kAxisNames.back().empty(),
              "every key, button and axis has a name in the journal");

// LineOf() indexes this by InputEvent::Device and the reader casts the found index back, so the
// order must match that enum.
constexpr std::array<std::string_view, 3> kDeviceNames = {"mouse", "touch", "controller"};

// The match is exact, case included, and the index found becomes the enum value. Entries before
// `first` cannot be found.
template <typename E, std::size_t N>
std::optional<E> FromName(const std::array<std::string_view, N>& names, std::string_view name,
                          std::size_t first = 0) {
    for (std::size_t i = first; i < N; ++i)
        if (names[i] == name) return E(i);
    return std::nullopt;
}

// Lists the accepted names for an error message. It needs the same `first` as the FromName() call
// it explains, or it would offer a name that was just refused.
template <std::size_t N>
std::string Choices(const std::array<std::string_view, N>& names, std::size_t first = 0) {
    std::string out;
    for (std::size_t i = first; i < N; ++i)
        out += (out.empty() ? "" : ", ") + std::string(names[i]);
    return out;
}

}  // namespace

// A value past the table gives "none" instead of reading beyond the array. The view points at
// static text, so it may be kept.
std::string_view KeyName(Key key) {
    return key < Key::Count ? kKeyNames[std::size_t(key)] : "none";
}
std::string_view ControllerButtonName(ControllerButton button) {
    return button < ControllerButton::Count ? kButtonNames[std::size_t(button)] : "?";
}
std::string_view ControllerAxisName(ControllerAxis axis) {
    return axis < ControllerAxis::Count ? kAxisNames[std::size_t(axis)] : "?";
}

// ---------------------------------------------------------------- writing

void InputJournal::Add(InputEvent event) {
    // A late event is moved up: after one in frame 12, an event stamped 10 is stored as 12.
    // Parse() refuses frames that go backwards, so the order has to hold before the list is saved.
    if (!events.empty() && event.frame < events.back().frame) event.frame = events.back().frame;
    events.push_back(std::move(event));
}

// If a frame has several durations the last one wins; a frame without one is absent from the map.
std::unordered_map<int, float> InputJournal::FrameTimes() const {
    std::unordered_map<int, float> times;
    for (const InputEvent& e : events)
        if (e.kind == InputEvent::Kind::FrameTime) times[e.frame] = e.value;
    return times;
}

// Without a precision, to_chars writes the shortest text that reads back as the same float,
// whatever the locale: 0.1f becomes 0.1. It adds no terminating zero, so the string is cut at
// `end`.
std::string JournalNumber(float v) {
    std::array<char, 32> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

namespace {

std::string Number(float v) {
    return JournalNumber(v);
}

// The counterpart of the quoted branch in Tokenize(). Newlines must be escaped because Parse()
// cuts the text into lines before it looks at quotes. The text a"b is written as "a\"b".
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + '"';
}

}  // namespace

std::string InputJournal::LineOf(const InputEvent& e) {
    using Kind = InputEvent::Kind;
    std::string line = std::to_string(e.frame) + ' ';
    if (e.isPointer()) {
        // Indexed by the event's kind, so the pointer kinds must stay the first four of the enum,
        // in this order.
        static constexpr std::array<const char*, 4> verbs = {"down", "move", "up", "cancel"};
        line += verbs[std::size_t(e.kind)];
        if (e.isMouse()) {
            line += " mouse";
            // A move belongs to no button, and ReadPointer() expects none: "12 move mouse 100 50"
            // beside "12 down mouse 0 100 50".
            if (e.kind != Kind::PointerMove) line += ' ' + std::to_string(e.button);
        } else {
            line += " touch " + std::to_string(e.pointerId);
        }
        line += ' ' + Number(e.position.x) + ' ' + Number(e.position.y);
        // The mark is written only when true; OverUI() reads its absence as false.
        if (e.overUI) line += " ui";
        return line;
    }
    switch (e.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp:
            return line + "key " + (e.kind == Kind::KeyDown ? "down " : "up ") +
                   std::string(KeyName(e.key));
        case Kind::Wheel:
            return line + "wheel " + Number(e.position.x) + ' ' + Number(e.position.y);
        case Kind::ControllerButtonDown:
        case Kind::ControllerButtonUp:
            return line + "button " + (e.kind == Kind::ControllerButtonDown ? "down " : "up ") +
                   std::string(ControllerButtonName(e.controllerButton));
        case Kind::ControllerAxisMoved:
            return line + "axis " + std::string(ControllerAxisName(e.axis)) + ' ' + Number(e.value);
        case Kind::ScreenChanged:
            // Written as integers, because the reader takes the width and height as whole numbers.
            return line + "screen " + std::to_string(int(e.position.x)) + ' ' +
                   std::to_string(int(e.position.y)) + ' ' + Number(e.value);
        case Kind::DeviceChanged:
            return line + "device " + std::string(kDeviceNames[std::size_t(e.device)]) +
                   (e.value != 0 ? " on" : " off");
        case Kind::WidgetActivated:
            // Path and argument are free text that may hold blanks, so they are quoted, and the
            // reader insists on the quotes.
            line += "widget " + Quoted(e.path);
            if (!e.argument.empty()) line += ' ' + Quoted(e.argument);
            return line;
        case Kind::FrameTime:
            return line + "frametime " + Number(e.value);
        case Kind::CloseRequested:
            return line + "close";
        default:
            return line + "?";
    }
}

std::string InputJournal::ToText() const {
    std::string text = std::string(kFormatName) + ' ' + std::to_string(kFormatVersion) + '\n';
    // Tests whether the values are set, not what they are, so a seed of 0 is still written. The
    // line goes before the events, where Parse() requires it.
    if (seed || startLevel) {
        text += "run";
        if (seed) text += " seed " + std::to_string(*seed);
        if (startLevel) text += " level " + std::to_string(*startLevel);
        text += '\n';
    }
    for (const InputEvent& e : events) text += LineOf(e) + '\n';
    return text;
}

bool InputJournal::Save(const std::string& path, std::string& error) const {
    // Binary mode keeps the line ends as they are on every platform. Opening already empties an
    // existing file, so its old content is gone even if the writing then fails.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    out << ToText();
    // Output is buffered, so a full disk may show only once it is flushed. Left to the destructor,
    // that failure would go unreported.
    out.flush();
    if (!out) {
        error = path + ": writing failed";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- reading

namespace {

// Whether a token was quoted matters later: a quoted "ui" is not the ui mark, and a quoted "#"
// does not start a comment.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words and quoted strings; false with `problem` set on a
// broken string.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& problem) {
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // Treating a carriage return as a blank lets event lines with Windows line ends be read
        // like others.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        Token token;
        if (c == '"') {
            token.quoted = true;
            ++i;
            // Tells a string that met its closing quote from one where the line ran out.
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\') {
                    // A backslash as the last character leaves `closed` false, so it is reported
                    // as an unclosed string.
                    if (i >= line.size()) break;
                    char escaped = line[i++];
                    if (escaped == 'n') {
                        token.text += '\n';
                    } else if (escaped == '"' || escaped == '\\') {
                        token.text += escaped;
                    } else {
                        problem = std::string("unknown escape \\") + escaped + " in a string";
                        return false;
                    }
                    continue;
                }
                token.text += d;
            }
            if (!closed) {
                problem = "a string is not closed (missing \")";
                return false;
            }
        } else {
            // A word ends at a quote as well as at a blank, so ab"cd" gives the word ab and the
            // string cd. The first character is neither, so at least one is taken and the outer
            // loop moves on.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '"')
                token.text += line[i++];
        }
        // An empty pair of quotes still yields a token, which lets ReadEvent() report an empty
        // widget path as such.
        tokens.push_back(std::move(token));
    }
    return true;
}

// Reads the fields of one event line, reporting the first problem.
class LineReader {
public:
    explicit LineReader(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    // Set by Fail(). Callers return as soon as a read gives false, so the first message is the one
    // that remains.
    std::string problem;

    bool more() const { return next_ < tokens_.size(); }

    bool Word(const char* what, std::string& out) {
        if (!Have(what)) return false;
        // The token is consumed before it is checked, so a failed read cannot be retried as
        // another type.
        const Token& t = tokens_[next_++];
        if (t.quoted) return Fail(std::string(what) + " is a quoted string, expected a word");
        out = t.text;
        return true;
    }
    bool String(const char* what, std::string& out) {
        if (!Have(what)) return false;
        const Token& t = tokens_[next_++];
        if (!t.quoted) return Fail(std::string(what) + " '" + t.text + "' must be in quotes");
        out = t.text;
        return true;
    }
    bool Integer(const char* what, int& out, int min) {
        std::string word;
        if (!Word(what, word)) return false;
        // The whole word must be used up, which refuses 12px and 1.5; a number too large for an
        // int is reported through ec. `out` may already be changed when this fails, for example by
        // a value below `min`.
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
        if (ec != std::errc() || end != word.data() + word.size() || out < min)
            return Fail(std::string(what) + " '" + word + "' is not a whole number" +
                        (min == 0   ? " >= 0"
                         : min == 1 ? " >= 1"
                                    : ""));
        return true;
    }
    bool Real(const char* what, float& out) {
        std::string word;
        if (!Word(what, word)) return false;
        auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
        // from_chars accepts words such as inf and nan, so finiteness is tested separately. Later
        // range checks can then count on a real number.
        if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(out))
            return Fail(std::string(what) + " '" + word + "' is not a number");
        return true;
    }
    // The && reads x before y, as they stand in the line, and stops at the first bad one.
    bool Position(Vec2& out) { return Real("x", out.x) && Real("y", out.y); }
    // The optional `ui` mark closing a pointer event.
    bool OverUI(bool& out) {
        out = false;
        if (!more()) return true;
        std::string word;
        if (!Word("the last field", word)) return false;
        if (word != "ui")
            return Fail("unexpected '" + word + "' after the event (only 'ui' may follow)");
        out = true;
        return true;
    }
    // Closes an event form, so that surplus fields are an error instead of being silently dropped.
    bool End() {
        if (!more()) return true;
        return Fail("unexpected '" + tokens_[next_].text + "' after the event");
    }
    // Returns false so that callers can report and leave in one statement.
    bool Fail(std::string why) {
        problem = std::move(why);
        return false;
    }

private:
    // Guards the access to tokens_[next_] in Word() and String(); `what` names the absent field in
    // the message.
    bool Have(const char* what) {
        if (more()) return true;
        return Fail(std::string("missing ") + what);
    }
    std::vector<Token> tokens_;
    std::size_t next_ = 0;
};

// Reads what follows the verb, as in "5 down touch 3 100 200 ui": finger 3 at (100, 200), over the
// interface. A mouse has its button in place of the finger id, except on a move.
bool ReadPointer(LineReader& r, InputEvent::Kind kind, InputEvent& e) {
    e.kind = kind;
    std::string device;
    if (!r.Word("pointer (mouse or touch)", device)) return false;
    if (device == "mouse") {
        if (kind == InputEvent::Kind::PointerCancel)
            return r.Fail("only a touch can be canceled, not the mouse");
        e.pointerId = Input::kMousePointer;
        if (kind != InputEvent::Kind::PointerMove) {
            // Integer() checks only the lower bound; the upper one follows, since Input tracks
            // three buttons.
            if (!r.Integer("mouse button", e.button, 0)) return false;
            if (e.button > 2)
                return r.Fail("mouse button " + std::to_string(e.button) +
                              " does not exist (0 left, 1 right, 2 middle)");
        }
    } else if (device == "touch") {
        if (!r.Integer("finger id", e.pointerId, 0)) return false;
    } else {
        return r.Fail("pointer '" + device + "' is neither mouse nor touch");
    }
    return r.Position(e.position) && r.OverUI(e.overUI) && r.End();
}

// Shared by keys and controller buttons, whose lines both put the direction before the name.
bool ReadUpDown(LineReader& r, bool& down) {
    std::string which;
    if (!r.Word("down or up", which)) return false;
    if (which != "down" && which != "up") return r.Fail("'" + which + "' is neither down nor up");
    down = which == "down";
    return true;
}

// Fills only the fields its verb uses and leaves the rest of `e` at their defaults. Each form ends
// by checking for leftover fields, and a new one must do so too.
bool ReadEvent(LineReader& r, InputEvent& e) {
    using Kind = InputEvent::Kind;
    if (!r.Integer("frame", e.frame, 0)) return false;
    std::string verb;
    if (!r.Word("event", verb)) return false;
    if (verb == "down") return ReadPointer(r, Kind::PointerDown, e);
    if (verb == "move") return ReadPointer(r, Kind::PointerMove, e);
    if (verb == "up") return ReadPointer(r, Kind::PointerUp, e);
    if (verb == "cancel") return ReadPointer(r, Kind::PointerCancel, e);
    if (verb == "key") {
        bool down = false;
        std::string name;
        if (!ReadUpDown(r, down) || !r.Word("key", name)) return false;
        // The search starts at 1 to pass over "none", so "key down none" is refused as an unknown
        // key.
        auto key = FromName<Key>(kKeyNames, name, 1);
        if (!key) return r.Fail("unknown key '" + name + "' (keys: " + Choices(kKeyNames, 1) + ")");
        e.kind = down ? Kind::KeyDown : Kind::KeyUp;
        e.key = *key;
        return r.End();
    }
    if (verb == "wheel") {
        e.kind = Kind::Wheel;
        return r.Position(e.position) && r.End();
    }
    if (verb == "button") {
        bool down = false;
        std::string name;
        if (!ReadUpDown(r, down) || !r.Word("controller button", name)) return false;
        auto button = FromName<ControllerButton>(kButtonNames, name);
        if (!button)
            return r.Fail("unknown controller button '" + name +
                          "' (buttons: " + Choices(kButtonNames) + ")");
        e.kind = down ? Kind::ControllerButtonDown : Kind::ControllerButtonUp;
        e.controllerButton = *button;
        return r.End();
    }
    if (verb == "axis") {
        std::string name;
        if (!r.Word("axis", name)) return false;
        auto axis = FromName<ControllerAxis>(kAxisNames, name);
        if (!axis) return r.Fail("unknown axis '" + name + "' (axes: " + Choices(kAxisNames) + ")");
        e.kind = Kind::ControllerAxisMoved;
        e.axis = *axis;
        if (!r.Real("axis value", e.value)) return false;
        // The bounds themselves are allowed. A NaN would pass both comparisons, but Real() has
        // already refused it.
        if (e.value < -1 || e.value > 1)
            return r.Fail("axis value " + Number(e.value) + " is outside -1..1");
        return r.End();
    }
    if (verb == "screen") {
        int width = 0, height = 0;
        if (!r.Integer("width", width, 1) || !r.Integer("height", height, 1) ||
            !r.Real("dpi", e.value))
            return false;
        if (e.value <= 0) return r.Fail("dpi " + Number(e.value) + " is not above 0");
        e.kind = Kind::ScreenChanged;
        e.position = {float(width), float(height)};
        return r.End();
    }
    if (verb == "device") {
        std::string name, state;
        if (!r.Word("device", name)) return false;
        auto device = FromName<InputEvent::Device>(kDeviceNames, name);
        if (!device) return r.Fail("unknown device '" + name + "' (" + Choices(kDeviceNames) + ")");
        if (!r.Word("on or off", state)) return false;
        if (state != "on" && state != "off") return r.Fail("'" + state + "' is neither on nor off");
        e.kind = Kind::DeviceChanged;
        e.device = *device;
        e.value = state == "on" ? 1.f : 0.f;
        return r.End();
    }
    if (verb == "frametime") {
        e.kind = Kind::FrameTime;
        if (!r.Real("frame time", e.value)) return false;
        // A duration of 0.016 or exactly 1 is accepted; 0 and 1.5 are not.
        if (!(e.value > 0) || e.value > 1)
            return r.Fail("frame time " + Number(e.value) + " is not above 0 and at most 1 second");
        return r.End();
    }
    if (verb == "close") {
        e.kind = Kind::CloseRequested;
        return r.End();
    }
    if (verb == "widget") {
        e.kind = Kind::WidgetActivated;
        if (!r.String("widget path", e.path)) return false;
        if (e.path.empty()) return r.Fail("the widget path is empty");
        // Asking more() first makes the argument optional; String() alone would report it as
        // missing.
        if (r.more() && !r.String("widget argument", e.argument)) return false;
        return r.End();
    }
    return r.Fail("unknown event '" + verb + "'");
}

}  // namespace

namespace {

// "run seed S level L", either part optional, each at most once.
bool ReadRunLine(const std::vector<Token>& tokens, InputJournal& out, std::string& problem) {
    // Token 0 is the word run, and names and values follow in pairs: "run seed 7 level 2" is read
    // at i = 1 and i = 3.
    for (std::size_t i = 1; i < tokens.size(); i += 2) {
        const std::string& name = tokens[i].text;
        // In "run seed" the value would be token 2 of a list of 2, so this test has to come before
        // the access below.
        if (i + 1 >= tokens.size()) {
            problem = "run: '" + name + "' needs a value";
            return false;
        }
        const std::string& value = tokens[i + 1].text;
        // A part that is already set falls through to the last branch. As `out` lives across
        // lines, this also catches a repeat on a second run line.
        if (name == "seed" && !out.seed) {
            std::uint32_t seed = 0;
            // For an unsigned type from_chars takes no minus sign, so -1 fails instead of wrapping
            // round, and 4294967296 is reported as out of range.
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (ec != std::errc() || end != value.data() + value.size()) {
                problem = "run: seed '" + value + "' is not a whole number from 0 to 4294967295";
                return false;
            }
            out.seed = seed;
        } else if (name == "level" && !out.startLevel) {
            int level = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), level);
            // Any level from -1 up is accepted; no upper limit is checked here.
            if (ec != std::errc() || end != value.data() + value.size() || level < -1) {
                problem = "run: level '" + value + "' is not -1 (the menu) or a level number";
                return false;
            }
            out.startLevel = level;
        } else {
            problem = "run: '" + name + "' is unknown or given twice (expected seed and level)";
            return false;
        }
    }
    return true;
}

}  // namespace

bool InputJournal::Parse(const std::string& text, const std::string& source, InputJournal& out,
                         std::string& error) {
    // A reused journal loses its earlier content first, so nothing from it mixes with what is
    // read.
    out.events.clear();
    out.seed.reset();
    out.startLevel.reset();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Takes `number` by reference, so the message names the line reached at the time of the call,
    // in the form source:3: problem. Dropping the events keeps a caller from replaying half a
    // journal.
    auto fail = [&](const std::string& problem) {
        error = source + ':' + std::to_string(number) + ": " + problem;
        out.events.clear();
        return false;
    };
    const std::string header = std::string(kFormatName) + ' ' + std::to_string(kFormatVersion);
    // Fails only for a text without a single character; a lone newline gives an empty first line
    // and ends in the header check below.
    if (!std::getline(in, line)) {
        number = 1;
        return fail("the file is empty, expected '" + header + "'");
    }
    number = 1;
    // The header is compared as a whole string and does not pass through Tokenize(), so a carriage
    // return has to be removed by hand.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line != header) {
        // The right name with another version gets its own message, so that a journal of a
        // different format version is not reported as some unrelated file.
        std::string prefix = std::string(kFormatName) + ' ';
        if (line.starts_with(prefix))
            return fail("version '" + line.substr(prefix.size()) +
                        "' cannot be read (this build reads version " +
                        std::to_string(kFormatVersion) + ")");
        return fail("not an input journal: the first line must be '" + header + "'");
    }
    while (std::getline(in, line)) {
        ++number;
        std::vector<Token> tokens;
        std::string problem;
        if (!Tokenize(line, tokens, problem)) return fail(problem);
        // Blank lines are skipped but counted in `number`. A # opens a comment only at the start
        // of the first word; further along the line it is ordinary text.
        if (tokens.empty() || (!tokens[0].quoted && tokens[0].text.starts_with('#'))) continue;
        if (!tokens[0].quoted && tokens[0].text == "run") {
            if (!out.events.empty()) return fail("the run line must come before the events");
            if (!ReadRunLine(tokens, out, problem)) return fail(problem);
            continue;
        }
        // The tokens are moved away here, so the comment and run checks above must come first.
        LineReader reader(std::move(tokens));
        InputEvent event;
        if (!ReadEvent(reader, event)) return fail(reader.problem);
        // Equal frames are fine: several events of one frame keep their order in the file.
        if (!out.events.empty() && event.frame < out.events.back().frame)
            return fail("frame " + std::to_string(event.frame) + " comes after frame " +
                        std::to_string(out.events.back().frame) + ": frames never go backwards");
        out.events.push_back(std::move(event));
    }
    return true;
}

bool InputJournal::Load(const std::string& path, InputJournal& out, std::string& error) {
    // Binary mode passes carriage returns through unchanged, and Parse() copes with them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::ostringstream text;
    // An empty file leaves `text` empty, and Parse() then reports it with its own message.
    text << in.rdbuf();
    // The path doubles as the source name, so parse errors point at the file and line.
    return Parse(text.str(), path, out, error);
}

}  // namespace ww
