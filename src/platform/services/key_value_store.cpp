/*
 * Implements the in-memory key-value store and works out where the saved data lives on disk. The
 * store is one map whose variant remembers whether a value is an integer or text, and a read of
 * the other type falls back to the default. Separately, GameDataDirectory chooses and creates the
 * folder, and StoreFilePath names the database inside it.
 */
#include "platform/services/key_value_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/engine/log.h"

namespace ww {

// ---------------------------------------------------------------- memory store

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

std::string MemoryKeyValueStore::GetString(std::string_view key,
                                           std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    if (auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::string(defaultValue);
}

int MemoryKeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* number = std::get_if<int>(&it->second)) return *number;
    return defaultValue;
}

void MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
    // Replaces the type along with the value: after this, GetInt on a key that held an integer
    // answers its default.
    values_.insert_or_assign(std::string(key), std::string(value));
}

void MemoryKeyValueStore::SetInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), value);
}

void MemoryKeyValueStore::DeleteKey(std::string_view key) {
    // Searching with the view and erasing by iterator avoids building a string key; a missing key
    // is left alone.
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void MemoryKeyValueStore::DeleteAll() {
    values_.clear();
}

void MemoryKeyValueStore::Flush() {
    // There is nothing to write out, so the call is only counted for flushCount().
    ++flushes_;
}

// ---------------------------------------------------------------- data folder

namespace {

std::filesystem::path HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // The entry belongs to the C library and may be overwritten by a later lookup, so its folder
    // is copied into the returned path at once.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return std::filesystem::current_path();
}

// XDG_DATA_HOME=/data gives /data/wallwatch. If it is unset, empty or relative, a home of
// /home/player gives /home/player/.local/share/wallwatch.
std::filesystem::path DefaultDataDirectory() {
    // Relative values of XDG_DATA_HOME are invalid by the XDG rules and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        std::filesystem::path base(xdg);
        if (base.is_absolute()) return base / "wallwatch";
    }
    return HomeDirectory() / ".local" / "share" / "wallwatch";
}

}  // namespace

std::filesystem::path GameDataDirectory(std::string_view dataDirOverride) {
    std::filesystem::path dir =
        dataDirOverride.empty() ? DefaultDataDirectory() : std::filesystem::path(dataDirOverride);
    // With an error_code these calls report file system failures here instead of throwing, and a
    // folder that already exists is no error.
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error || !std::filesystem::is_directory(dir, error)) {
        Log::Error("cannot create the data folder \"" + dir.string() +
                   "\": " + (error ? error.message() : std::string("not a folder")));
    }
    return dir;
}

std::filesystem::path StoreFilePath(const std::filesystem::path& dataDirectory) {
    return dataDirectory / "prefs.sqlite3";
}

}  // namespace ww
