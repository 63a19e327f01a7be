#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::platform {

// The program's key/value preferences: one SQLite database file in the data directory, WAL journal with
// synchronous=NORMAL, so a committed flush survives a crash of the program and the file is never left
// corrupted (a power loss can lose only the last commits).
//
// A key holds a string or a 64-bit integer, one kind at a time. Writes are kept in memory until Flush,
// which commits all of them in one transaction on the calling thread; reads see unflushed writes.
// A Batch defers the flushes asked for while it lives to one commit when the outermost batch ends, so a
// record spread over several keys is written whole or not at all.
//
// A database that cannot be opened or fails its integrity check is moved aside (never deleted or
// overwritten) with a log line, and a fresh one takes its place.
class PreferenceStore {
  public:
    using Value = std::variant<std::string, int64_t>;
    static constexpr const char* DefaultFileName = "prefs.sqlite3";

    // Opens (or creates) "<_directory>/<_fileName>". The directory is created when missing.
    explicit PreferenceStore(std::string _directory, std::string _fileName = DefaultFileName);
    // Flushes what is still pending.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The process-wide store: Open replaces (and flushes) any earlier one.
    static PreferenceStore& Open(const std::string& _directory,
                                 const std::string& _fileName = DefaultFileName);
    // The process-wide store, or none before Open.
    static PreferenceStore* Current();
    static void CloseCurrent();

    bool HasKey(const std::string& _key) const;
    std::optional<Value> Get(const std::string& _key) const;
    // The value when the key holds a string (GetString) or an integer (GetInt), else the default.
    std::string GetString(const std::string& _key, const std::string& _default = {}) const;
    int64_t GetInt(const std::string& _key, int64_t _default = 0) const;
    void SetString(const std::string& _key, const std::string& _value);
    void SetInt(const std::string& _key, int64_t _value);
    void DeleteKey(const std::string& _key);
    void DeleteAll();
    // Every key, pending writes included, in key order.
    std::vector<std::string> Keys() const;

    // Commits the pending writes in one transaction (deferred inside a batch). On failure the writes stay
    // pending, so a later flush can still commit them; false then. A store another program holds locked
    // is waited for at most FlushWaitMs: the caller is the frame loop, and a later flush tries again.
    static constexpr int FlushWaitMs = 5;
    // Opening, and the last flush when the store closes, may wait this long for a lock.
    static constexpr int OpenWaitMs = 2000;
    bool Flush();
    bool HasPendingWrites() const { return deleteAll_ || !pending_.empty(); }

    const std::string& Directory() const { return directory_; }
    // The database file, and where the last damaged one was moved (empty when none was).
    const std::string& Path() const { return path_; }
    const std::string& MovedAsidePath() const { return movedAside_; }
    // False when no database file could be opened at all; the store then lives in memory only.
    bool IsPersistent() const { return persistent_; }
    // Lets go of the file (untouched) and keeps this run's values in memory only: for values that must
    // not be written over what is on disk, such as when the key to the file's values is out of reach.
    // _why, when given, is said in the one line that reports it; _keepValues carries the values read so
    // far into memory (they are read this run, and nothing of the file changes).
    void KeepInMemory(const std::string& _why = {}, bool _keepValues = false);

    class Batch {
      public:
        explicit Batch(PreferenceStore& _store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        PreferenceStore& store_;
    };

    // A consistent copy of the committed store next to it ("<file>.<_label>-<UTC time>[-n]"), for keeping
    // values that are about to become unreadable. Pending writes are flushed first. None on failure.
    std::optional<std::string> CopyAside(const std::string& _label);

    // Committed transactions so far (tests and benchmarks count commits with it).
    uint64_t CommitCount() const { return commits_; }

    // How every store opened from now on keeps its journal, and who hears of each commit. A platform that
    // copies the data folder elsewhere after every commit (a browser keeps it in its own storage) wants
    // a rollback journal, which no longer exists once a transaction ends, where the desktop's write-ahead
    // log keeps committed pages in a side file until a checkpoint.
    struct Settings {
        std::string journalMode = "wal";
        std::function<void()> onCommitted;
    };
    static void Configure(Settings _settings);

  private:
    enum class OpenResult { Ok, Damaged, Unavailable };
    OpenResult OpenDatabase(std::string& _whyNot);
    // A store made with the key as the table's own order moves its rows to a table with a key index.
    bool MoveRowsToKeyIndex();
    bool Prepare();
    void CloseDatabase();
    void OpenInMemory();
    std::optional<Value> ReadCommitted(const std::string& _key) const;
    bool Commit();

    std::string directory_;
    std::string path_;
    std::string movedAside_;
    bool persistent_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;

    // Pending writes: none means "delete this key". deleteAll_ drops every committed key first.
    std::map<std::string, std::optional<Value>> pending_;
    bool deleteAll_ = false;
    int batchDepth_ = 0;
    bool flushDeferred_ = false;
    uint64_t commits_ = 0;
    // Failed flushes since the last commit; only the first of a run of failures is logged.
    uint64_t failedFlushes_ = 0;
};

// Opens SQLite ahead of the first store, from any thread and without a word (that store still says
// what went wrong).
void PreloadPreferenceStore();

} // namespace engine::platform
