// SqliteKeyValueStore: one connection, one table, one prepared statement per
// operation. Keys and values are always bound as parameters.
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <set>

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

}  // namespace

class SqliteKeyValueStore::Database {
public:
    // Opens (creating it if needed) the database at `file`; on failure returns
    // null and describes the problem in `error`.
    static std::unique_ptr<Database> Open(const std::string& file, std::string& error) {
        auto db = std::unique_ptr<Database>(new Database(file));
        if (!db->Connect(error)) return nullptr;
        return db;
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
        switch (sqlite3_column_type(use.get(), 0)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 n = sqlite3_column_int64(use.get(), 0);
                return int(std::clamp<sqlite3_int64>(n, INT_MIN, INT_MAX));
            }
            case SQLITE_TEXT: {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 0));
                const int bytes = sqlite3_column_bytes(use.get(), 0);
                return std::string(text ? text : "", std::size_t(bytes));
            }
            default:
                return std::nullopt;  // not written by us: treated as missing
        }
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

    bool Connect(std::string& error) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(file_.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        connection_.reset(raw);  // a failed open still hands back a handle to close
        if (rc != SQLITE_OK) {
            error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
            return false;
        }
        sqlite3_extended_result_codes(raw, 1);
        sqlite3_busy_timeout(raw, 2000);  // another process on the same file waits, not fails
        std::string journalMode;
        if (!Execute("PRAGMA journal_mode=WAL", error, &journalMode) ||
            !Execute("PRAGMA synchronous=NORMAL", error) || !Execute(kCreateTable, error))
            return false;
        if (journalMode != "wal" && journalMode != "memory")
            Log::Warning("key-value store \"" + file_ + "\": write-ahead log unavailable, using " +
                         journalMode + " journal");
        return Prepare(kSelectHas, has_, error) && Prepare(kSelectValue, select_, error) &&
               Prepare(kUpsert, upsert_, error) && Prepare(kDeleteKey, deleteKey_, error) &&
               Prepare(kDeleteAll, deleteAll_, error);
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
};

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
    std::string error;
    db_ = Database::Open(file_.string(), error);
    persistent_ = db_ != nullptr;
    if (persistent_) return;
    Log::Error("key-value store: cannot open \"" + file_.string() + "\": " + error +
               "; saved values are kept in memory for this run only");
    db_ = Database::Open(":memory:", error);
    if (!db_) Log::Error("key-value store: no in-memory database either: " + error);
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
