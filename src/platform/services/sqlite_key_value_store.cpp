// SqliteKeyValueStore: one connection, one table, one prepared statement per
// operation. Keys and values are always bound as parameters.
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/services/key_value_store.h"

namespace ww {
namespace {

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Resets a statement when its use ends, so that it drops its bindings and its
// read transaction even on an early return.
class StatementUse {
public:
    explicit StatementUse(const Statement& statement) : statement_(statement.get()) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_;
};

using Value = std::variant<int, std::string>;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
// `value` has no declared type, so SQLite keeps each value as the type it was bound with.
constexpr const char* kSelectHas = "SELECT 1 FROM entries WHERE key = ?1";
constexpr const char* kSelectValue = "SELECT value FROM entries WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO entries (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeleteKey = "DELETE FROM entries WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM entries";
constexpr const char* kCheckpoint = "PRAGMA wal_checkpoint(TRUNCATE)";
constexpr const char* kRowsForward = "SELECT key, value FROM entries ORDER BY key";
constexpr const char* kRowsBackward = "SELECT key, value FROM entries ORDER BY key DESC";

using Row = std::pair<std::string, Value>;

// Why a file could not be used as the store.
enum class Problem { None, Damaged, Other };

Problem ProblemOf(int resultCode) {
    const int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Problem::Damaged
                                                                 : Problem::Other;
}

// A stored value as the store hands it out; other types were not written by us.
std::optional<Value> ColumnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 n = sqlite3_column_int64(statement, column);
            return int(std::clamp<sqlite3_int64>(n, INT_MIN, INT_MAX));
        }
        case SQLITE_TEXT: {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            const int bytes = sqlite3_column_bytes(statement, column);
            return std::string(text ? text : "", std::size_t(bytes));
        }
        default:
            return std::nullopt;
    }
}

// `file` as the path of a "file:" URI.
std::string UriPath(const std::string& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri;
    for (unsigned char c : file) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '-' || c == '_' ||
                           c == '~';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// Every row that can still be read from `file`, which is opened read-only and
// never changed. A damaged b-tree stops a scan at its first bad page, so the
// rows are read from both ends. `error` tells why nothing (or not every row)
// could be read.
std::vector<Row> ReadRows(const std::string& file, std::string& error) {
    // "mode=ro" reads the write-ahead log too; "immutable" needs neither the
    // log nor its index, for a folder where they cannot be made.
    const char* const options[] = {"?mode=ro", "?immutable=1"};
    std::vector<Row> rows;
    for (const char* option : options) {
        sqlite3* raw = nullptr;
        const std::string uri = "file:" + UriPath(file) + option;
        const int rc =
            sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        Connection connection(raw);
        if (rc != SQLITE_OK) {
            error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
            continue;
        }
        // Lets a truncated file be read up to where it ends (otherwise its
        // header's page count makes the whole file unreadable); harmless on a
        // connection that cannot write.
        sqlite3_exec(raw, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
        std::set<std::string, std::less<>> seen;
        bool opened = false;
        for (const char* sql : {kRowsForward, kRowsBackward}) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr) != SQLITE_OK) {
                error = sqlite3_errmsg(raw);
                break;
            }
            opened = true;
            Statement owned(statement);
            int step;
            while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
                auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                std::string name(key ? key : "", std::size_t(sqlite3_column_bytes(statement, 0)));
                auto value = ColumnValue(statement, 1);
                if (value && seen.insert(name).second) rows.emplace_back(name, std::move(*value));
            }
            if (step == SQLITE_DONE) {
                error.clear();
                break;  // the whole table was read: no need for the other end
            }
            error = sqlite3_errmsg(raw);
        }
        if (opened) break;
    }
    return rows;
}

// "20261223-201500" for now, in local time.
std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A name beside `file` that says it is damaged and since when; never one in use.
std::filesystem::path KeptName(const std::filesystem::path& file) {
    const std::string base = file.string() + ".damaged-" + Timestamp();
    std::filesystem::path kept = base;
    std::error_code ignored;
    for (int n = 2; std::filesystem::exists(kept, ignored) ||
                    std::filesystem::exists(kept.string() + "-wal", ignored);
         ++n)
        kept = base + "-" + std::to_string(n);
    return kept;
}

// SQLite's companions of a database file; they belong to it and move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

}  // namespace

class SqliteKeyValueStore::Database {
public:
    // Opens (creating it if needed) the database at `file` for reading and
    // writing; on failure returns null, describes the problem in `error` and
    // tells whether the file is damaged.
    static std::unique_ptr<Database> Open(const std::string& file, std::string& error,
                                          Problem& problem) {
        auto db = std::unique_ptr<Database>(new Database(file));
        problem = db->Connect(error);
        if (problem != Problem::None) return nullptr;
        return db;
    }

    // An empty database in memory: the values of this run only.
    static std::unique_ptr<Database> InMemory(std::string& error) {
        Problem ignored;
        return Open(":memory:", error, ignored);
    }

    // Writes `rows` in one transaction.
    void Insert(const std::vector<Row>& rows) {
        std::string error;
        const bool inTransaction = Execute("BEGIN", error);
        for (const auto& [key, value] : rows) Set(key, value);
        if (inTransaction && !Execute("COMMIT", error)) Failed("write the recovered values", {});
    }

    bool Has(std::string_view key) const {
        StatementUse use(has_);
        if (!BindKey(use, key, "look up")) return false;
        const int rc = sqlite3_step(use.get());
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) Failed("look up", key);
        return false;
    }

    std::optional<Value> Get(std::string_view key) const {
        StatementUse use(select_);
        if (!BindKey(use, key, "read")) return std::nullopt;
        const int rc = sqlite3_step(use.get());
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc != SQLITE_ROW) {
            Failed("read", key);
            return std::nullopt;
        }
        return ColumnValue(use.get(), 0);  // a type not written by us reads as missing
    }

    void Set(std::string_view key, const Value& value) {
        StatementUse use(upsert_);
        if (!BindKey(use, key, "write")) return;
        int rc;
        if (auto* number = std::get_if<int>(&value)) {
            rc = sqlite3_bind_int64(use.get(), 2, *number);
        } else {
            const auto& text = std::get<std::string>(value);
            rc = sqlite3_bind_text(use.get(), 2, text.data(), int(text.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK || sqlite3_step(use.get()) != SQLITE_DONE) Failed("write", key);
    }

    void Delete(std::string_view key) {
        StatementUse use(deleteKey_);
        if (!BindKey(use, key, "delete")) return;
        if (sqlite3_step(use.get()) != SQLITE_DONE) Failed("delete", key);
    }

    void DeleteAll() {
        StatementUse use(deleteAll_);
        if (sqlite3_step(use.get()) != SQLITE_DONE) Failed("delete all keys", {});
    }

    void Checkpoint() {
        if (sqlite3_exec(connection_.get(), kCheckpoint, nullptr, nullptr, nullptr) != SQLITE_OK)
            Failed("flush", {});
    }

private:
    explicit Database(std::string file) : file_(std::move(file)) {}

    Problem Connect(std::string& error) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(file_.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        connection_.reset(raw);  // a failed open still hands back a handle to close
        if (rc != SQLITE_OK) {
            error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
            return ProblemOf(rc);
        }
        // SQLite falls back to reading only when the system refuses to write.
        if (sqlite3_db_readonly(raw, "main") == 1) {
            error = "the system opened it for reading only";
            return Problem::Other;
        }
        sqlite3_extended_result_codes(raw, 1);
        // A file found damaged is closed as it is: a checkpoint on close would
        // write the log into it before it is set aside.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(raw, 2000);  // another process on the same file waits, not fails
        std::string journalMode;
        if (!Execute("PRAGMA journal_mode=WAL", error, &journalMode) ||
            !Execute("PRAGMA synchronous=NORMAL", error) || !Execute(kCreateTable, error))
            return ProblemOf(lastResult_);
        // A damaged page shows only when it is read; find it now, while the
        // file can still be set aside, rather than on some later save.
        std::string check;
        if (!Execute("PRAGMA quick_check(1)", error, &check)) return ProblemOf(lastResult_);
        if (check != "ok") {
            error = "database disk image is malformed (" + check + ")";
            return Problem::Damaged;
        }
        if (journalMode != "wal" && journalMode != "memory")
            Log::Warning("key-value store \"" + file_ + "\": write-ahead log unavailable, using " +
                         journalMode + " journal");
        const bool prepared =
            Prepare(kSelectHas, has_, error) && Prepare(kSelectValue, select_, error) &&
            Prepare(kUpsert, upsert_, error) && Prepare(kDeleteKey, deleteKey_, error) &&
            Prepare(kDeleteAll, deleteAll_, error);
        if (!prepared) return ProblemOf(sqlite3_errcode(raw));
        // A healthy store folds its log back into the file when it closes.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return Problem::None;
    }

    // Runs `sql`; the first column of its first row goes to `firstValue`.
    bool Execute(const char* sql, std::string& error, std::string* firstValue = nullptr) {
        auto keepFirst = [](void* out, int columns, char** values, char**) -> int {
            auto* text = static_cast<std::string*>(out);
            if (text && text->empty() && columns > 0 && values[0]) *text = values[0];
            return 0;
        };
        char* message = nullptr;
        const int rc = sqlite3_exec(connection_.get(), sql, keepFirst, firstValue, &message);
        lastResult_ = rc;
        if (rc == SQLITE_OK) return true;
        error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return false;
    }

    bool Prepare(const char* sql, Statement& out, std::string& error) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(connection_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw,
                               nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(connection_.get());
            return false;
        }
        out.reset(raw);
        return true;
    }

    bool BindKey(const StatementUse& use, std::string_view key, const char* operation) const {
        // A null pointer would bind SQL NULL; the empty key is a key like any other.
        const char* text = key.data() ? key.data() : "";
        if (sqlite3_bind_text(use.get(), 1, text, int(key.size()), SQLITE_TRANSIENT) == SQLITE_OK)
            return true;
        Failed(operation, key);
        return false;
    }

    // Logs the first failure of each kind of operation; a broken disk would
    // otherwise repeat the same line on every save.
    void Failed(std::string_view operation, std::string_view key) const {
        if (!loggedFailures_.emplace(operation).second) return;
        std::string line = "key-value store \"" + file_ + "\": could not " + std::string(operation);
        if (!key.empty()) line += " \"" + std::string(key) + "\"";
        line += ": " + std::string(sqlite3_errmsg(connection_.get())) +
                " (further failures of this kind are not logged)";
        Log::Error(line);
    }

    std::string file_;
    Connection connection_;  // declared first: closed after every statement is finalized
    Statement has_, select_, upsert_, deleteKey_, deleteAll_;
    mutable std::set<std::string, std::less<>> loggedFailures_;
    int lastResult_ = SQLITE_OK;
};

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path file, DamagedFile damaged)
    : file_(std::move(file)) {
    std::string error;
    Problem problem = Problem::None;
    db_ = Database::Open(file_.string(), error, problem);
    persistent_ = db_ != nullptr;
    if (persistent_) return;
    if (problem == Problem::Damaged && damaged == DamagedFile::SetAside &&
        SetAsideAndStartFresh(error))
        return;
    // A damaged file left where it is is not read: it stays as it was found.
    if (problem == Problem::Other && LoadReadOnlyCopy(error, false)) return;
    Log::Error("key-value store: cannot open \"" + file_.string() + "\": " + error +
               "; saved values are kept in memory for this run only");
    notice_ = {StoreNotice::Kind::ProgressNotKept,
               "The saved game \"" + file_.string() + "\" could not be opened (" + error +
                   "). The game goes on, but this run's progress will not be kept.",
               file_.string()};
    db_ = Database::InMemory(error);
    if (!db_) Log::Error("key-value store: no in-memory database either: " + error);
}

// The damaged file and its companions move to a kept name; what can be read
// from the kept copy goes into a fresh file. When the file cannot be moved it
// stays as it is and is read into memory; false when even that fails.
bool SqliteKeyValueStore::SetAsideAndStartFresh(const std::string& problem) {
    db_.reset();  // closed before it is moved
    namespace fs = std::filesystem;
    const fs::path kept = KeptName(file_);
    std::error_code error;
    fs::rename(file_, kept, error);
    if (error) {
        // A folder that takes no new names cannot take a fresh store either.
        return LoadReadOnlyCopy(problem + "; it cannot be set aside: " + error.message(), true);
    }
    keptDamaged_ = kept;
    // A log left behind would be read into the fresh file as if it were its own.
    std::string stuckCompanion;
    for (const char* companion : kCompanions) {
        const fs::path from = file_.string() + companion;
        if (!fs::exists(from, error)) continue;
        fs::rename(from, kept.string() + companion, error);
        if (error)
            stuckCompanion = "\"" + from.string() + "\" could not be moved: " + error.message();
    }

    std::string readError;
    const std::vector<Row> rows = ReadRows(kept.string(), readError);
    std::string openError = stuckCompanion;
    Problem freshProblem = Problem::None;
    if (stuckCompanion.empty()) db_ = Database::Open(file_.string(), openError, freshProblem);
    persistent_ = db_ != nullptr;
    if (!db_) db_ = Database::InMemory(openError);
    if (db_) {
        db_->Insert(rows);
        if (persistent_) db_->Checkpoint();
    }
    const std::string recovered =
        std::to_string(rows.size()) + (rows.size() == 1 ? " saved value" : " saved values");
    Log::Error(
        "key-value store: \"" + file_.string() + "\" is damaged (" + problem + "); kept it as \"" +
        kept.string() + "\" and recovered " + recovered +
        (readError.empty() ? std::string() : " (the rest is unreadable: " + readError + ")") +
        (persistent_ ? " into a fresh store"
                     : "; no fresh store could be made (" + openError +
                           "), values are kept in memory for this run only"));
    notice_ = {persistent_ ? StoreNotice::Kind::SaveRecovered : StoreNotice::Kind::ProgressNotKept,
               "The saved game was damaged. It was kept as \"" + kept.string() + "\"; " +
                   recovered + " could be read back" +
                   (persistent_ ? "." : ", but this run's progress will not be kept."),
               kept.string()};
    return true;
}

// The game plays from a copy in memory of what the file holds; nothing of
// this run reaches the file. False when the file cannot be read either.
bool SqliteKeyValueStore::LoadReadOnlyCopy(const std::string& problem, bool damaged) {
    std::string readError;
    std::vector<Row> rows = ReadRows(file_.string(), readError);
    // Nothing read and a reason: the file is no more readable than writable.
    if (rows.empty() && !readError.empty()) return false;
    std::string error;
    db_ = Database::InMemory(error);
    if (!db_) return false;
    db_->Insert(rows);
    persistent_ = false;
    const std::string loaded =
        std::to_string(rows.size()) + (rows.size() == 1 ? " saved value" : " saved values");
    Log::Warning(std::string("key-value store: \"") + file_.string() + "\" " +
                 (damaged ? "is damaged" : "cannot be written") + " (" + problem + "); loaded " +
                 loaded + " from it read-only, and progress made in this run " +
                 "will not be kept");
    notice_ = {StoreNotice::Kind::ProgressNotKept,
               "The saved game \"" + file_.string() + "\" " +
                   (damaged ? "is damaged and cannot be replaced" : "cannot be written") +
                   ". It was loaded, but this run's progress will not be kept.",
               file_.string()};
    return true;
}

SqliteKeyValueStore::~SqliteKeyValueStore() = default;

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    return db_ && db_->Has(key);
}

std::string SqliteKeyValueStore::GetString(std::string_view key,
                                           std::string_view defaultValue) const {
    if (db_) {
        if (auto value = db_->Get(key))
            if (auto* text = std::get_if<std::string>(&*value)) return std::move(*text);
    }
    return std::string(defaultValue);
}

int SqliteKeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    if (db_) {
        if (auto value = db_->Get(key))
            if (auto* number = std::get_if<int>(&*value)) return *number;
    }
    return defaultValue;
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    if (db_) db_->Set(key, std::string(value));
}

void SqliteKeyValueStore::SetInt(std::string_view key, int value) {
    if (db_) db_->Set(key, value);
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
    if (db_) db_->Delete(key);
}

void SqliteKeyValueStore::DeleteAll() {
    if (db_) db_->DeleteAll();
}

void SqliteKeyValueStore::Flush() {
    if (db_) db_->Checkpoint();
}

}  // namespace ww
