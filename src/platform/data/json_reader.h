#pragma once
// Reading game data from JSON files with precise refusals. A reader throws a
// jsondata::Error from where it finds a problem; Parse/Load turn it into one
// message, "<file>: <section>: <problem>", and never log: their caller logs it
// once and carries on without the data. Only json_reader.cpp includes the full
// JSON header, which is slow to compile.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/math.h"

namespace ww::jsondata {

// The outcome of loading a data file: the value, or the message.
template <class T>
struct Result {
    std::optional<T> value;
    std::string error;

    bool ok() const { return value.has_value(); }
    explicit operator bool() const { return ok(); }
};

// A problem found while reading: the section ("clips[2].events[0]", empty for
// the top) and what is wrong there.
struct Error {
    std::string where;
    std::string what;
};

std::string Quoted(std::string_view s);
// "<source>: <where>: <what>", or "<source>: <what>" at the top.
std::string Message(const std::string& source, const Error& e);
// A number as the messages print it, in its shortest form: 0.5, 1e+30.
std::string NumberText(float v);

// One JSON object being read. Every key must be read or be "comment": a typo
// in a field name is reported instead of silently taking a default.
class Fields {
public:
    using json = nlohmann::json;

    Fields(const json& j, std::string where);

    const std::string& where() const { return where_; }
    [[noreturn]] void Fail(const std::string& what) const;

    bool Has(const char* key) const;
    const json& Required(const char* key);
    const json* Optional(const char* key);

    // Numbers must fit a float; anything else is "out of range".
    float Number(const char* key);
    float Number(const char* key, float fallback);
    float Positive(const char* key);     // a number above 0
    float NotNegative(const char* key);  // a number of 0 or above
    std::int32_t Int(const char* key);
    std::int32_t Int(const char* key, std::int32_t fallback);
    bool Bool(const char* key, bool fallback);
    std::string String(const char* key);
    std::string String(const char* key, const std::string& fallback);
    std::string NonEmptyString(const char* key);  // a string with at least one character
    Vec3 Point(const char* key);
    Vec3 Point(const char* key, const Vec3& fallback);
    Vec2 PointXZ(const char* key);  // an array of 2 numbers

    Fields Child(const char* key);

    // Each element of an array field with its section name ("clips[2]"); a
    // list longer than `limit` is refused before any element is read.
    std::vector<std::pair<const json*, std::string>> Items(const char* key, bool required,
                                                           std::size_t limit);
    // Each member of an object field used as a map, in key order:
    // (key, value, section "parts.arm").
    struct Entry {
        std::string key;
        const json* value;
        std::string where;
    };
    std::vector<Entry> Entries(const char* key, bool required, std::size_t limit);

    // Refuses any field that was not read.
    void Finish() const;

    static std::string TypeOf(const json& v);

    // Reading a value of the field `key` that the caller holds (an element
    // of an array field): the same checks and messages as the calls above.
    [[noreturn]] void WrongType(const char* key, const std::string& expected, const json& v) const;
    float ToNumber(const char* key, const json& v) const;
    std::int32_t ToInt(const char* key, const json& v) const;
    std::string ToString(const char* key, const json& v) const;
    std::vector<float> Numbers(const char* key, const json& v, std::size_t count) const;
    Vec3 ToVec3(const char* key, const json& v) const;
    void CheckCount(const char* key, std::size_t count, std::size_t limit) const;

private:
    std::string Section(const char* key) const;

    const json& j_;
    std::string where_;
    std::set<std::string> read_;
};

// Parses `text` and hands its root to `read`; a parse failure, an Error thrown
// by `read` or any other failure of the JSON library becomes the message.
// `sourceName` names the text in messages.
std::string ParseAndRead(std::string_view text, const std::string& sourceName,
                         const std::function<void(const nlohmann::json&)>& read);
// The same for a file: a missing file, a folder or an unreadable file is
// refused before parsing.
std::string LoadAndRead(const std::string& path,
                        const std::function<void(const nlohmann::json&)>& read);

template <class T, class Reader>
Result<T> Parse(std::string_view text, const std::string& sourceName, Reader read) {
    Result<T> result;
    result.error = ParseAndRead(text, sourceName,
                                [&](const nlohmann::json& root) { result.value = read(root); });
    if (!result.error.empty()) result.value.reset();
    return result;
}

template <class T, class Reader>
Result<T> Load(const std::string& path, Reader read) {
    Result<T> result;
    result.error =
        LoadAndRead(path, [&](const nlohmann::json& root) { result.value = read(root); });
    if (!result.error.empty()) result.value.reset();
    return result;
}

}  // namespace ww::jsondata
