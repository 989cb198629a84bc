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
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/log.h"

namespace ww {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "wallwatch-store-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// ------------------------------------------------------------ shared behaviour

struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<KeyValueStore>(const fs::path& folder)> make;
};

class EveryStore : public ::testing::TestWithParam<StoreKind> {
protected:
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
    const std::string withNul("a\0b", 3);
    struct TextCase {
        const char* key;
        std::string value;
    } texts[] = {{"plain", "Q0RTOjEyOjo="},
                 {"empty", ""},
                 {"unicode", "Configurações ✓"},
                 {"nul inside", withNul},
                 {"'); DROP TABLE entries; --", "x'); DELETE FROM entries; --"},
                 {"", "the empty key is a key"}};
    for (const auto& c : texts) store->SetString(c.key, c.value);
    const int ints[] = {0, 1, -1, INT_MAX, INT_MIN};
    for (int n : ints) store->SetInt("int " + std::to_string(n), n);

    for (const auto& c : texts) {
        EXPECT_TRUE(store->HasKey(c.key)) << c.key;
        EXPECT_EQ(store->GetString(c.key, "default"), c.value) << c.key;
    }
    for (int n : ints) EXPECT_EQ(store->GetInt("int " + std::to_string(n), 42), n);
}

TEST_P(EveryStore, AKeyAnswersOnlyInTheTypeItWasWrittenWith) {
    store->SetString("lang", "English");
    store->SetInt("vibrate", 1);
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
    fs::path file = StoreFilePath(folder.path());
};

TEST_F(SqliteStoreTest, ValuesSurviveReopeningAndTheFileIsInWalMode) {
    {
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
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* mode = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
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
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        SqliteKeyValueStore store(file);
        store.SetString("cds", "NTAwOg==");
        store.SetInt("vq", 3);
        const char done = store.isPersistent() ? 'y' : 'n';
        if (write(pipeEnds[1], &done, 1) != 1) _exit(2);
        for (;;) pause();  // the parent kills us here
    }
    close(pipeEnds[1]);
    char report = 0;
    const bool reported = read(pipeEnds[0], &report, 1) == 1;
    close(pipeEnds[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(reported) << "the child died before writing";
    ASSERT_EQ(report, 'y') << "the child could not open the store";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    SqliteKeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetString("cds"), "NTAwOg==");
    EXPECT_EQ(reopened.GetInt("vq"), 3);
}

// A file that cannot be a database: a missing folder, a folder, a text file.
struct BadFileCase {
    const char* name;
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
        SqliteKeyValueStore store(file);
        store.SetString("cds", "x");
        store.DeleteAll();
        store.Flush();
    }
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, notes);
}

// A disk that refuses writes once asked to: SQLite's default file system
// with every write answered by an I/O error while `failing` is set. It works
// for every user (root writes through read-only permissions).
class RefusingDisk {
public:
    RefusingDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "wallwatch-refusing-disk";
        vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);  // the default for every store opened meanwhile
    }
    ~RefusingDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    RefusingDisk(const RefusingDisk&) = delete;
    RefusingDisk& operator=(const RefusingDisk&) = delete;

    bool failing = false;

private:
    // Our file record, with the real file's record right behind it.
    struct File {
        sqlite3_file base;
        RefusingDisk* disk;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File& Of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* out, int flags,
                    int* outFlags) {
        auto* disk = static_cast<RefusingDisk*>(vfs->pAppData);
        File& file = Of(out);
        file.base.pMethods = nullptr;
        file.disk = disk;
        int rc = disk->real_->xOpen(disk->real_, name, file.real(), flags, outFlags);
        if (rc != SQLITE_OK || !file.real()->pMethods) return rc;
        // One table of methods for all files: each forwards to the real file.
        disk->methods_ = *file.real()->pMethods;
        disk->methods_.xClose = [](sqlite3_file* f) {
            return Of(f).real()->pMethods->xClose(Of(f).real());
        };
        disk->methods_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
            return Of(f).real()->pMethods->xRead(Of(f).real(), p, n, at);
        };
        disk->methods_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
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
        file.base.pMethods = &disk->methods_;
        return rc;
    }

    sqlite3_vfs* real_ = nullptr;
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
        store.SetString("cds", "before");
    }
    RefusingDisk disk;
    {
        LogCapture log;
        SqliteKeyValueStore store(file);
        ASSERT_TRUE(store.isPersistent());
        disk.failing = true;
        store.SetString("cds", "after");
        store.SetString("cds", "again");
        store.SetInt("vq", 1);
        store.DeleteAll();
        EXPECT_EQ(store.GetString("cds", "default"), "before");
        EXPECT_EQ(store.GetInt("vq", -1), -1);
        EXPECT_EQ(log.Count(LogLevel::Error), 2) << "one line for writing, one for deleting";
        EXPECT_TRUE(log.Contains(LogLevel::Error, "could not write \"cds\""));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "could not delete all keys"));
        disk.failing = false;
    }
    SqliteKeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetString("cds", "default"), "before") << "nothing half-written";
}

// ------------------------------------------------------------ the data folder

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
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
    std::optional<std::string> old_;
};

TEST(GameDataDirectory, PicksTheOverrideThenXdgThenHomeAndCreatesIt) {
    TempFolder folder;
    const fs::path home = folder.path() / "home";
    const fs::path xdg = folder.path() / "xdg";
    ScopedEnv homeVar("HOME", home.c_str());
    struct Case {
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
        ScopedEnv xdgVar("XDG_DATA_HOME", c.xdgValue);
        const fs::path dir = GameDataDirectory(c.overrideDir);
        EXPECT_EQ(dir, c.expected);
        EXPECT_TRUE(fs::is_directory(dir)) << dir;
    }
    EXPECT_EQ(StoreFilePath(xdg).parent_path(), xdg);
}

TEST(GameDataDirectory, AFolderThatCannotBeMadeIsLoggedAndTheStoreStillWorks) {
    TempFolder folder;
    std::ofstream(folder.path() / "file") << "in the way";
    LogCapture log;
    const fs::path dir = GameDataDirectory((folder.path() / "file" / "data").string());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot create the data folder"));
    SqliteKeyValueStore store(StoreFilePath(dir));
    store.SetInt("vq", 1);
    EXPECT_EQ(store.GetInt("vq"), 1);
}

}  // namespace
}  // namespace ww
