// Reading animator controller files (data/animation/README.md).
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/animation/animation.h"
#include "platform/data/game_data.h"

namespace ww {
namespace {

using json = nlohmann::json;
using jsondata::Fields;
using jsondata::NumberText;
using jsondata::Quoted;

constexpr int kFormatVersion = 1;

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const Quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// The caller owns `seen` and passes one set per kind, so two clips cannot share a name while a
// clip and a state can.
std::string ReadName(Fields& o, std::set<std::string>& seen, const char* what) {
    std::string name = o.String("name");
    if (name.empty()) o.Fail("field \"name\" is empty");
    if (!seen.insert(name).second) o.Fail(std::string("duplicate ") + what + " " + Quoted(name));
    return name;
}

// A moment of the clip must lie within it, ends included.
float ReadClipTime(Fields& o, const AnimationClip& clip) {
    float t = o.Number("time");
    // With a length of 1.5, both 0 and 1.5 pass and 1.6 is refused.
    if (t < 0 || t > clip.length)
        o.Fail("time " + NumberText(t) + " is outside the clip (0 to " + NumberText(clip.length) +
               ")");
    return t;
}

// The clip is still being built here. Its length must already be read, because the event's time is
// checked against it.
AnimationEvent ReadEvent(const json& j, const std::string& where, const AnimationClip& clip) {
    Fields o(j, where);
    AnimationEvent e;
    e.time = ReadClipTime(o, clip);
    e.method = o.String("method");
    if (e.method.empty()) o.Fail("field \"method\" is empty");
    e.argument = o.String("argument", "");
    o.Finish();
    return e;
}

PartKey ReadKey(const json& j, const std::string& where, const AnimationClip& clip) {
    Fields o(j, where);
    PartKey k;
    k.time = ReadClipTime(o, clip);
    k.transform.localPosition = o.Point("position");
    // The file gives the rotation as three angles, while the key stores a quaternion, the form
    // that can be slerped.
    const Vec3 euler = o.Point("rotation");
    k.transform.localRotation = Euler(euler.x, euler.y, euler.z);
    k.transform.localScale = o.Point("scale", Vec3{1, 1, 1});
    // The check looks at the converted quaternion, so a rotation that only stops being finite
    // during the conversion is caught too.
    if (!Finite(k.transform.localRotation)) o.Fail("the rotation is not a number");
    if (!Finite(k.transform.localPosition) || !Finite(k.transform.localScale))
        o.Fail("the transform is not a number");
    o.Finish();
    return k;
}

// An array has no Fields reader of its own, so its problems are thrown directly with the entry's
// place. The count is checked before the first key is read.
PartTrack ReadTrack(const Fields::Entry& entry, const AnimationClip& clip) {
    if (entry.key.empty()) throw jsondata::Error{entry.where, "a part needs a name"};
    if (!entry.value->is_array())
        throw jsondata::Error{entry.where,
                              "must be an array of keys, not " + Fields::TypeOf(*entry.value)};
    if (entry.value->empty()) throw jsondata::Error{entry.where, "needs at least one key"};
    if (entry.value->size() > kMaxPartKeys)
        throw jsondata::Error{entry.where, "has " + std::to_string(entry.value->size()) +
                                               " keys, more than " + std::to_string(kMaxPartKeys)};
    PartTrack track;
    for (std::size_t i = 0; i < entry.value->size(); ++i) {
        const std::string where = entry.where + "[" + std::to_string(i) + "]";
        PartKey k = ReadKey((*entry.value)[i], where, clip);
        // Equal times are refused as well, so neighbouring keys always have a gap above 0 to blend
        // across. Times 0, 0.5, 0.5 fail at "[2]". Written as a negated "greater than", the test
        // also refuses a time that is not a number.
        if (!track.keys.empty() && !(k.time > track.keys.back().time))
            throw jsondata::Error{where, "time " + NumberText(k.time) +
                                             " is not after the key before it (" +
                                             NumberText(track.keys.back().time) + ")"};
        track.keys.push_back(k);
    }
    return track;
}

AnimationClip ReadClip(const json& j, const std::string& where, std::set<std::string>& names) {
    Fields o(j, where);
    AnimationClip clip;
    clip.name = ReadName(o, names, "clip");
    // Length comes before events and parts, since both check their times against it. The negated
    // comparison below refuses 0, negative values and NaN alike.
    clip.length = o.Number("length");
    if (!(clip.length > 0)) o.Fail("field \"length\" must be above 0");
    clip.loop = o.Bool("loop", false);
    for (auto& [item, at] : o.Items("events", false, kMaxClipEvents))
        clip.events.push_back(ReadEvent(*item, at, clip));
    // Fired in time order; events at one moment in the order they are written.
    std::stable_sort(
        clip.events.begin(), clip.events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    for (const Fields::Entry& entry : o.Entries("parts", false, kMaxClipParts))
        clip.parts.emplace(entry.key, ReadTrack(entry, clip));
    o.Finish();
    return clip;
}

// The order of the sections matters: states look up clips, and the default state and the triggers
// look up states. Each list is therefore complete before anything refers to it.
AnimatorController ReadController(const json& j) {
    Fields root(j, "");
    AnimatorController c;
    const int version = root.Int("version");
    // Checked ahead of everything else, so a file in another format is refused for its version and
    // not for some field that differs.
    if (version != kFormatVersion)
        root.Fail("unsupported version " + std::to_string(version) + " (this game reads " +
                  std::to_string(kFormatVersion) + ")");

    std::set<std::string> clipNames;
    for (auto& [item, where] : root.Items("clips", true, kMaxAnimationClips))
        c.clips.push_back(ReadClip(*item, where, clipNames));
    if (c.clips.empty()) root.Fail("field \"clips\" needs at least one clip");

    // States name each other ("next"), so they are all read before any link is checked.
    std::set<std::string> stateNames;
    // Runs parallel to c.states: entry i is the place of state i, so a bad link found after the
    // loop is still reported at its own state.
    std::vector<std::string> stateWhere;
    for (auto& [item, where] : root.Items("states", true, kMaxAnimatorStates)) {
        Fields o(*item, where);
        AnimatorState s;
        s.name = ReadName(o, stateNames, "state");
        s.clip = o.String("clip");
        // Points into c.clips, which no longer grows at this stage. The use of clip->loop further
        // down relies on Fail leaving the function when the clip is unknown.
        const AnimationClip* clip = c.FindClip(s.clip);
        if (!clip) o.Fail("unknown clip " + Quoted(s.clip));
        s.speed = o.Number("speed", 1);
        if (!(s.speed >= 0)) o.Fail("field \"speed\" must be 0 or above");
        s.next = o.String("next", "");
        // Leaving "next" out is fine and means the last frame holds; writing it as an empty string
        // is an error. Has tells the two apart, as both read as "".
        if (o.Has("next") && s.next.empty()) o.Fail("field \"next\" is empty");
        if (o.Has("next") && clip->loop)
            o.Fail("field \"next\" needs a clip that does not loop (" + Quoted(clip->name) +
                   " loops)");
        o.Finish();
        c.states.push_back(std::move(s));
        stateWhere.push_back(where);
    }
    if (c.states.empty()) root.Fail("field \"states\" needs at least one state");
    // A state may name one that is written later, or itself, because the lookup runs over the full
    // list.
    for (std::size_t i = 0; i < c.states.size(); ++i)
        if (!c.states[i].next.empty() && !c.FindState(c.states[i].next))
            throw jsondata::Error{
                stateWhere[i], "unknown state " + Quoted(c.states[i].next) + " in field \"next\""};

    c.defaultState = root.String("defaultState");
    if (!c.FindState(c.defaultState))
        root.Fail("unknown state " + Quoted(c.defaultState) + " in field \"defaultState\"");

    // The key is name plus origin. Trigger "hit" may appear once from "idle" and once from any
    // state, but a second "hit" from "idle" is refused, since a lookup that takes the first match
    // would never reach it.
    std::set<std::pair<std::string, std::string>> seenTriggers;
    for (auto& [item, where] : root.Items("triggers", false, kMaxAnimatorTriggers)) {
        Fields o(*item, where);
        AnimatorTrigger t;
        t.name = o.String("name");
        if (t.name.empty()) o.Fail("field \"name\" is empty");
        t.from = o.String("from", "");
        // A missing "from" means any state. One written as "" goes through the lookup and is
        // refused, as ReadName lets no state have an empty name.
        if (o.Has("from") && !c.FindState(t.from))
            o.Fail("unknown state " + Quoted(t.from) + " in field \"from\"");
        t.to = o.String("to");
        if (!c.FindState(t.to)) o.Fail("unknown state " + Quoted(t.to) + " in field \"to\"");
        if (!seenTriggers.insert({t.name, t.from}).second)
            o.Fail("duplicate trigger " + Quoted(t.name) +
                   (t.from.empty() ? " from any state" : " from " + Quoted(t.from)));
        o.Finish();
        c.triggers.push_back(std::move(t));
    }
    root.Finish();
    return c;
}

// Adds the source after reading, since ReadController sees only the JSON. The controller is taken
// by value so that the fresh result can be moved through without copying its lists.
AnimatorController WithSource(AnimatorController c, const std::string& source) {
    c.sourcePath = source;
    return c;
}

}  // namespace

std::string AnimationDataDir() {
    return GameData::PathOf("animation");
}

std::string AnimationDataPath(const std::string& name) {
    // The name is inserted as given: "archer" becomes "<data>/animation/archer.animation.json".
    return AnimationDataDir() + "/" + name + ".animation.json";
}

jsondata::Result<AnimatorController> ParseAnimatorController(std::string_view text,
                                                             const std::string& sourceName) {
    // The lambda borrows `sourceName` by reference, so it must run before this call returns.
    return jsondata::Parse<AnimatorController>(
        text, sourceName, [&](const json& j) { return WithSource(ReadController(j), sourceName); });
}

jsondata::Result<AnimatorController> LoadAnimatorController(const std::string& path) {
    // The path serves twice, as the file to read and as the controller's sourcePath, so later
    // messages name the same file.
    return jsondata::Load<AnimatorController>(
        path, [&](const json& j) { return WithSource(ReadController(j), path); });
}

}  // namespace ww
