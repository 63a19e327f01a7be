/*
 * Keeps the game's preferences in an SQLite file and writes them late. Setters and deletes change
 * only a map of pending writes plus a delete-all flag; reads ask that map first and the committed
 * rows second; Flush puts everything pending into one transaction, and a Batch holds flushes back
 * until its end. Opening checks the file, moves a damaged one aside and starts a new one, and
 * falls back to a database in memory when the file can't be used. SQLite is reached through a
 * table of function pointers, so Sqlite() is tested before the first call.
 */
#include "engine/platform/PreferenceStore.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/SharedLibrary.h"

namespace engine::platform {
namespace {
// Shared by every store. The journal mode is read while a file is being opened, so Configure has
// to come before Open; onCommitted is looked up at each commit, so a new one counts at once.
PreferenceStore::Settings& StoreSettings() {
    static PreferenceStore::Settings settings;
    return settings;
}

// SQLite, opened when the store is first opened (after the window's first frame) rather than with
// the program. None, logged once, when it or one of its functions is missing: the store then keeps
// this run's values in memory.
struct SqliteLibrary {
    // The types come from the header's own declarations, so a pointer can't drift from the real
    // signature; decltype alone needs no link to the library. A new pointer needs its own line in
    // SqliteTable().
    decltype(&::sqlite3_bind_int64) bind_int64 = nullptr;
    decltype(&::sqlite3_bind_text) bind_text = nullptr;
    decltype(&::sqlite3_busy_timeout) busy_timeout = nullptr;
    decltype(&::sqlite3_clear_bindings) clear_bindings = nullptr;
    decltype(&::sqlite3_close_v2) close_v2 = nullptr;
    decltype(&::sqlite3_column_bytes) column_bytes = nullptr;
    decltype(&::sqlite3_column_int64) column_int64 = nullptr;
    decltype(&::sqlite3_column_text) column_text = nullptr;
    decltype(&::sqlite3_column_type) column_type = nullptr;
    decltype(&::sqlite3_errmsg) errmsg = nullptr;
    decltype(&::sqlite3_exec) exec = nullptr;
    decltype(&::sqlite3_extended_errcode) extended_errcode = nullptr;
    decltype(&::sqlite3_extended_result_codes) extended_result_codes = nullptr;
    decltype(&::sqlite3_finalize) finalize = nullptr;
    decltype(&::sqlite3_open_v2) open_v2 = nullptr;
    decltype(&::sqlite3_prepare_v2) prepare_v2 = nullptr;
    decltype(&::sqlite3_reset) reset = nullptr;
    decltype(&::sqlite3_step) step = nullptr;
    decltype(&::sqlite3_vfs_find) vfs_find = nullptr;
};

// Made with new and never deleted: the store in CurrentStore() may be destroyed as the program
// exits and still calls SQLite then.
SharedTable<SqliteLibrary>& SqliteTable() {
    static auto* table =
        new SharedTable<SqliteLibrary>("preference store: libsqlite3", {"libsqlite3.so.0", "libsqlite3.so"},
                                       [](SymbolBinder& _bind, SqliteLibrary& _t) {
                                           _bind(_t.bind_int64, "sqlite3_bind_int64");
                                           _bind(_t.bind_text, "sqlite3_bind_text");
                                           _bind(_t.busy_timeout, "sqlite3_busy_timeout");
                                           _bind(_t.clear_bindings, "sqlite3_clear_bindings");
                                           _bind(_t.close_v2, "sqlite3_close_v2");
                                           _bind(_t.column_bytes, "sqlite3_column_bytes");
                                           _bind(_t.column_int64, "sqlite3_column_int64");
                                           _bind(_t.column_text, "sqlite3_column_text");
                                           _bind(_t.column_type, "sqlite3_column_type");
                                           _bind(_t.errmsg, "sqlite3_errmsg");
                                           _bind(_t.exec, "sqlite3_exec");
                                           _bind(_t.extended_errcode, "sqlite3_extended_errcode");
                                           _bind(_t.extended_result_codes, "sqlite3_extended_result_codes");
                                           _bind(_t.finalize, "sqlite3_finalize");
                                           _bind(_t.open_v2, "sqlite3_open_v2");
                                           _bind(_t.prepare_v2, "sqlite3_prepare_v2");
                                           _bind(_t.reset, "sqlite3_reset");
                                           _bind(_t.step, "sqlite3_step");
                                           _bind(_t.vfs_find, "sqlite3_vfs_find");
                                       });
    return *table;
}

const SqliteLibrary* Sqlite() {
    return SqliteTable().Get();
}

// Only called once Sqlite() has been found (a database is open, or is being opened).
const SqliteLibrary& Sq() {
    return *Sqlite();
}

std::unique_ptr<PreferenceStore>& CurrentStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

// Runs a statement that returns at most one row of text and gives that text ("" when none).
bool QueryText(sqlite3* _db, const char* _sql, std::string& _out) {
    sqlite3_stmt* stmt = nullptr;
    if (Sq().prepare_v2(_db, _sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    int rc = Sq().step(stmt);
    // No row leaves the text empty and still counts as success; the text has to be copied before
    // finalize, which frees SQLite's buffer.
    _out.clear();
    if (rc == SQLITE_ROW) {
        if (auto* text = Sq().column_text(stmt, 0)) _out = reinterpret_cast<const char*>(text);
    }
    Sq().finalize(stmt);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool Exec(sqlite3* _db, const char* _sql) {
    return Sq().exec(_db, _sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Missing and empty files are new databases; anything else must begin with SQLite's header.
bool LooksLikeDatabase(const std::string& _path) {
    // 15 characters and the terminating zero make the 16 bytes a database file starts with, so the
    // zero is compared too.
    static constexpr char header[] = "SQLite format 3";
    std::FILE* file = std::fopen(_path.c_str(), "rb");
    if (!file) return true;
    char buf[sizeof header] = {};
    size_t n = std::fread(buf, 1, sizeof buf, file);
    std::fclose(file);
    return n == 0 || (n == sizeof buf && std::memcmp(buf, header, sizeof header) == 0);
}

std::string ErrorOf(sqlite3* _db) {
    return _db ? Sq().errmsg(_db) : "out of memory";
}

} // namespace

// Ends in one of four states: on the file, on a fresh file after a damaged one was moved aside, in
// memory, or with nothing but the pending writes when no database can be had.
PreferenceStore::PreferenceStore(std::string _directory, std::string _fileName)
    : directory_(_directory), path_(_directory + "/" + _fileName) {
    std::string whyNot = "no data directory";
    OpenResult result = files::CreateDirectory(_directory) ? OpenDatabase(whyNot) : OpenResult::Unavailable;
    if (result == OpenResult::Ok) return;
    // A failed open can leave a handle or statements behind; they have to go before the file is
    // moved or opened again.
    CloseDatabase();
    if (result == OpenResult::Damaged) {
        Log::Error("preference store [" + path_ + "] is damaged: " + whyNot);
        // The two companions belong to the damaged file; left here, they would lie beside the
        // fresh database under its own names.
        if (auto aside = files::MoveAside(path_, {"-wal", "-shm"})) movedAside_ = *aside;
        // Only a file that is out of the way may be replaced by a fresh one.
        if (!files::Exists(path_) && OpenDatabase(whyNot) == OpenResult::Ok) {
            Log::Warning("preference store [" + path_ + "] started afresh");
            return;
        }
        CloseDatabase();
    }
    // A store that is merely out of reach (locked, no access) is left as it is.
    Log::Error("preference store [" + path_ + "] unavailable (" + whyNot +
               "); keeping preferences in memory");
    OpenInMemory();
}

PreferenceStore::~PreferenceStore() {
    if (HasPendingWrites()) {
        // Inside a batch Flush would merely note the request, and no later flush would come.
        batchDepth_ = 0;
        // The last chance for these writes: worth a longer wait than a frame's.
        if (db_) Sq().busy_timeout(db_, OpenWaitMs);
        Flush();
    }
    CloseDatabase();
}

PreferenceStore::OpenResult PreferenceStore::OpenDatabase(std::string& _whyNot) {
    // Only what SQLite calls damaged moves the file aside; a busy or unreadable file may be healthy.
    auto fail = [&](std::string _reason) {
        // The low byte of an extended code is its primary code: 779 (a corrupt index) & 0xff is
        // 11, SQLITE_CORRUPT. A null handle means that SQLite had no memory for one.
        int code = db_ ? Sq().extended_errcode(db_) & 0xff : SQLITE_NOMEM;
        _whyNot = std::move(_reason);
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? OpenResult::Damaged
                                                               : OpenResult::Unavailable;
    };
    if (!Sqlite()) {
        _whyNot = "no SQLite";
        return OpenResult::Unavailable;
    }
    // A file that is not SQLite's is refused before SQLite opens it, which could reset its journal files.
    if (!LooksLikeDatabase(path_)) {
        _whyNot = "not a database";
        return OpenResult::Damaged;
    }
    // SQLite's file layer takes paths up to a fixed length (its journal's name included), relative ones
    // made whole first and links followed, so no other spelling of a longer path gets through: said
    // plainly rather than as a file that cannot be opened.
    const sqlite3_vfs* vfs = Sq().vfs_find(nullptr);
    // 8 is the length of "-journal". With a limit of 512, a path of 504 characters passes (504 + 8
    // is not above 512) and one of 505 is refused.
    if (const size_t longest = vfs ? size_t(vfs->mxPathname) : 512; path_.size() + 8 > longest) {
        _whyNot = "its path of " + std::to_string(path_.size()) +
                  " characters is longer than SQLite's limit of " + std::to_string(longest - 8) +
                  ", so nothing will be saved";
        return OpenResult::Unavailable;
    }
    if (Sq().open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        return fail(ErrorOf(db_));
    }
    Sq().extended_result_codes(db_, 1);
    Sq().busy_timeout(db_, OpenWaitMs);
    std::string mode;
    const std::string& journal = StoreSettings().journalMode;
    if (!QueryText(db_, ("PRAGMA journal_mode=" + journal).c_str(), mode)) return fail(ErrorOf(db_));
    // SQLite answers with the mode really in force and may keep another without reporting an
    // error. The comparison is exact and the answer in lower case, so the setting has to be
    // written "wal", not "WAL".
    if (mode != journal) return fail("journal mode " + mode);
    if (!Exec(db_, "PRAGMA synchronous=NORMAL")) return fail(ErrorOf(db_));
    std::string check;
    if (!QueryText(db_, "PRAGMA integrity_check", check)) return fail(ErrorOf(db_));
    if (check != "ok") {
        _whyNot = "integrity check: " + check;
        return OpenResult::Damaged;
    }
    // Values keep their own storage class (text or integer): the column has no declared type. Rows are
    // found through an index of the keys: the escape record is one value of up to megabytes, and a table
    // ordered by the key itself reads such a value back whole at every look-up that passes it.
    if (!Exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"))
        return fail(ErrorOf(db_));
    if (!MoveRowsToKeyIndex()) {
        // The old table still serves, only slower; the move is tried again at the next start.
        Log::Warning("preference store [" + path_ + "] keeps its old table for now: " + ErrorOf(db_));
    }
    if (!Prepare()) return fail(ErrorOf(db_));
    Sq().busy_timeout(db_, FlushWaitMs);
    persistent_ = true;
    return OpenResult::Ok;
}

// Rebuilds a prefs table that was made WITHOUT ROWID as an ordinary one. True means the table now
// has the right form, also when there was nothing to do.
bool PreferenceStore::MoveRowsToKeyIndex() {
    std::string sql;
    if (!QueryText(db_, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", sql))
        return false;
    for (char& c : sql)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (sql.find("WITHOUT ROWID") == std::string::npos) return true;
    // Stores written before keep every row, kind and value; in one transaction, so a crash leaves either.
    if (!Exec(db_, "BEGIN IMMEDIATE")) return false;
    if (Exec(db_, "CREATE TABLE prefs_moved (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
                  "INSERT INTO prefs_moved (key, value) SELECT key, value FROM prefs;"
                  "DROP TABLE prefs;"
                  "ALTER TABLE prefs_moved RENAME TO prefs;"
                  "COMMIT")) {
        return true;
    }
    // Exec stopped at the failing statement, which can leave the transaction open; undoing it
    // brings the old table back whole.
    Exec(db_, "ROLLBACK");
    return false;
}

// The four statements live as long as the connection and are reused, which spares parsing the SQL
// at each read or write. ?1 is the key and ?2 the value throughout.
bool PreferenceStore::Prepare() {
    return Sq().prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &select_, nullptr) ==
               SQLITE_OK &&
           Sq().prepare_v2(db_,
                           "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &upsert_, nullptr) == SQLITE_OK &&
           Sq().prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &delete_, nullptr) == SQLITE_OK &&
           Sq().prepare_v2(db_, "DELETE FROM prefs", -1, &clear_, nullptr) == SQLITE_OK;
}

// Works from any half-open state and may be called twice. Statements go first, because close_v2
// keeps a connection alive until its last statement is finalized. Pending writes stay.
void PreferenceStore::CloseDatabase() {
    for (auto** stmt : {&select_, &upsert_, &delete_, &clear_}) {
        if (*stmt) Sq().finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) Sq().close_v2(db_);
    db_ = nullptr;
    persistent_ = false;
}

void PreferenceStore::OpenInMemory() {
    if (!Sqlite()) return; // said once; the values of this run live in the pending writes
    std::string file = path_;
    path_ = ":memory:";
    if (Sq().open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        !Exec(db_, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID") ||
        !Prepare()) {
        Log::Error("preference store: no in-memory database either: " + ErrorOf(db_));
        CloseDatabase();
    }
    path_ = file;
    persistent_ = false;
}

void PreferenceStore::KeepInMemory(const std::string& _why, bool _keepValues) {
    if (!persistent_) return;
    std::vector<std::pair<std::string, Value>> values;
    if (_keepValues) {
        for (const auto& key : Keys())
            if (auto value = Get(key)) values.emplace_back(key, std::move(*value));
        // The values read through Get already include the pending writes: with 1 in the file and 2
        // pending, 2 was collected, and deleted keys are absent.
        pending_.clear();
        deleteAll_ = false;
    }
    CloseDatabase();
    Log::Error("preference store [" + path_ + "] left untouched" + (_why.empty() ? "" : ": " + _why) +
               "; keeping preferences in memory");
    OpenInMemory();
    if (values.empty()) return;
    for (auto& [key, value] : values) {
        if (auto* text = std::get_if<std::string>(&value))
            SetString(key, *text);
        else
            SetInt(key, std::get<int64_t>(value));
    }
    Flush();
}

PreferenceStore& PreferenceStore::Open(const std::string& _directory, const std::string& _fileName) {
    auto& store = CurrentStore();
    // The old store has to write and close before the new one opens, perhaps on the same file; a
    // plain assignment would build the new one first. References to the old store end here.
    store.reset();
    store = std::make_unique<PreferenceStore>(_directory, _fileName);
    return *store;
}

PreferenceStore* PreferenceStore::Current() {
    return CurrentStore().get();
}

void PreferenceStore::CloseCurrent() {
    CurrentStore().reset();
}

std::optional<PreferenceStore::Value> PreferenceStore::ReadCommitted(const std::string& _key) const {
    if (!select_) return std::nullopt;
    Sq().reset(select_);
    Sq().bind_text(select_, 1, _key.data(), int(_key.size()), SQLITE_TRANSIENT);
    std::optional<Value> result;
    int rc = Sq().step(select_);
    if (rc == SQLITE_ROW) {
        if (Sq().column_type(select_, 0) == SQLITE_INTEGER) {
            result = Value(int64_t(Sq().column_int64(select_, 0)));
        } else {
            auto* text = reinterpret_cast<const char*>(Sq().column_text(select_, 0));
            result = Value(std::string(text ? text : "", size_t(Sq().column_bytes(select_, 0))));
        }
    } else if (rc != SQLITE_DONE) {
        Log::Error("preference store: read of a key failed: " + ErrorOf(db_));
    }
    // Ends the read; a statement left on its row would hold its read transaction open.
    Sq().reset(select_);
    Sq().clear_bindings(select_);
    return result;
}

std::optional<PreferenceStore::Value> PreferenceStore::Get(const std::string& _key) const {
    // An entry decides even when it holds none, which marks a deleted key. It is asked before
    // deleteAll_, since entries are newer: after DeleteAll and SetInt("a", 1), "a" gives 1 and any
    // other key nothing.
    if (auto it = pending_.find(_key); it != pending_.end()) return it->second;
    if (deleteAll_) return std::nullopt;
    return ReadCommitted(_key);
}

bool PreferenceStore::HasKey(const std::string& _key) const {
    return Get(_key).has_value();
}

std::string PreferenceStore::GetString(const std::string& _key, const std::string& _default) const {
    auto value = Get(_key);
    if (value && std::holds_alternative<std::string>(*value)) return std::get<std::string>(*value);
    return _default;
}

int64_t PreferenceStore::GetInt(const std::string& _key, int64_t _default) const {
    auto value = Get(_key);
    if (value && std::holds_alternative<int64_t>(*value)) return std::get<int64_t>(*value);
    return _default;
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::map<std::string, bool> present;
    if (db_ && !deleteAll_) {
        sqlite3_stmt* stmt = nullptr;
        if (Sq().prepare_v2(db_, "SELECT key FROM prefs", -1, &stmt, nullptr) == SQLITE_OK) {
            while (Sq().step(stmt) == SQLITE_ROW) {
                auto* text = reinterpret_cast<const char*>(Sq().column_text(stmt, 0));
                present[std::string(text ? text : "", size_t(Sq().column_bytes(stmt, 0)))] = true;
            }
        }
        Sq().finalize(stmt);
    }
    // Pending entries overrule the rows: with a and b committed, b deleted and c set, the result
    // is a and c, sorted by the map.
    for (const auto& [key, value] : pending_)
        present[key] = value.has_value();
    std::vector<std::string> keys;
    for (const auto& [key, isThere] : present)
        if (isThere) keys.push_back(key);
    return keys;
}

void PreferenceStore::SetString(const std::string& _key, const std::string& _value) {
    pending_[_key] = Value(_value);
}

void PreferenceStore::SetInt(const std::string& _key, int64_t _value) {
    pending_[_key] = Value(_value);
}

void PreferenceStore::DeleteKey(const std::string& _key) {
    // A marker, not an erase: without the entry, Get would find the committed row again.
    pending_[_key] = std::nullopt;
}

void PreferenceStore::DeleteAll() {
    // Earlier pending writes are void; those made later survive, as Commit empties the table
    // before it writes them.
    pending_.clear();
    deleteAll_ = true;
}

bool PreferenceStore::Flush() {
    if (batchDepth_ > 0) {
        flushDeferred_ = true;
        // True here means noted, not written; the outermost Batch flushes at its end.
        return true;
    }
    flushDeferred_ = false;
    if (!HasPendingWrites()) return true;
    return Commit();
}

bool PreferenceStore::Commit() {
    if (!db_) return false;
    bool ok = Exec(db_, "BEGIN IMMEDIATE");
    if (ok && deleteAll_) {
        ok = Sq().step(clear_) == SQLITE_DONE;
        Sq().reset(clear_);
    }
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        const auto& [key, value] = *it;
        sqlite3_stmt* stmt = value ? upsert_ : delete_;
        // SQLITE_STATIC spares a copy: the map isn't touched before the bindings are cleared
        // below.
        Sq().bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (value) {
            if (auto* text = std::get_if<std::string>(&*value)) {
                Sq().bind_text(stmt, 2, text->data(), int(text->size()), SQLITE_STATIC);
            } else {
                Sq().bind_int64(stmt, 2, std::get<int64_t>(*value));
            }
        }
        ok = Sq().step(stmt) == SQLITE_DONE;
        Sq().reset(stmt);
        Sq().clear_bindings(stmt);
    }
    if (ok) ok = Exec(db_, "COMMIT");
    if (!ok) {
        // Logs the first failure of a row alone: three failures and a success give one error and
        // then "flushed after 3 failed attempt(s)".
        if (failedFlushes_++ == 0) {
            Log::Error("preference store [" + path_ +
                       "] flush failed, writes kept for the next flush: " + ErrorOf(db_));
        }
        // Has to follow the log line, since it replaces SQLite's error text.
        Exec(db_, "ROLLBACK");
        return false;
    }
    if (failedFlushes_ > 0) {
        Log::Warning("preference store [" + path_ + "] flushed after " + std::to_string(failedFlushes_) +
                     " failed attempt(s)");
        failedFlushes_ = 0;
    }
    // Not before COMMIT has succeeded; until then the pending writes are needed for another try.
    pending_.clear();
    deleteAll_ = false;
    ++commits_;
    // Comes last, with the store's state settled, so the callback may read or write preferences.
    // Commits to a database in memory call it too.
    if (StoreSettings().onCommitted) StoreSettings().onCommitted();
    return true;
}

void PreferenceStore::Configure(Settings _settings) {
    StoreSettings() = std::move(_settings);
}

std::optional<std::string> PreferenceStore::CopyAside(const std::string& _label) {
    // Outside a batch, pending writes are flushed so that the copy holds them. Inside one, a flush
    // would only be deferred, so the copy has the last committed state.
    if (!persistent_ || (batchDepth_ == 0 && !Flush())) return std::nullopt;
    auto target = files::FreeAsideName(path_, _label, {"-wal", "-shm"});
    if (!target) return std::nullopt;
    sqlite3_stmt* stmt = nullptr;
    // Writes a consistent copy without the free pages; the target must be new or empty, hence the
    // free name.
    bool ok = Sq().prepare_v2(db_, "VACUUM INTO ?1", -1, &stmt, nullptr) == SQLITE_OK;
    if (ok) {
        Sq().bind_text(stmt, 1, target->c_str(), -1, SQLITE_TRANSIENT);
        ok = Sq().step(stmt) == SQLITE_DONE;
    }
    Sq().finalize(stmt);
    if (!ok) {
        Log::Error("preference store [" + path_ + "] can't be copied to [" + *target + "]: " + ErrorOf(db_));
        return std::nullopt;
    }
    Log::Warning("preference store [" + path_ + "] copied to [" + *target + "]");
    return target;
}

PreferenceStore::Batch::Batch(PreferenceStore& _store) : store_(_store) {
    ++store_.batchDepth_;
}

PreferenceStore::Batch::~Batch() {
    // With two nested batches and a Flush in the inner one, its end takes the depth from 2 to 1
    // and does nothing; the outer end, from 1 to 0, commits once.
    if (--store_.batchDepth_ == 0 && store_.flushDeferred_) store_.Flush();
}

void PreloadPreferenceStore() {
    SqliteTable().Preload();
}

} // namespace engine::platform
