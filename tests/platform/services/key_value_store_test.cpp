/*
 * Checks the key-value stores: first the behaviour shared by the in-memory and the SQLite store,
 * then how the SQLite one treats its file, and last where the data folder is placed. The file
 * tests mostly follow one path: write in an inner scope, let the store close, then open the file
 * again to see what really reached the disk. Some of them prepare a damaged file first, or put
 * RefusingDisk under SQLite to refuse writes or allow reading only. RefusingDisk must outlive each
 * store opened while it is installed.
 */
#include "platform/services/key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "platform/engine/log.h"

namespace ww {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the X characters in place, so the pattern has to be a modifiable
        // string; afterwards it holds the real folder name. On failure the path stays empty.
        std::string pattern = (fs::temp_directory_path() / "wallwatch-store-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~TempFolder() {
        // The overload with an error code is used so that a failed removal does not throw from the
        // destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// ------------------------------------------------------------ shared behaviour

struct StoreKind {
    // Also becomes the last part of the test's name.
    const char* name;
    std::function<std::unique_ptr<KeyValueStore>(const fs::path& folder)> make;
};

class EveryStore : public ::testing::TestWithParam<StoreKind> {
protected:
    // Declared before the store, so the store is closed before its folder is deleted.
    TempFolder folder;
    std::unique_ptr<KeyValueStore> store = GetParam().make(folder.path());
};

TEST_P(EveryStore, MissingKeysAnswerTheCallersDefault) {
    EXPECT_FALSE(store->HasKey("cds"));
    EXPECT_EQ(store->GetString("cds", "fallback"), "fallback");
    EXPECT_EQ(store->GetString("cds"), "");
    EXPECT_EQ(store->GetInt("vq", 7), 7);
    EXPECT_EQ(store->GetInt("vq"), 0);
}

TEST_P(EveryStore, ValuesRoundTripWithTheirType) {
    // The length is given because a string built from the literal alone would stop at the zero
    // byte.
    const std::string withNul("a\0b", 3);
    // Keys and values with quotes and semicolons must be stored as plain text and never run as
    // SQL. An empty value must differ from a missing key, and an empty key is valid.
    struct TextCase {
        const char* key;
        std::string value;
    } texts[] = {{"plain", "Q0RTOjEyOjo="},
                 {"empty", ""},
                 {"unicode", "Configurações ✓"},
                 {"nul inside", withNul},
                 {"'); DROP TABLE entries; --", "x'); DELETE FROM entries; --"},
                 {"", "the empty key is a key"}};
    // All values are written before any is read, so a key that overwrote another one would be
    // noticed.
    for (const auto& c : texts) store->SetString(c.key, c.value);
    const int ints[] = {0, 1, -1, INT_MAX, INT_MIN};
    for (int n : ints) store->SetInt("int " + std::to_string(n), n);

    for (const auto& c : texts) {
        EXPECT_TRUE(store->HasKey(c.key)) << c.key;
        EXPECT_EQ(store->GetString(c.key, "default"), c.value) << c.key;
    }
    // 42 is not among the stored numbers, so getting the default cannot pass for a round trip.
    for (int n : ints) EXPECT_EQ(store->GetInt("int " + std::to_string(n), 42), n);
}

TEST_P(EveryStore, AKeyAnswersOnlyInTheTypeItWasWrittenWith) {
    store->SetString("lang", "English");
    store->SetInt("vibrate", 1);
    // A value of the other type counts as absent and gives the caller's default; nothing is
    // converted.
    EXPECT_EQ(store->GetInt("lang", -5), -5);
    EXPECT_EQ(store->GetString("vibrate", "none"), "none");

    store->SetInt("lang", 3);  // overwriting changes the type
    EXPECT_EQ(store->GetInt("lang", -5), 3);
    EXPECT_EQ(store->GetString("lang", "none"), "none");
}

TEST_P(EveryStore, OverwriteDeleteAndDeleteAll) {
    store->SetString("a", "1");
    store->SetString("a", "2");
    store->SetInt("b", 5);
    store->SetString("c", "3");
    EXPECT_EQ(store->GetString("a"), "2");

    store->DeleteKey("a");
    // Deleting a key that does not exist must change nothing and raise no error.
    store->DeleteKey("never written");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(store->HasKey("b"));

    store->DeleteAll();
    store->Flush();
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    store->SetInt("b", 9);  // still usable after a wipe
    EXPECT_EQ(store->GetInt("b"), 9);
}

// Each test above runs once per store kind. The in-memory kind ignores the folder it is given.
INSTANTIATE_TEST_SUITE_P(
    Stores, EveryStore,
    ::testing::Values(
        StoreKind{"Memory",
                  [](const fs::path&) { return std::make_unique<MemoryKeyValueStore>(); }},
        StoreKind{"Sqlite",
                  [](const fs::path& folder) {
                      return std::make_unique<SqliteKeyValueStore>(StoreFilePath(folder));
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ the SQLite file

class SqliteStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Built from the folder, which therefore has to be declared first.
    fs::path file = StoreFilePath(folder.path());
};

TEST_F(SqliteStoreTest, ValuesSurviveReopeningAndTheFileIsInWalMode) {
    {
        // The scope closes this store, so the values read below can only come from the file.
        SqliteKeyValueStore store(file);
        EXPECT_TRUE(store.isPersistent());
        store.SetString("cds", "MTIwOg==");
        store.SetInt("vq", 2);
        store.SetString("gone", "x");
        store.DeleteKey("gone");
    }
    SqliteKeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetString("cds"), "MTIwOg==");
    EXPECT_EQ(reopened.GetInt("vq"), 2);
    EXPECT_FALSE(reopened.HasKey("gone"));

    sqlite3* raw = nullptr;
    // A separate read-only connection asks the file itself. WAL mode is recorded in the database,
    // so it is reported to any connection that opens it.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* mode = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    // The text belongs to the statement, so it must be compared before the statement is finalised.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);
    sqlite3_close(raw);
}

TEST_F(SqliteStoreTest, DeleteAllAndFlushLeaveNothingForTheNextStart) {
    {
        SqliteKeyValueStore store(file);
        store.SetString("levelProgression", "x");
        store.SetInt("vibrate", 1);
        store.DeleteAll();
        store.Flush();
    }
    SqliteKeyValueStore reopened(file);
    EXPECT_FALSE(reopened.HasKey("levelProgression"));
    EXPECT_FALSE(reopened.HasKey("vibrate"));
}

// A child process writes and is killed (SIGKILL: no destructors, no close, no
// checkpoint) as soon as it reports that the write returned.
TEST_F(SqliteStoreTest, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
    // The pipe carries a single byte, sent by the child once both of its writes have returned.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must never leave this block, or it would carry on running the test program as a
    // second copy.
    if (child == 0) {
        close(pipeEnds[0]);
        SqliteKeyValueStore store(file);
        store.SetString("cds", "NTAwOg==");
        store.SetInt("vq", 3);
        // Tells the parent whether the store really used the file; without it, a store that fell
        // back to memory would look like one that lost its data.
        const char done = store.isPersistent() ? 'y' : 'n';
        // _exit ends the child without destructors or exit handlers, so nothing gets flushed or
        // closed on this path either.
        if (write(pipeEnds[1], &done, 1) != 1) _exit(2);
        for (;;) pause();  // the parent kills us here
    }
    // The parent gives up its writing end, so that its read returns 0 if the child dies early.
    // With the end still open here, it would wait forever.
    close(pipeEnds[1]);
    char report = 0;
    const bool reported = read(pipeEnds[0], &report, 1) == 1;
    close(pipeEnds[0]);
    // Sent before any of the checks on the report, since a failing ASSERT returns at once and
    // would leave the child paused.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(reported) << "the child died before writing";
    ASSERT_EQ(report, 'y') << "the child could not open the store";
    // Confirms that the child died from the signal and did not exit by itself, which could have
    // closed the store in an orderly way.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // No checkpoint took place in the child, so opening has to pick up the values from the
    // write-ahead log.
    SqliteKeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetString("cds"), "NTAwOg==");
    EXPECT_EQ(reopened.GetInt("vq"), 3);
}

// A file that cannot be a database: a missing folder, a folder, a text file.
struct BadFileCase {
    const char* name;
    // Puts the obstacle in place, if one is needed, and returns the path to open.
    std::function<fs::path(const fs::path& folder)> prepare;
};

class SqliteBadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(SqliteBadFile, LogsOnceAndKeepsValuesForThisRunOnly) {
    TempFolder folder;
    const fs::path file = GetParam().prepare(folder.path());
    LogCapture log;
    SqliteKeyValueStore store(file);

    EXPECT_FALSE(store.isPersistent());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot open \"" + file.string() + "\""));
    // Nothing has been stored yet; the fallback starts out empty instead of failing.
    EXPECT_EQ(store.GetString("cds", "default"), "default");
    store.SetString("cds", "kept");
    EXPECT_EQ(store.GetString("cds"), "kept");
    store.Flush();
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "the in-memory fallback works without errors";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqliteBadFile,
    ::testing::Values(BadFileCase{"MissingFolder",
                                  [](const fs::path& f) { return f / "no" / "such" / "db"; }},
                      BadFileCase{"Folder",
                                  [](const fs::path& f) {
                                      fs::create_directory(f / "db");
                                      return f / "db";
                                  }},
                      BadFileCase{"NotADatabase",
                                  [](const fs::path& f) {
                                      // The temporary stream is closed at the end of this
                                      // statement, so the text is on disk before the path is
                                      // returned.
                                      std::ofstream(f / "db")
                                          << "these are somebody's notes, not a database\n"
                                             "and they must not be overwritten";
                                      return f / "db";
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteStoreFailure, ANotADatabaseFileIsLeftUntouched) {
    TempFolder folder;
    const fs::path file = folder.path() / "db";
    const std::string notes = "these are somebody's notes";
    std::ofstream(file) << notes;
    {
        LogCapture log;
        // Opened without the SetAside argument that the damage tests use, so the file has to stay
        // where it is, even through DeleteAll and Flush.
        SqliteKeyValueStore store(file);
        store.SetString("cds", "x");
        store.DeleteAll();
        store.Flush();
    }
    std::ifstream in(file);
    // The extra parentheses keep the line from being read as a function declaration. The empty
    // braces are the end-of-stream iterator.
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, notes);
}

// A disk that refuses writes once asked to: SQLite's default file system
// with every write answered by an I/O error while `failing` is set. It works
// for every user (root writes through read-only permissions).
class RefusingDisk {
public:
    // Registers a copy of the system's default VFS with only the name, record size, app data and
    // open function changed, so the remaining functions are the original ones.
    RefusingDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "wallwatch-refusing-disk";
        // SQLite allocates this many bytes for each file it opens. There has to be room for our
        // record and, right behind it, the real one.
        vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
        // Lets the static Open function find its way back to this object.
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);  // the default for every store opened meanwhile
    }
    ~RefusingDisk() {
        // The real default is put back for later tests. SQLite holds pointers into this object, so
        // stores opened through it must be closed by now.
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    // A copy would not be the object that SQLite has registered, and its destructor would
    // unregister the wrong one.
    RefusingDisk(const RefusingDisk&) = delete;
    RefusingDisk& operator=(const RefusingDisk&) = delete;

    // Read on each write, so switching it also affects files that are already open.
    bool failing = false;
    // Opens every file as the system opens a write-protected one (or one on a
    // read-only file system): for reading only, and no new files.
    bool readOnly = false;

private:
    // Our file record, with the real file's record right behind it.
    struct File {
        // Has to come first: SQLite sees only a pointer to this member, and Of turns that pointer
        // back into the whole record.
        sqlite3_file base;
        RefusingDisk* disk;
        // `this + 1` is the address just past our record, where the space added to szOsFile
        // begins.
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File& Of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* out, int flags,
                    int* outFlags) {
        auto* disk = static_cast<RefusingDisk*>(vfs->pAppData);
        File& file = Of(out);
        // Cleared before the real open is tried, because SQLite takes a non-null method table as a
        // file that needs closing, even after a failed open.
        file.base.pMethods = nullptr;
        file.disk = disk;
        // Read-write and create are removed and read-only is added, so opening a file that does
        // not exist fails instead of creating it.
        if (disk->readOnly)
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        // The real function gets its own VFS and its own part of the record, never ours.
        int rc = disk->real_->xOpen(disk->real_, name, file.real(), flags, outFlags);
        if (rc != SQLITE_OK || !file.real()->pMethods) return rc;
        // One table of methods for all files: each forwards to the real file.
        disk->methods_ = *file.real()->pMethods;
        // The lambdas capture nothing, which is what lets them convert to C function pointers;
        // each finds its real file through the pointer it is given. Opening another file fills the
        // table in again.
        disk->methods_.xClose = [](sqlite3_file* f) {
            return Of(f).real()->pMethods->xClose(Of(f).real());
        };
        disk->methods_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
            return Of(f).real()->pMethods->xRead(Of(f).real(), p, n, at);
        };
        disk->methods_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
            // Refused before the real file is touched, so what was stored stays intact. Only
            // writing looks at the flag; reads, locks and syncs still go through.
            if (Of(f).disk->failing) return SQLITE_IOERR_WRITE;
            return Of(f).real()->pMethods->xWrite(Of(f).real(), p, n, at);
        };
        disk->methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return Of(f).real()->pMethods->xTruncate(Of(f).real(), size);
        };
        disk->methods_.xSync = [](sqlite3_file* f, int flags) {
            return Of(f).real()->pMethods->xSync(Of(f).real(), flags);
        };
        disk->methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Of(f).real()->pMethods->xFileSize(Of(f).real(), size);
        };
        disk->methods_.xLock = [](sqlite3_file* f, int level) {
            return Of(f).real()->pMethods->xLock(Of(f).real(), level);
        };
        disk->methods_.xUnlock = [](sqlite3_file* f, int level) {
            return Of(f).real()->pMethods->xUnlock(Of(f).real(), level);
        };
        disk->methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Of(f).real()->pMethods->xCheckReservedLock(Of(f).real(), out);
        };
        disk->methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Of(f).real()->pMethods->xFileControl(Of(f).real(), op, arg);
        };
        disk->methods_.xSectorSize = [](sqlite3_file* f) {
            return Of(f).real()->pMethods->xSectorSize(Of(f).real());
        };
        disk->methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Of(f).real()->pMethods->xDeviceCharacteristics(Of(f).real());
        };
        // WAL mode keeps its index in shared memory through these four methods. They need the real
        // record too, as the real VFS stores its mapping there.
        disk->methods_.xShmMap = [](sqlite3_file* f, int page, int size, int extend,
                                    void volatile** out) {
            return Of(f).real()->pMethods->xShmMap(Of(f).real(), page, size, extend, out);
        };
        disk->methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return Of(f).real()->pMethods->xShmLock(Of(f).real(), offset, n, flags);
        };
        disk->methods_.xShmBarrier = [](sqlite3_file* f) {
            Of(f).real()->pMethods->xShmBarrier(Of(f).real());
        };
        disk->methods_.xShmUnmap = [](sqlite3_file* f, int remove) {
            return Of(f).real()->pMethods->xShmUnmap(Of(f).real(), remove);
        };
        disk->methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return Of(f).real()->pMethods->xFetch(Of(f).real(), at, n, out);
        };
        disk->methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
            return Of(f).real()->pMethods->xUnfetch(Of(f).real(), at, p);
        };
        // Set only after the real open has succeeded; from now on SQLite calls the forwarding
        // methods.
        file.base.pMethods = &disk->methods_;
        return rc;
    }

    sqlite3_vfs* real_ = nullptr;
    // Members rather than locals, because SQLite keeps pointers to both the VFS and the method
    // table.
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
};

// A failure after the store was opened: the disk starts refusing writes, so
// every write fails while what was stored before can still be read.
TEST(SqliteStoreFailure, FailedWritesAreLoggedOnceAndReadsStillWork) {
    TempFolder folder;
    const fs::path file = StoreFilePath(folder.path());
    {
        SqliteKeyValueStore store(file);
        // Stored through the ordinary file system, before the refusing one is installed.
        store.SetString("cds", "before");
    }
    RefusingDisk disk;
    {
        LogCapture log;
        SqliteKeyValueStore store(file);
        // Opening has to succeed while writes still work; otherwise the test would be about a
        // store that failed to open.
        ASSERT_TRUE(store.isPersistent());
        disk.failing = true;
        store.SetString("cds", "after");
        store.SetString("cds", "again");
        store.SetInt("vq", 1);
        store.DeleteAll();
        // A failed write must not be visible in the running store either: it answers what is on
        // disk, and the failed DeleteAll has removed nothing.
        EXPECT_EQ(store.GetString("cds", "default"), "before");
        EXPECT_EQ(store.GetInt("vq", -1), -1);
        // Four calls fail, but the three writes share one line and the deletion has its own.
        EXPECT_EQ(log.Count(LogLevel::Error), 2) << "one line for writing, one for deleting";
        EXPECT_TRUE(log.Contains(LogLevel::Error, "could not write \"cds\""));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "could not delete all keys"));
        // Writes are allowed again before the store closes at the end of this scope.
        disk.failing = false;
    }
    SqliteKeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetString("cds", "default"), "before") << "nothing half-written";
}

// ------------------------------------------------------------ damaged and read-only saves

std::string ReadBytes(const fs::path& file) {
    // Binary mode keeps the bytes exactly as they are on disk, which the before-and-after
    // comparisons depend on.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string RandomBytes(std::size_t count, unsigned seed) {
    // The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on
    // every run.
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = char(random() & 0xff);
    return bytes;
}

// Enough rows to fill many pages, so a damaged page leaves others readable.
std::map<std::string, std::string> SavedRows() {
    std::map<std::string, std::string> rows;
    for (int i = 0; i < 400; ++i) {
        // Starting at 1000 gives all 400 keys the same width, "key 1000" to "key 1399". Each value
        // is 13 characters plus 60 repeated letters, so the text alone comes to about 32 KB, or
        // some eight pages of 4096 bytes.
        const std::string n = std::to_string(1000 + i);
        rows["key " + n] = "value of " + n + std::string(60, char('a' + i % 26));
    }
    return rows;
}

// A healthy save holding `rows`, closed cleanly (no write-ahead log left).
std::string HealthySave(const fs::path& folder, const std::map<std::string, std::string>& rows) {
    // The name differs from the store's own, so this file is neither opened by the test's store
    // nor counted as a kept one.
    const fs::path file = folder / "healthy.sqlite3";
    {
        // The scope closes the store before the bytes are read; until then, rows could still be in
        // the write-ahead log and missing from the file.
        SqliteKeyValueStore store(file);
        for (const auto& [key, value] : rows) store.SetString(key, value);
    }
    return ReadBytes(file);
}

std::vector<fs::path> KeptFiles(const fs::path& folder) {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The log and index kept beside a damaged file carry the same prefix. They are left out so
        // that one damaged save counts as one entry.
        if (name.starts_with("prefs.sqlite3.damaged-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm"))
            kept.push_back(entry.path());
    }
    // Directory order is unspecified, so the result is sorted before it is compared.
    std::sort(kept.begin(), kept.end());
    return kept;
}

// "prefs.sqlite3.damaged-" and the date and time: "20261223-201500".
bool IsDamagedName(const std::string& name) {
    const std::string prefix = "prefs.sqlite3.damaged-";
    // Fifteen characters follow the prefix: eight digits, a dash at offset 8 and six digits. Only
    // this shape is checked, not whether the date exists.
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 15) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const bool dash = i == prefix.size() + 8;
        if (dash ? name[i] != '-' : (name[i] < '0' || name[i] > '9')) return false;
    }
    return true;
}

struct DamageCase {
    const char* name;
    // Gets the bytes of a healthy save and returns those to put in its place; some cases ignore
    // the input and make up their own.
    std::function<std::string(const std::string& healthy)> damage;
    bool damaged;      // false: a file the store takes as it is
    // The exact number depends on how the rows fall on pages, so a partly damaged case gives a
    // range: 1 to 399 means that something was saved and something was lost.
    int minRecovered;  // rows read back, out of SavedRows()
    int maxRecovered;
    bool companions;  // -wal and -shm files lie beside it
};

class DamagedSave : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSave, IsKeptAsideRecoveredAndReplacedByAFreshStore) {
    const DamageCase& c = GetParam();
    TempFolder folder;
    const auto rows = SavedRows();
    const std::string damagedBytes = c.damage(HealthySave(folder.path(), rows));
    const fs::path file = StoreFilePath(folder.path());
    WriteBytes(file, damagedBytes);
    // Kept in a variable for comparison later. The index bytes are not, as only the existence of
    // that file is checked.
    const std::string walBytes = RandomBytes(3000, 11);
    if (c.companions) {
        WriteBytes(file.string() + "-wal", walBytes);
        WriteBytes(file.string() + "-shm", RandomBytes(2000, 12));
    }

    // Declared outside the scope because the next start has to find exactly as many rows as this
    // one recovered.
    int recovered = 0;
    {
        LogCapture log;
        SqliteKeyValueStore store(file, SqliteKeyValueStore::DamagedFile::SetAside);
        EXPECT_TRUE(store.isPersistent());
        for (const auto& [key, value] : rows) {
            // A row may be lost, but a row that is present must have its exact value; a garbled
            // one fails the test.
            if (!store.HasKey(key)) continue;
            ++recovered;
            EXPECT_EQ(store.GetString(key), value) << key;
        }
        EXPECT_GE(recovered, c.minRecovered);
        EXPECT_LE(recovered, c.maxRecovered);

        const StoreNotice notice = store.recoveryNotice();
        if (!c.damaged) {
            EXPECT_TRUE(store.keptDamagedFile().empty());
            EXPECT_TRUE(KeptFiles(folder.path()).empty());
            EXPECT_FALSE(notice);
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
        } else {
            const fs::path kept = store.keptDamagedFile();
            // Exactly one file may have been set aside, and it must be the one the store names.
            ASSERT_EQ(KeptFiles(folder.path()), std::vector<fs::path>{kept});
            EXPECT_TRUE(IsDamagedName(kept.filename().string())) << kept;
            // Compared inside EXPECT_TRUE, so a mismatch does not print thousands of raw bytes.
            EXPECT_TRUE(ReadBytes(kept) == damagedBytes) << "the damaged file is kept as it was";
            if (c.companions) {
                EXPECT_TRUE(ReadBytes(kept.string() + "-wal") == walBytes);
                // The log's index is SQLite's own cache, rebuilt on every open.
                EXPECT_TRUE(fs::exists(kept.string() + "-shm"));
                // The fresh store may have a log of its own at this path, so its existence alone
                // is no failure; only the old contents are. The file is read only if it exists.
                EXPECT_FALSE(fs::exists(file.string() + "-wal") &&
                             ReadBytes(file.string() + "-wal") == walBytes)
                    << "the old log must not be read into the fresh store";
            }
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains(LogLevel::Error, "kept it as \"" + kept.string() + "\""));
            // The text stops before a possible plural ending, so it matches for one value as well
            // as for many.
            EXPECT_TRUE(log.Contains(LogLevel::Error,
                                     "recovered " + std::to_string(recovered) + " saved value"));
            EXPECT_EQ(notice.kind, StoreNotice::Kind::SaveRecovered);
            EXPECT_NE(notice.text.find(kept.string()), std::string::npos) << notice.text;
            store.DismissRecoveryNotice();
            EXPECT_FALSE(store.recoveryNotice()) << "told once";
        }
        // Written to the replacement store, to show that it takes new values and keeps them for
        // the next start.
        store.SetString("cds", "MzU6");
        store.SetInt("vq", 2);
    }

    // The next start finds a healthy store with what was recovered and saved.
    LogCapture log;
    SqliteKeyValueStore next(file, SqliteKeyValueStore::DamagedFile::SetAside);
    EXPECT_TRUE(next.isPersistent());
    EXPECT_FALSE(next.recoveryNotice());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(next.GetString("cds"), "MzU6");
    EXPECT_EQ(next.GetInt("vq"), 2);
    int stillThere = 0;
    // The comparison adds 1 for each match. A lost key answers an empty string, which no saved
    // value equals.
    for (const auto& [key, value] : rows) stillThere += next.GetString(key) == value;
    EXPECT_EQ(stillThere, recovered);
    // The second start must not set anything aside again.
    EXPECT_EQ(KeptFiles(folder.path()).size(), c.damaged ? 1u : 0u);
}

constexpr std::size_t kPage = 4096;  // SQLite's default page size

// Random bytes and plain text give nothing back, while the cut and scrambled copies must give back
// part of the rows. An empty file is valid to SQLite as a new database, so that case expects no
// error and no kept file.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSave,
    ::testing::Values(DamageCase{"RandomBytes",
                                 [](const std::string&) { return RandomBytes(5 * kPage, 7); }, true,
                                 0, 0, true},
                      DamageCase{"TextFile",
                                 [](const std::string&) {
                                     return std::string("cds=35\nlevelProgression=lvl1name,1,0\n");
                                 },
                                 true, 0, 0, false},
                      DamageCase{"TruncatedCopy",
                                 [](const std::string& healthy) {
                                     // The extra 100 bytes make the cut fall inside a page. A save
                                     // of ten pages, 40960 bytes, would keep 20580: five whole
                                     // pages and a piece of the sixth.
                                     return healthy.substr(0, healthy.size() / 2 + 100);
                                 },
                                 true, 1, 399, false},
                      DamageCase{"ScrambledPages",
                                 [](const std::string& healthy) {
                                     // Two leaf pages in the middle of the table; the schema
                                     // (page 1) and the table's root (page 2) stay.
                                     std::string bytes = healthy;
                                     // Dividing before multiplying rounds down to a page boundary.
                                     // With ten pages the offset is 5 * 4096 = 20480, so the sixth
                                     // and seventh pages are overwritten.
                                     const std::size_t at = (bytes.size() / kPage / 2) * kPage;
                                     bytes.replace(at, 2 * kPage, RandomBytes(2 * kPage, 9));
                                     return bytes;
                                 },
                                 true, 1, 399, false},
                      DamageCase{"EmptyFile", [](const std::string&) { return std::string(); },
                                 false, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A save that can be read but not written: the game plays with its values and
// is told that this run's progress will not be kept; the file stays as it was.
struct ReadOnlyCase {
    const char* name;
    bool logNotCheckpointed;  // the last writes are still in the write-ahead log
};

class ReadOnlySave : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlySave, IsLoadedIntoMemoryAndLeftUnchanged) {
    TempFolder folder;
    const fs::path file = StoreFilePath(folder.path());
    {
        // Written under another name and then copied, so the test decides which of SQLite's files
        // end up beside the save.
        SqliteKeyValueStore writer(folder.path() / "writer.sqlite3");
        writer.SetString("cds", "MzU6");  // 35 diamonds
        writer.SetInt("vq", 2);
        // The copy is made while the writer is still open, since closing it would move the log
        // into the main file and remove it.
        if (GetParam().logNotCheckpointed) {
            // As a killed game leaves it: the file with its log and index.
            for (const char* suffix : {"", "-wal", "-shm"})
                fs::copy_file(folder.path() / ("writer.sqlite3" + std::string(suffix)),
                              file.string() + suffix);
            // Makes sure the case is what it claims to be: an empty log would leave nothing to
            // read from it.
            ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
        }
    }
    // Here the writer has been closed, so the main file alone holds both values.
    if (!GetParam().logNotCheckpointed) fs::copy_file(folder.path() / "writer.sqlite3", file);
    const std::string before = ReadBytes(file);

    // Installed only after the save has been prepared, so the writing above was not restricted.
    RefusingDisk disk;
    disk.readOnly = true;
    {
        LogCapture log;
        // Setting damaged files aside is allowed here, yet a file that can merely not be written
        // must not be treated as damaged.
        SqliteKeyValueStore store(file, SqliteKeyValueStore::DamagedFile::SetAside);
        EXPECT_FALSE(store.isPersistent());
        EXPECT_EQ(store.GetString("cds"), "MzU6");
        EXPECT_EQ(store.GetInt("vq"), 2);
        // Being unable to write is reported as one warning and a notice to the player, not as an
        // error.
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"" + file.string() + "\" cannot be written"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "will not be kept"));
        const StoreNotice notice = store.recoveryNotice();
        EXPECT_EQ(notice.kind, StoreNotice::Kind::ProgressNotKept);
        EXPECT_NE(notice.text.find("will not be kept"), std::string::npos) << notice.text;

        // These changes live in memory only; the checks after the scope show that the file never
        // received them.
        store.SetString("cds", "NDA6");  // the game goes on with the loaded values
        store.DeleteKey("vq");
        EXPECT_EQ(store.GetString("cds"), "NDA6");
        EXPECT_FALSE(store.HasKey("vq"));
        store.Flush();
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << "playing from memory raises no errors";
        EXPECT_TRUE(KeptFiles(folder.path()).empty()) << "a readable save is not damaged";
    }
    EXPECT_EQ(ReadBytes(file), before);
    // Takes effect for files opened from now on, which is why the next store can write.
    disk.readOnly = false;
    SqliteKeyValueStore writable(file);
    EXPECT_TRUE(writable.isPersistent());
    // The values are those from before the read-only run: the overwritten key has its old text and
    // the deleted one is back. After a kill they come from the log, which must therefore have
    // survived too.
    EXPECT_EQ(writable.GetString("cds"), "MzU6");
    EXPECT_EQ(writable.GetInt("vq"), 2);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadOnlySave,
                         ::testing::Values(ReadOnlyCase{"ClosedCleanly", false},
                                           ReadOnlyCase{"AfterAKill", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ the data folder

class ScopedEnv {
public:
    // Sets a variable for the lifetime of the object, or removes it when the value is null. The
    // name is kept as a pointer, so it has to outlive the object, as a literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string at once, because the memory getenv returns may change with the
        // setenv below.
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    // Empty means the variable was not set before, which the destructor restores differently from
    // one set to an empty string.
    std::optional<std::string> old_;
};

TEST(GameDataDirectory, PicksTheOverrideThenXdgThenHomeAndCreatesIt) {
    TempFolder folder;
    const fs::path home = folder.path() / "home";
    const fs::path xdg = folder.path() / "xdg";
    // Stays in place for the whole test, so that the fallback to the home folder lands in the
    // temporary one.
    ScopedEnv homeVar("HOME", home.c_str());
    struct Case {
        // Null removes the variable. Null, empty and relative values must all lead to the folder
        // under HOME.
        const char* xdgValue;
        std::string overrideDir;
        fs::path expected;
    } cases[] = {
        {xdg.c_str(), (folder.path() / "given").string(), folder.path() / "given"},
        {xdg.c_str(), "", xdg / "wallwatch"},
        {nullptr, "", home / ".local" / "share" / "wallwatch"},
        {"", "", home / ".local" / "share" / "wallwatch"},
        {"relative/ignored", "", home / ".local" / "share" / "wallwatch"},
    };
    for (const auto& c : cases) {
        // Renewed for each case and undone at the end of the pass, so no case sees the value of
        // the one before.
        ScopedEnv xdgVar("XDG_DATA_HOME", c.xdgValue);
        const fs::path dir = GameDataDirectory(c.overrideDir);
        EXPECT_EQ(dir, c.expected);
        // Neither the home nor the xdg folder exists beforehand, so missing parent folders have to
        // be created too.
        EXPECT_TRUE(fs::is_directory(dir)) << dir;
    }
    EXPECT_EQ(StoreFilePath(xdg).parent_path(), xdg);
}

TEST(GameDataDirectory, AFolderThatCannotBeMadeIsLoggedAndTheStoreStillWorks) {
    TempFolder folder;
    // A regular file stands where a folder would be needed, so creating anything beneath it fails
    // for every user.
    std::ofstream(folder.path() / "file") << "in the way";
    LogCapture log;
    const fs::path dir = GameDataDirectory((folder.path() / "file" / "data").string());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot create the data folder"));
    // The folder does not exist, so the store cannot open a file there and has to hold its values
    // in memory.
    SqliteKeyValueStore store(StoreFilePath(dir));
    store.SetInt("vq", 1);
    EXPECT_EQ(store.GetInt("vq"), 1);
}

}  // namespace
}  // namespace ww
