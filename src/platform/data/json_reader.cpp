/*
 * Reads JSON through a caller's callback and turns its failures into one message. ParseAndRead
 * parses the text and passes the root to the callback, which can wrap it in Fields. The getters
 * look a key up with Required or Optional, which record it as read, then check type and range; a
 * failed check throws Error, which ParseAndRead catches. Finish compares the recorded keys with
 * the object's own, so it has to come after the last getter.
 */
#include "platform/data/json_reader.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace ww::jsondata {

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

std::string Message(const std::string& source, const Error& e) {
    return source + ": " + (e.where.empty() ? "" : e.where + ": ") + e.what;
}

std::string NumberText(float v) {
    char buf[64];
    // Without a precision, to_chars writes the shortest digits that read back as the same float,
    // whatever the locale. It adds no terminating zero, hence the string is built from the range.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

// The object is held by reference, so the JSON tree has to outlive this reader and every reader
// made from it by Child.
Fields::Fields(const json& j, std::string where) : j_(j), where_(std::move(where)) {
    if (!j_.is_object()) Fail("must be an object, not " + TypeOf(j_));
}

void Fields::Fail(const std::string& what) const {
    throw Error{where_, what};
}

bool Fields::Has(const char* key) const {
    // Asking does not count as reading: a key that is only tested here is still refused by Finish.
    return j_.contains(key);
}

const Fields::json& Fields::Required(const char* key) {
    auto it = j_.find(key);
    if (it == j_.end()) Fail("missing field " + Quoted(key));
    read_.insert(key);
    return *it;
}

const Fields::json* Fields::Optional(const char* key) {
    auto it = j_.find(key);
    // Only an absent key yields nullptr. A key written as null is returned like any value, so the
    // typed getters refuse it instead of using their fallback.
    if (it == j_.end()) return nullptr;
    read_.insert(key);
    return &*it;
}

float Fields::Number(const char* key) {
    return ToNumber(key, Required(key));
}

float Fields::Number(const char* key, float fallback) {
    const json* v = Optional(key);
    return v ? ToNumber(key, *v) : fallback;
}

float Fields::Positive(const char* key) {
    float v = Number(key);
    // The test sees the value after narrowing to float, so 1e-60, which becomes 0, is refused as
    // well.
    if (!(v > 0)) Fail("field " + Quoted(key) + " must be above 0");
    return v;
}

std::string Fields::NonEmptyString(const char* key) {
    std::string s = String(key);
    if (s.empty()) Fail("field " + Quoted(key) + " is empty");
    return s;
}

float Fields::NotNegative(const char* key) {
    float v = Number(key);
    if (!(v >= 0)) Fail("field " + Quoted(key) + " must be 0 or above, not " + NumberText(v));
    return v;
}

std::int32_t Fields::Int(const char* key) {
    return ToInt(key, Required(key));
}

std::int32_t Fields::Int(const char* key, std::int32_t fallback) {
    const json* v = Optional(key);
    return v ? ToInt(key, *v) : fallback;
}

bool Fields::Bool(const char* key, bool fallback) {
    const json* v = Optional(key);
    if (!v) return fallback;
    if (!v->is_boolean()) WrongType(key, "true or false", *v);
    return v->get<bool>();
}

std::string Fields::String(const char* key) {
    return ToString(key, Required(key));
}

std::string Fields::String(const char* key, const std::string& fallback) {
    // Has picks the case and String does the recording, so a present field of the wrong type fails
    // rather than falling back.
    return Has(key) ? String(key) : fallback;
}

Vec3 Fields::Point(const char* key) {
    return ToVec3(key, Required(key));
}

Vec2 Fields::PointXZ(const char* key) {
    std::vector<float> v = Numbers(key, Required(key), 2);
    return {v[0], v[1]};
}

Vec3 Fields::Point(const char* key, const Vec3& fallback) {
    return Has(key) ? Point(key) : fallback;
}

Fields Fields::Child(const char* key) {
    // The child records its own keys. This object's Finish looks only at its own level, so the
    // child needs a Finish call too.
    return Fields(Required(key), Section(key));
}

std::vector<std::pair<const Fields::json*, std::string>> Fields::Items(const char* key,
                                                                       bool required,
                                                                       std::size_t limit) {
    const json* v = required ? &Required(key) : Optional(key);
    std::vector<std::pair<const json*, std::string>> items;
    // An absent optional field and an empty array look the same to the caller.
    if (!v) return items;
    if (!v->is_array()) WrongType(key, "an array", *v);
    CheckCount(key, v->size(), limit);
    // The pointers lead into the parsed tree and are valid only as long as it is.
    for (std::size_t i = 0; i < v->size(); ++i)
        items.emplace_back(&(*v)[i], Section(key) + "[" + std::to_string(i) + "]");
    return items;
}

std::vector<Fields::Entry> Fields::Entries(const char* key, bool required, std::size_t limit) {
    const json* v = required ? &Required(key) : Optional(key);
    std::vector<Entry> entries;
    if (!v) return entries;
    if (!v->is_object()) WrongType(key, "an object", *v);
    CheckCount(key, v->size(), limit);
    // The library's default object type is a sorted map, which gives the key order.
    for (auto it = v->begin(); it != v->end(); ++it)
        entries.push_back(Entry{it.key(), &it.value(), Section(key) + "." + it.key()});
    return entries;
}

void Fields::Finish() const {
    // Stops at the first unread key, so a file with two typos reports them one at a time.
    for (auto it = j_.begin(); it != j_.end(); ++it)
        if (it.key() != "comment" && !read_.count(it.key()))
            Fail("unknown field " + Quoted(it.key()));
}

std::string Fields::TypeOf(const json& v) {
    // Integers also answer true to is_number, so they have to be tested first.
    if (v.is_number_integer() || v.is_number_unsigned()) return "an integer";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return "a boolean";
    if (v.is_array()) return "an array";
    if (v.is_object()) return "an object";
    return "null";
}

void Fields::WrongType(const char* key, const std::string& expected, const json& v) const {
    Fail("field " + Quoted(key) + " must be " + expected + ", not " + TypeOf(v));
}

float Fields::ToNumber(const char* key, const json& v) const {
    if (!v.is_number()) WrongType(key, "a number", v);
    double d = v.get<double>();
    // Checked as a double, because converting a value beyond float's range is undefined. 1e39 is
    // refused here, while a tiny value simply rounds towards 0.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
        Fail("field " + Quoted(key) + " is out of range");
    return float(d);
}

std::int32_t Fields::ToInt(const char* key, const json& v) const {
    if (!v.is_number()) WrongType(key, "an integer", v);
    double d = v.get<double>();
    // Whole numbers written with a fraction or exponent count as integers: 3.0 and 2e3 pass, 2.5
    // does not.
    if (d != std::floor(d)) WrongType(key, "an integer", v);
    // A double holds both limits exactly, so 2147483647 passes and 2147483648 is refused before
    // the cast, which would be undefined for it.
    if (d < std::numeric_limits<std::int32_t>::min() ||
        d > std::numeric_limits<std::int32_t>::max())
        Fail("field " + Quoted(key) + " is out of range");
    return std::int32_t(d);
}

std::string Fields::ToString(const char* key, const json& v) const {
    if (!v.is_string()) WrongType(key, "a string", v);
    return v.get<std::string>();
}

std::vector<float> Fields::Numbers(const char* key, const json& v, std::size_t count) const {
    const std::string expected = "an array of " + std::to_string(count) + " numbers";
    // The exact count is what lets PointXZ and ToVec3 index the result without checking its size.
    if (!v.is_array() || v.size() != count) WrongType(key, expected, v);
    std::vector<float> out;
    for (const json& e : v) {
        if (!e.is_number()) WrongType(key, expected, v);
        out.push_back(ToNumber(key, e));
    }
    return out;
}

Vec3 Fields::ToVec3(const char* key, const json& v) const {
    std::vector<float> n = Numbers(key, v, 3);
    return {n[0], n[1], n[2]};
}

void Fields::CheckCount(const char* key, std::size_t count, std::size_t limit) const {
    // The limit itself is allowed: with a limit of 10, ten entries pass and eleven fail.
    if (count > limit)
        Fail("field " + Quoted(key) + " has " + std::to_string(count) + " entries, more than " +
             std::to_string(limit));
}

std::string Fields::Section(const char* key) const {
    // Inside "clips[2]" the key "events" gives "clips[2].events", to which Items adds "[0]"; at
    // the top the key stands alone, without a leading dot.
    return where_.empty() ? std::string(key) : where_ + "." + key;
}

namespace {

// The library's message without its "[json.exception.parse_error.101] " prefix.
std::string LibraryMessage(const nlohmann::json::exception& e) {
    std::string what = e.what();
    std::size_t end = what.find("] ");
    // Cuts at the first "] " only, so brackets later in the message survive; a message without the
    // prefix is kept whole.
    return end == std::string::npos ? what : what.substr(end + 2);
}

}  // namespace

// Any exception of the JSON library becomes a refusal like any other: a
// number too large for a double (1e400) is its out_of_range, not a parse error.
std::string ParseAndRead(std::string_view text, const std::string& sourceName,
                         const std::function<void(const nlohmann::json&)>& read) {
    // The tree dies with this call, so `read` has to copy out what it wants to keep.
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // parse_error derives from the library's general exception, so its handler has to come
        // first to give the more exact wording.
        return sourceName + ": not valid JSON: " + LibraryMessage(e);
    } catch (const nlohmann::json::exception& e) {
        return sourceName + ": cannot be read as JSON: " + LibraryMessage(e);
    }
    try {
        // Exceptions other than Error and the library's own pass through to the caller.
        read(j);
    } catch (const Error& e) {
        return Message(sourceName, e);
    } catch (const nlohmann::json::exception& e) {
        return sourceName + ": cannot be read as JSON: " + LibraryMessage(e);
    }
    // An empty message means success; Parse and Load drop their value for anything else.
    return {};
}

std::string LoadAndRead(const std::string& path,
                        const std::function<void(const nlohmann::json&)>& read) {
    // A folder opens as a stream that reads nothing; a named pipe may block.
    std::error_code ec;
    // With an error code this does not throw. A missing path does not count as existing, so it
    // falls through to the open below and is reported there. Links are followed, so a link to a
    // plain file is accepted.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return path + ": cannot be read as a file (" +
               (std::filesystem::is_directory(status) ? "it is a folder" : "not a plain file") +
               ")";
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot open the file";
    std::stringstream text;
    // An empty file leaves `in` good and the text empty, so it is the parser that refuses it as
    // not valid JSON.
    text << in.rdbuf();
    if (in.bad()) return path + ": cannot be read as a file";
    return ParseAndRead(text.str(), path, read);
}

}  // namespace ww::jsondata
