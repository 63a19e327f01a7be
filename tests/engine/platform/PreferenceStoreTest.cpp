/*
 * Tests a key and value store kept in an SQLite file, mostly by looking at it from two sides. The
 * store itself shows pending writes at once, while a second connection to the same file shows what
 * has been committed. Set and delete calls change the open transaction, Flush commits it, and a
 * Batch holds flushes back until the outermost one ends. Inner scopes close a store before the
 * next one opens the same folder, so values read afterwards come from the disk. The journal
 * settings and the current instance are shared by the whole process, and the tests that use them
 * put them back.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "engine/platform/Files.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/TempDir.h"

using engine::platform::PreferenceStore;
namespace files = engine::platform::files;

namespace {

// What a second connection sees: only what has been committed.
std::optional<std::string> CommittedText(const std::string& _path, const std::string& _key) {
    sqlite3* db = nullptr;
    std::optional<std::string> result;
    // Read-only, so looking at the file can neither create it nor change it; a file that can't be
    // opened gives no value.
    if (sqlite3_open_v2(_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
        // The length of -1 makes SQLite read the key up to its first NUL, so this helper does not
        // suit keys with a NUL inside.
        sqlite3_bind_text(stmt, 1, _key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The statement goes before the connection: sqlite3_close refuses to close while a
        // statement is still open.
        sqlite3_finalize(stmt);
    }
    // Also reached when the open failed, because SQLite usually hands out a handle even then, and
    // it has to be released.
    sqlite3_close(db);
    return result;
}

std::string Pragma(const std::string& _path, const char* _sql) {
    sqlite3* db = nullptr;
    std::string out;
    sqlite3_open(_path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, _sql, -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

} // namespace

TEST(PreferenceStore, ReopenKeepsCommittedValuesAndTheirKinds) {
    test::TempDir dir;
    {
        PreferenceStore store(dir.path());
        store.SetString("name", "鍵と扉");
        // Too large for 32 bits, so a value narrowed on its way to the disk or back would differ.
        store.SetInt("count", -9000000000LL);
        store.SetInt("kind", 1);
        // Writes text over the number just set under the same key; the later text must replace
        // both the value and its kind.
        store.SetString("kind", "now text");
        // Committed first and deleted in a second commit, so the deletion has to remove a row that
        // is already in the file.
        store.SetString("gone", "x");
        ASSERT_TRUE(store.Flush());
        store.DeleteKey("gone");
        ASSERT_TRUE(store.Flush());
    }
    PreferenceStore store(dir.path());
    EXPECT_EQ(store.GetString("name"), "鍵と扉");
    EXPECT_EQ(store.GetInt("count"), -9000000000LL);
    EXPECT_EQ(store.GetString("kind"), "now text");
    // A key holds one kind at a time: asking for the other kind gives the default.
    EXPECT_EQ(store.GetInt("kind", 7), 7);
    EXPECT_EQ(store.GetString("count", "d"), "d");
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(Pragma(store.Path(), "PRAGMA journal_mode"), "wal");
}

TEST(PreferenceStore, AStoreOfTheEarlierTableMovesEveryValueToTheKeyIndexedOne) {
    test::TempDir dir;
    // The old file must lie exactly where the store will look for it, so the name comes from the
    // store's own constant.
    const std::string path = dir.path() + "/" + PreferenceStore::DefaultFileName;
    {
        // The table as stores were first made: ordered by the key itself, which a large value slows.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The zero blob of 60000 bytes becomes 120000 hex digits, each "0", and replace turns them
        // into 120000 times "a". The length checked below is that number.
        ASSERT_EQ(
            sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL;"
                         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                         "INSERT INTO prefs VALUES ('text', '鍵'), ('number', -5),"
                         " ('large', replace(hex(zeroblob(60000)), '0', 'a'));",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    {
        // Opening the store is what moves the table; the reads after it go through the new one.
        PreferenceStore store(dir.path());
        ASSERT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.GetString("text"), "鍵");
        EXPECT_EQ(store.GetInt("number"), -5);
        EXPECT_EQ(store.GetString("large"), std::string(120000, 'a'));
        store.SetString("large", "b");
        ASSERT_TRUE(store.Flush());
    }
    // sqlite_master keeps the text of the CREATE statement, so the missing WITHOUT ROWID shows
    // that the table itself was rebuilt.
    const std::string table = Pragma(path, "SELECT sql FROM sqlite_master WHERE name = 'prefs'");
    EXPECT_EQ(table.find("WITHOUT ROWID"), std::string::npos) << table;
    // A second opening finds the table already moved: it must keep the newer "b" and not bring
    // back the large value. The keys come in sorted order, not in the order of the insert above.
    PreferenceStore store(dir.path());
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"large", "number", "text"}));
    EXPECT_EQ(store.GetString("large"), "b");
    EXPECT_EQ(store.GetInt("number"), -5);
}

TEST(PreferenceStore, WritesAreVisibleAtOnceAndCommittedOnlyByFlush) {
    test::TempDir dir;
    PreferenceStore store(dir.path());
    store.SetString("a", "1");
    EXPECT_EQ(store.GetString("a"), "1");
    EXPECT_FALSE(CommittedText(store.Path(), "a").has_value());
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(CommittedText(store.Path(), "a"), "1");

    // The deletion and the new key wait in the same transaction. The store already shows "a" as
    // gone, while the second connection still reads the old value until the flush.
    store.DeleteAll();
    store.SetString("b", "2");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(CommittedText(store.Path(), "a"), "1");
    // Two flushes follow and the count may rise by one, which shows that the second one did not
    // commit.
    uint64_t before = store.CommitCount();
    ASSERT_TRUE(store.Flush());
    ASSERT_TRUE(store.Flush()); // nothing pending: no empty transaction
    EXPECT_EQ(store.CommitCount(), before + 1);
    EXPECT_FALSE(CommittedText(store.Path(), "a").has_value());
    EXPECT_EQ(CommittedText(store.Path(), "b"), "2");
}

TEST(PreferenceStore, NestedBatchesCommitOnceAtTheOutermostEnd) {
    test::TempDir dir;
    PreferenceStore store(dir.path());
    uint64_t before = store.CommitCount();
    {
        // While a batch is open, Flush just notes that a commit is wanted.
        PreferenceStore::Batch outer(store);
        store.SetString("id", "ch01");
        store.Flush();
        {
            // The end of the inner batch must not commit either: the second connection would then
            // see "id" before "time" is written.
            PreferenceStore::Batch inner(store);
            store.SetString("data", "{}");
            store.Flush();
        }
        store.SetInt("time", 12);
        store.Flush();
        EXPECT_EQ(store.CommitCount(), before);
        EXPECT_FALSE(CommittedText(store.Path(), "id").has_value());
        EXPECT_EQ(store.GetInt("time"), 12);
    }
    // The end of the outer batch made the one commit, with the writes of both levels in it.
    EXPECT_EQ(store.CommitCount(), before + 1);
    EXPECT_EQ(CommittedText(store.Path(), "id"), "ch01");
    EXPECT_EQ(CommittedText(store.Path(), "data"), "{}");
    {
        // A batch in which nobody asked for a flush commits nothing.
        PreferenceStore::Batch quiet(store);
        store.SetString("later", "x");
    }
    EXPECT_EQ(store.CommitCount(), before + 1);
}

TEST(PreferenceStore, KeysThatLookLikeSqlAreStoredLiterally) {
    test::TempDir dir;
    // Quotes and comment marks would break a statement built by joining text, and % and _ are
    // wildcards to LIKE. The key with the NUL gives its length, 3 + 1 + 6 = 10, since the literal
    // would otherwise end at the NUL.
    const std::vector<std::string> keys = {"x'); DROP TABLE prefs; --",
                                           "' OR '1'='1",
                                           "a\"b",
                                           "%",
                                           "_",
                                           "key\nwith\nlines",
                                           "",
                                           std::string("nul\0inside", 10),
                                           "💾"};
    {
        PreferenceStore store(dir.path());
        store.SetString("safe", "kept");
        // Each key gets its own number as value, so two keys falling together would show as a
        // wrong value.
        for (size_t i = 0; i < keys.size(); ++i)
            store.SetString(keys[i], "v" + std::to_string(i));
        ASSERT_TRUE(store.Flush());
    }
    PreferenceStore store(dir.path());
    EXPECT_EQ(store.GetString("safe"), "kept");
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store.GetString(keys[i]), "v" + std::to_string(i)) << i;
    // Present if the key had been cut at its NUL byte; the check for "x" does the same for a cut
    // at the quote.
    EXPECT_FALSE(store.HasKey("nul"));
    EXPECT_FALSE(store.HasKey("x"));
}

TEST(PreferenceStore, DamagedDatabaseIsMovedAsideAndAFreshOneWorks) {
    // The stale journal of a foreign file must move along untouched; a real database's journal is
    // SQLite's to recover, so only its main file is compared.
    struct Damage {
        const char* name;
        // Gets the path of the database file and leaves a damaged file there.
        std::function<void(const std::string&)> apply;
        // True where the test writes its own "-wal" file beside the database and expects to find
        // it again after the move.
        bool staleJournal;
    };
    const std::vector<Damage> damages = {
        {"not a database", [](const std::string& _p) { files::WriteAllText(_p, std::string(8192, 'x')); },
         true},
        {"short header", [](const std::string& _p) { files::WriteAllText(_p, "SQLite"); }, true},
        {"torn pages",
         [](const std::string& _p) {
             // A real database whose table pages were overwritten: the header still reads as SQLite.
             {
                 // The store takes a folder, so the file name is cut off the path. The scope
                 // closes it before the bytes are read, since closing the last connection brings a
                 // WAL journal's pages into the main file.
                 PreferenceStore store(_p.substr(0, _p.rfind('/')));
                 // 400 values of 300 bytes are 120000 bytes, enough to fill many pages beyond
                 // those overwritten below.
                 for (int i = 0; i < 400; ++i)
                     store.SetString(std::string("k").append(std::to_string(i)), std::string(300, 'v'));
                 store.Flush();
             }
             auto bytes = *files::ReadAllBytes(_p);
             // Overwrites from 100 bytes into the second block of 4096 up to the end of the sixth,
             // byte 24576. The first block with the SQLite header stays as it was, so the damage
             // is found only by reading further.
             for (size_t i = 4096 + 100; i < bytes.size() && i < 4096 * 6; ++i)
                 bytes[i] = uint8_t(i * 7);
             files::WriteAllBytes(_p, bytes);
         },
         false},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        test::TempDir dir;
        test::LogCapture log;
        const std::string path = dir / PreferenceStore::DefaultFileName;
        damage.apply(path);
        if (damage.staleJournal) files::WriteAllText(path + "-wal", "stale wal");
        // Taken before a store opens the file, as the reference for the copy that is moved aside.
        const auto damagedBytes = *files::ReadAllBytes(path);
        {
            PreferenceStore store(dir.path());
            EXPECT_TRUE(store.IsPersistent());
            ASSERT_FALSE(store.MovedAsidePath().empty());
            EXPECT_EQ(files::ReadAllBytes(store.MovedAsidePath()), damagedBytes);
            if (damage.staleJournal) {
                EXPECT_EQ(files::ReadAllText(store.MovedAsidePath() + "-wal"), "stale wal");
            }
            EXPECT_TRUE(log.Has("error: preference store [" + path + "] is damaged"));
            // In the torn case "k1" was in the old file, so its absence shows that nothing of the
            // damaged table was carried over.
            EXPECT_FALSE(store.HasKey("k1"));
            store.SetString("fresh", "yes");
            ASSERT_TRUE(store.Flush());
        }
        // The replacement must be a sound database: it opens with its value and nothing is moved
        // aside this time.
        PreferenceStore again(dir.path());
        EXPECT_EQ(again.GetString("fresh"), "yes");
        EXPECT_TRUE(again.MovedAsidePath().empty());
    }
}

TEST(PreferenceStore, ProcessWideInstanceFlushesWhatIsPendingWhenReplaced) {
    test::TempDir first, second;
    auto& store = PreferenceStore::Open(first.path());
    EXPECT_EQ(PreferenceStore::Current(), &store);
    // Never flushed by the test: replacing the instance has to do it. The last line reads the
    // first folder through a separate store and finds the 3.
    store.SetInt("pending", 3);
    PreferenceStore::Open(second.path());
    EXPECT_FALSE(PreferenceStore::Current()->HasKey("pending"));
    PreferenceStore::CloseCurrent();
    EXPECT_EQ(PreferenceStore::Current(), nullptr);
    EXPECT_EQ(PreferenceStore(first.path()).GetInt("pending"), 3);
}

// A platform that copies the data folder after every commit (the browser build keeps it in IndexedDB)
// configures a rollback journal: the copy made when it hears of a commit is the whole committed store,
// with no side file that would have to be copied with it, and a store written before in WAL mode opens.
TEST(PreferenceStore, ACopyTakenAtEachCommitHoldsTheWholeStoreUnderAConfiguredJournal) {
    test::TempDir dir;
    {
        // Written and closed before the journal is configured, so the store below has to change a
        // WAL file over to the other mode.
        PreferenceStore wal(dir.path());
        wal.SetString("before", "wal");
        ASSERT_TRUE(wal.Flush());
    }
    std::vector<std::string> copies;
    std::string path;
    // The first member is the journal mode, the second is called after a commit. It reads the path
    // by reference, and that is filled in only once the store is open, so opening must not call
    // it; a call then would also spoil the count of three.
    PreferenceStore::Configure({"delete", [&] {
                                    std::string copy = path + ".copy" + std::to_string(copies.size());
                                    EXPECT_FALSE(files::Exists(path + "-journal"));
                                    EXPECT_FALSE(files::Exists(path + "-wal"));
                                    files::WriteAllText(copy, files::ReadAllText(path).value_or(""));
                                    copies.push_back(copy);
                                }});
    {
        PreferenceStore store(dir.path());
        path = store.Path();
        EXPECT_EQ(Pragma(path, "PRAGMA journal_mode"), "delete");
        store.SetString("a", "1");
        ASSERT_TRUE(store.Flush());
        {
            PreferenceStore::Batch batch(store);
            store.SetString("b", "2");
            store.Flush();
            // Set after the flush but before the batch ends, so it still belongs to the same
            // commit and to the second copy.
            store.SetInt("c", 3);
        }
        store.SetString("a", "again");
        ASSERT_TRUE(store.Flush());
    }
    // The settings outlive this test while the callback refers to its local variables, so they
    // have to be cleared here.
    PreferenceStore::Configure({});
    // Stops the test on a wrong count, because the copies are indexed below.
    ASSERT_EQ(copies.size(), 3u); // one a commit: the batch is one
    EXPECT_EQ(CommittedText(copies[0], "before"), "wal");
    EXPECT_EQ(CommittedText(copies[0], "a"), "1");
    // "b" was written after the first commit, so finding it here would mean the copy was taken too
    // late.
    EXPECT_FALSE(CommittedText(copies[0], "b").has_value());
    EXPECT_EQ(CommittedText(copies[1], "b"), "2");
    EXPECT_EQ(Pragma(copies[1], "SELECT value FROM prefs WHERE key = 'c'"), "3");
    EXPECT_EQ(CommittedText(copies[2], "a"), "again");
}
