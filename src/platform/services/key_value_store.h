#pragma once
// The player's persistent key-value store: text and integer values under text
// keys. Game code reaches the current store through Services::store().
//
// Each value keeps the type it was written with: GetInt on a key holding text
// (or GetString on a key holding an integer) answers the caller's default, as
// a missing key does.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/services/services.h"

namespace ww {

// Something about the saved data that the player is told once: the save was
// damaged and replaced, or this run's progress cannot be kept.
struct StoreNotice {
    enum class Kind { None, SaveRecovered, ProgressNotKept };
    Kind kind = Kind::None;
    std::string text;  // in English, naming the file; the log line says the same
    std::string file;  // the kept damaged file, or the save that is not written

    explicit operator bool() const { return kind != Kind::None; }
};

class KeyValueStore {
public:
    using ServiceKind = KeyValueStore;
    virtual ~KeyValueStore() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual std::string GetString(std::string_view key,
                                  std::string_view defaultValue = {}) const = 0;
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Pushes everything written so far to the disk itself (see SqliteKeyValueStore).
    virtual void Flush() = 0;

    // What the player should be told about the save, until it is dismissed
    // (the main menu shows it once a run).
    virtual StoreNotice recoveryNotice() const { return {}; }
    virtual void DismissRecoveryNotice() {}
};

// Keeps the values in memory for the life of the object: the headless default
// and the store tests use.
class MemoryKeyValueStore final : public KeyValueStore {
public:
    bool HasKey(std::string_view key) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    void SetString(std::string_view key, std::string_view value) override;
    void SetInt(std::string_view key, int value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Flush() override;

    std::size_t size() const { return values_.size(); }
    int flushCount() const { return flushes_; }

private:
    std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
    int flushes_ = 0;
};

// The store the game ships with: one SQLite database file with one table
// (key -> typed value), opened in WAL mode with synchronous=NORMAL.
//
// Durability: every Set/Delete is its own committed transaction by the time it
// returns, so a process that is killed right afterwards (or crashes) finds the
// value on its next start. With synchronous=NORMAL the write-ahead log is not
// synced to the disk on each commit, so a power cut may lose the last writes;
// Flush() checkpoints the log into the database file with a sync, after which
// power loss cannot take them either.
//
// Failures never stop the game; each is logged once and leaves a notice for
// the player (recoveryNotice()):
// - A file that SQLite finds damaged (not a database, malformed pages) is, with
//   DamagedFile::SetAside, renamed to "<file>.damaged-YYYYMMDD-HHMMSS" (its
//   -wal and -shm companions beside it, never deleted); every row that can
//   still be read from that copy is written into a fresh store at `file`.
//   With DamagedFile::LeaveAsIs the file is not touched and values live in
//   memory for this run.
// - A file that can be read but not written (write-protected, read-only folder
//   or file system) is opened read-only and copied into memory: the game plays
//   with the saved values, and what changes is kept for this run only.
// - A file that cannot be opened at all is replaced by an empty in-memory
//   store for this run.
// A call that fails later is logged once per kind of operation and answers the
// caller's default.
class SqliteKeyValueStore final : public KeyValueStore {
public:
    // What to do with a file that is damaged. The game's own save is set
    // aside; a path that may hold somebody else's file is left as it is.
    enum class DamagedFile { LeaveAsIs, SetAside };

    explicit SqliteKeyValueStore(std::filesystem::path file,
                                 DamagedFile damaged = DamagedFile::LeaveAsIs);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    bool HasKey(std::string_view key) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    void SetString(std::string_view key, std::string_view value) override;
    void SetInt(std::string_view key, int value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Flush() override;
    StoreNotice recoveryNotice() const override { return notice_; }
    void DismissRecoveryNotice() override { notice_ = {}; }

    const std::filesystem::path& file() const { return file_; }
    // False when values live in memory only (read-only or unusable file).
    bool isPersistent() const { return persistent_; }
    // Where a damaged file was kept; empty when none was set aside.
    const std::filesystem::path& keptDamagedFile() const { return keptDamaged_; }

private:
    class Database;
    bool SetAsideAndStartFresh(const std::string& problem);
    bool LoadReadOnlyCopy(const std::string& problem, bool damaged);

    std::filesystem::path file_;
    std::filesystem::path keptDamaged_;
    std::unique_ptr<Database> db_;
    bool persistent_ = false;
    StoreNotice notice_;
};

// The folder for the game's saved data: `dataDirOverride` when the app was
// given one (--data-dir), else $XDG_DATA_HOME/wallwatch, else
// ~/.local/share/wallwatch. The folder is created; a failure is logged and the
// path is returned anyway (the store then falls back to memory).
std::filesystem::path GameDataDirectory(std::string_view dataDirOverride = {});
// The store's database file inside the data folder.
std::filesystem::path StoreFilePath(const std::filesystem::path& dataDirectory);

}  // namespace ww
