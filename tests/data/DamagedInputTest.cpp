// Every kind of damage the saved data can meet, in one table: the game neither crashes nor loses what
// it could not read, says what happened in one clear line, and goes on.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "data/DataConverter.h"
#include "data/MD5.h"
#include "data/OptionData.h"
#include "data/PlayerData.h"
#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "engine/platform/Files.h"
#include "escape/EscSaveCache.h"
#include "escape/EscSystem.h"

using game::DataConverter;
using game::EscSaveCache;
using game::MD5;
using game::SaveData;
namespace files = engine::platform::files;
namespace fs = std::filesystem;

namespace {

std::string Nested(size_t _depth, const std::string& _inner = "1") {
    return std::string(_depth, '[') + _inner + std::string(_depth, ']');
}

// One data directory through the runs of a case: the first run leaves progress, options and a record.
struct Env {
    test::SaveWorld w{test::LampRoom("ch01", {true})};
    EscSaveCache* cache = nullptr;
    std::string keyFile;
    // Raw texts (or whole files) that were damaged and must still be found somewhere afterwards.
    std::vector<std::string> mustKeep;
    std::string mustKeepFile; // a file path whose bytes must survive, at its place or moved aside
    std::string mustKeepBytes;
    std::function<void()> undo; // after the run under test, before the checks of the files
    sqlite3* locker = nullptr;  // another program holding the store locked
    std::string skip;           // why the damage cannot be made on this machine

    Env() {
        keyFile = w.KeyFile();
        Bind();
        SaveData::SetString("ClearEscapes", "ch01");
        game::OptionData::SetVolume(30, 40);
        game::OptionData::SaveOption();
        cache->Save();
        w.Shutdown();
    }
    ~Env() {
        if (locker) sqlite3_close(locker);
    }
    void Bind() {
        cache = test::BindRecord("ch01");
        ASSERT_NE(cache, nullptr);
    }
    std::string Prefs() const { return w.dir / "prefs.sqlite3"; }
    // Writes a raw value into the closed store, as damage from outside would.
    void Raw(const std::string& _name, const engine::platform::PreferenceStore::Value& _value) {
        engine::platform::PreferenceStore store(w.dir.path());
        const std::string key = SaveData::GetKey(_name);
        if (auto* text = std::get_if<std::string>(&_value)) {
            store.SetString(key, *text);
            mustKeep.push_back(*text);
        } else {
            store.SetInt(key, std::get<int64_t>(_value));
            mustKeep.push_back(std::to_string(std::get<int64_t>(_value)));
        }
        store.Flush();
    }
    // The installation's own key and IV, as the key file holds them.
    std::pair<std::string, std::string> OwnKey() const {
        auto lines = *files::ReadAllLines(keyFile);
        auto positions = *DataConverter::HexToByte(lines[SaveData::positionLine]);
        return {lines[positions[SaveData::PositionKey]], lines[positions[SaveData::PositionIV]]};
    }
    // The value's text enciphered under the installation's own key, as the game stores it.
    std::string Cipher(const std::string& _text) const {
        auto [key, iv] = OwnKey();
        return DataConverter::ByteToHex(
            *DataConverter::EncodeAesFromMemory(DataConverter::AsBytes(_text), key, iv));
    }
    // The value's text enciphered under another installation's key. The format has no check of its own:
    // about one such text in 256 still ends in valid padding under the own key and deciphers to
    // garbage. The foreign keys are tried in a fixed order for the first that gives what the case
    // wants: a text whose padding fails, or one that passes it and deciphers to bytes that are not text.
    std::string Foreign(const std::string& _text, bool _passesPadding) const {
        auto [own, iv] = OwnKey();
        for (uint32_t n = 1; n < 1'000'000; ++n) {
            char key[33];
            std::snprintf(key, sizeof key, "%032x", n);
            auto cipher = *DataConverter::EncodeAesFromMemory(DataConverter::AsBytes(_text), key, iv);
            auto garbage = DataConverter::DecodeAesFromMemory(cipher, own, iv);
            if (_passesPadding ? garbage && !DataConverter::IsUtf8(*garbage) : !garbage)
                return DataConverter::ByteToHex(cipher);
        }
        ADD_FAILURE() << "no foreign key gives what the case wants";
        return {};
    }
    // The stored text of a value as it is now, which must outlive the damage done next.
    void KeepRaw(const std::string& _name) {
        engine::platform::PreferenceStore store(w.dir.path());
        mustKeep.push_back(store.GetString(SaveData::GetKey(_name), ""));
    }
    void KeepFile(const std::string& _path) {
        mustKeepFile = _path;
        mustKeepBytes = files::ReadAllText(_path).value_or("");
    }
    // Every regular file below the data directory and its bytes.
    std::vector<std::pair<std::string, std::string>> AllFiles() const {
        std::vector<std::pair<std::string, std::string>> out;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(w.dir.path(), ec); it != fs::end(it);
             it.increment(ec)) {
            if (ec) break;
            if (it->is_regular_file(ec))
                out.emplace_back(it->path().string(), *files::ReadAllText(it->path()));
        }
        return out;
    }
    // A damaged text is still at its place in the store, in a kept-aside file, or in a store copy.
    bool Kept(const std::string& _text) const {
        for (const auto& [path, bytes] : AllFiles())
            if (bytes.find(_text) != std::string::npos) return true;
        return false;
    }
};

struct Case {
    const char* name;
    std::function<void(Env&)> damage;
    const char* line; // a part of the one line that says what happened
    std::function<void(Env&)> after = {};
    bool needsRoot = false;  // damage that only root can do (mounting)
    bool notForRoot = false; // damage that root's rights step over (file modes)
};

void WithKeyLines(Env& _e, const std::function<void(std::vector<std::string>&)>& _edit) {
    auto lines = *files::ReadAllLines(_e.keyFile);
    _e.KeepRaw("ClearEscapes");
    _edit(lines);
    files::WriteAllLines(_e.keyFile, lines);
    _e.KeepFile(_e.keyFile);
}

// The plain version row set (or removed) in the closed store; the progress must survive somewhere.
void PlainVersion(Env& _e, std::optional<engine::platform::PreferenceStore::Value> _row) {
    _e.KeepRaw("ClearEscapes");
    engine::platform::PreferenceStore store(_e.w.dir.path());
    if (!_row)
        store.DeleteKey(SaveData::KeySaveVersion);
    else if (auto* text = std::get_if<std::string>(&*_row))
        store.SetString(SaveData::KeySaveVersion, *text);
    else
        store.SetInt(SaveData::KeySaveVersion, std::get<int64_t>(*_row));
    store.Flush();
}

// The key file moved out of the way and something unreadable put in its place; put back afterwards.
void KeyOutOfReach(Env& _e, const std::function<void(const std::string&)>& _place) {
    const std::string saved = _e.keyFile + ".saved";
    ASSERT_EQ(::rename(_e.keyFile.c_str(), saved.c_str()), 0);
    _place(_e.keyFile);
    _e.undo = [&_e, saved] {
        std::error_code ec;
        fs::remove(_e.keyFile, ec);
        ASSERT_EQ(::rename(saved.c_str(), _e.keyFile.c_str()), 0);
    };
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // ---- the key file
        {"key file missing", [](Env& e) { e.KeepRaw("ClearEscapes"), fs::remove(e.keyFile); },
         "save data of the old key kept at"},
        {"key file empty", [](Env& e) { e.KeepRaw("ClearEscapes"), files::WriteAllText(e.keyFile, ""); },
         "local key file is unusable"},
        {"key file of 19 lines, its key and IV lines whole",
         [](Env& e) {
             WithKeyLines(e, [](auto& l) {
                 // The IV line may be the last one: moved to another of its candidate lines first.
                 auto pos = *DataConverter::HexToByte(l[SaveData::positionLine]);
                 if (pos[SaveData::PositionIV] == 19) {
                     l[3] = l[19];
                     pos[SaveData::PositionIV] = 3;
                     l[SaveData::positionLine] = DataConverter::ByteToHex(pos);
                 }
                 l.pop_back();
             });
         },
         "local key file has 19 lines of 20",
         [](Env&) { EXPECT_TRUE(game::PlayerData::IsClearEscape("ch01")) << "read with the same key"; }},
        {"key file cut before its key line",
         [](Env& e) {
             WithKeyLines(e, [](auto& l) {
                 // The key line moved to its last candidate line, then the file cut after the positions.
                 auto pos = *DataConverter::HexToByte(l[SaveData::positionLine]);
                 l[17] = l[pos[SaveData::PositionKey]];
                 pos[SaveData::PositionKey] = 17;
                 l[SaveData::positionLine] = DataConverter::ByteToHex(pos);
                 l.resize(SaveData::positionLine + 1);
             });
         },
         "local key file is unusable"},
        {"key line not hexadecimal",
         [](Env& e) {
             WithKeyLines(e, [](auto& l) {
                 auto pos = *DataConverter::HexToByte(l[SaveData::positionLine]);
                 l[pos[SaveData::PositionKey]] = std::string(32, 'x');
             });
         },
         "local key file is unusable"},
        {"key line number out of range",
         [](Env& e) {
             WithKeyLines(e, [](auto& l) {
                 auto pos = *DataConverter::HexToByte(l[SaveData::positionLine]);
                 pos[SaveData::PositionIV] = 200;
                 l[SaveData::positionLine] = DataConverter::ByteToHex(pos);
             });
         },
         "local key file is unusable"},
        {"key file is a directory",
         [](Env& e) { KeyOutOfReach(e, [](const std::string& p) { fs::create_directory(p); }); },
         "local key file can't be read now"},
        {"key file is a dangling link",
         [](Env& e) {
             KeyOutOfReach(e, [](const std::string& p) { fs::create_symlink(p + ".nowhere", p); });
         },
         "local key file can't be read now"},
        {"key file is a FIFO",
         [](Env& e) {
             KeyOutOfReach(e, [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); });
         },
         "local key file can't be read now"},
        {"key file links to a device",
         [](Env& e) { KeyOutOfReach(e, [](const std::string& p) { fs::create_symlink("/dev/zero", p); }); },
         "local key file can't be read now"},
        {"key file not readable for this user",
         [](Env& e) {
             ::chmod(e.keyFile.c_str(), 0);
             e.undo = [&e] { ::chmod(e.keyFile.c_str(), 0600); };
         },
         "local key file can't be read now",
         {},
         false,
         true},

        // ---- the store file
        {"store is garbage",
         [](Env& e) {
             files::WriteAllText(e.Prefs(), "this is not a database at all"), e.KeepFile(e.Prefs());
         },
         "is damaged"},
        {"store cut in half",
         [](Env& e) {
             auto bytes = *files::ReadAllText(e.Prefs());
             e.KeepFile(e.Prefs());
             files::WriteAllText(e.Prefs(), bytes.substr(0, bytes.size() / 2));
             e.KeepFile(e.Prefs());
         },
         "preference store"},
        {"store of zero bytes",
         [](Env& e) {
             fs::remove(e.Prefs() + "-wal");
             fs::remove(e.Prefs() + "-shm");
             files::WriteAllText(e.Prefs(), "");
         },
         "save data version [none] -> [1]: clear all save data"},
        {"store read-only",
         [](Env& e) {
             ::chmod(e.Prefs().c_str(), 0444);
             e.undo = [&e] { ::chmod(e.Prefs().c_str(), 0644); };
         },
         "preference store",
         {},
         false,
         true},
        {"store locked by another program",
         [](Env& e) {
             ASSERT_EQ(sqlite3_open(e.Prefs().c_str(), &e.locker), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(e.locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
             e.undo = [&e] {
                 sqlite3_exec(e.locker, "COMMIT", nullptr, nullptr, nullptr);
                 sqlite3_close(e.locker);
                 e.locker = nullptr;
             };
         },
         "flush failed, writes kept for the next flush",
         [](Env& e) {
             // Once the lock goes, the writes kept meanwhile reach the disk without another save.
             e.undo();
             e.undo = {};
             e.w->Step(SaveData::FlushRetryFrames + 1);
             EXPECT_FALSE(engine::platform::PreferenceStore::Current()->HasPendingWrites());
         }},
        {"disk full",
         [](Env& e) {
             // A small file system of its own, filled to the last byte, as the data directory.
             const std::string mnt = e.w.dir / "full";
             fs::create_directory(mnt);
             if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=256k") != 0) {
                 e.skip = "no small file system can be mounted here";
                 return;
             }
             for (const auto& name : {std::string("prefs.sqlite3"), MD5::GetHash(SaveData::PasswordFile)})
                 fs::copy_file(e.w.dir / name, mnt + "/" + name);
             engine::platform::SetDataDirectory(mnt);
             std::ofstream fill(mnt + "/filler", std::ios::binary);
             std::string block(4096, 'x');
             while (fill.write(block.data(), block.size()) && fill.flush()) {
             }
             e.undo = [&e, mnt] {
                 engine::platform::PreferenceStore::CloseCurrent();
                 ::umount2(mnt.c_str(), MNT_DETACH);
                 engine::platform::SetDataDirectory(e.w.dir.path());
             };
         },
         "preference store",
         {},
         true},

        // ---- the version row
        {"version row missing", [](Env& e) { PlainVersion(e, std::nullopt); },
         "save data version [none] -> [1]: kept at"},
        {"version row not an integer", [](Env& e) { PlainVersion(e, std::string("one")); },
         "save data version [\"one\"] -> [1]: kept at"},
        {"version row 0", [](Env& e) { PlainVersion(e, int64_t(0)); },
         "save data version [0] -> [1]: kept at"},
        {"version row of a later build",
         [](Env& e) {
             PlainVersion(e, int64_t(2));
             // Nothing of a later build's store changes: still version 2 afterwards.
             e.undo = [&e] {
                 engine::platform::PreferenceStore store(e.w.dir.path());
                 EXPECT_EQ(store.GetInt(SaveData::KeySaveVersion), 2);
             };
         },
         "save data version [2] is newer than this build's [1]; nothing is written this run",
         [](Env&) {
             EXPECT_TRUE(game::PlayerData::IsClearEscape("ch01")) << "its values are read";
             EXPECT_FALSE(engine::platform::PreferenceStore::Current()->IsPersistent());
         }},

        // ---- the data folder
        {"data folder path of 520 characters",
         [](Env& e) {
             std::string deep = e.w.dir.path();
             while (deep.size() < 520)
                 deep += "/" + std::string(40, 'd');
             fs::create_directories(deep);
             engine::platform::SetDataDirectory(deep);
             e.undo = [&e] {
                 engine::platform::PreferenceStore::CloseCurrent();
                 engine::platform::SetDataDirectory(e.w.dir.path());
             };
         },
         "characters is longer than SQLite's limit of 504, so nothing will be saved",
         [](Env&) { EXPECT_FALSE(engine::platform::PreferenceStore::Current()->IsPersistent()); }},

        // ---- values
        {"progress as bad hex", [](Env& e) { e.Raw("ClearEscapes", std::string("zz00zz00")); },
         "can't decrypt save data [ClearEscapes]"},
        {"progress cut short",
         [](Env& e) { e.Raw("ClearEscapes", e.Cipher(std::string(40, 'c')).substr(0, 32)); },
         "can't decrypt save data [ClearEscapes]"},
        {"progress under another key", [](Env& e) { e.Raw("ClearEscapes", e.Foreign("ch01,ch02", false)); },
         "can't decrypt save data [ClearEscapes]"},
        {"progress under another key, padding passed by chance",
         [](Env& e) { e.Raw("ClearEscapes", e.Foreign("ch01,ch02", true)); },
         "can't decrypt save data [ClearEscapes]: not UTF-8 text",
         [](Env&) { EXPECT_TRUE(game::PlayerData::Instance()->clearedEscapes.empty()); }},
        {"progress stored as an integer", [](Env& e) { e.Raw("ClearEscapes", int64_t(12)); },
         "save data is not text [ClearEscapes]"},
        {"options not JSON", [](Env& e) { e.Raw("SaveOption", e.Cipher("{bgm:")); },
         "option data is damaged"},
        {"options nested 300,000 deep",
         [](Env& e) {
             e.Raw("SaveOption", e.Cipher(R"({"bgm":)" + Nested(300000) + R"(,"se":1,"vibrate":1})"));
         },
         "option data is damaged"},
        {"options out of range",
         [](Env& e) { e.Raw("SaveOption", e.Cipher(R"({"bgm":150,"se":-5,"vibrate":1})")); },
         "option volume out of range, clamped",
         [](Env&) {
             EXPECT_EQ(game::OptionData::GetVolumeBGM(), 100);
             EXPECT_EQ(game::OptionData::GetVolumeSE(), 0);
         }},
        {"record not JSON", [](Env& e) { e.Raw("CacheEscapeData", e.Cipher("{\"/View1")); },
         "save data is damaged, the escape starts anew"},
        {"record nested 50,000 deep",
         [](Env& e) {
             e.Raw("CacheEscapeData", e.Cipher(R"({"/View1/Lamp1/Lamp1":)" + Nested(50000) + "}"));
         },
         "save data is damaged, the escape starts anew"},
        {"record ID as bad cipher text", [](Env& e) { e.Raw("CacheEscapeID", std::string("00ff")); },
         "can't decrypt save data [CacheEscapeID]"},
        {"record ID stored as an integer", [](Env& e) { e.Raw("CacheEscapeID", int64_t(1)); },
         "save data is not text [CacheEscapeID]"},
        // (The records below hold a state the room does not have, so the next save writes other text.)
        {"record ID under another key, padding passed by chance",
         [](Env& e) {
             e.Raw("CacheEscapeData", e.Cipher(R"({"/View1/Lamp1/Lamp1":false})"));
             e.Raw("CacheEscapeID", e.Foreign("ch01", true));
         },
         "can't decrypt save data [CacheEscapeID]: not UTF-8 text"},
        {"record of another chapter",
         [](Env& e) {
             e.Raw("CacheEscapeData", e.Cipher(R"({"/View1/Lamp1/Lamp1":false,"/Elsewhere/X/X":3})"));
             e.Raw("CacheEscapeID", e.Cipher("ch02"));
         },
         "other save data. [ch02] vs [ch01]"},
        {"record without its data",
         [](Env& e) {
             e.Raw("CacheEscapeActiveView", e.Cipher("/View9/View9"));
             engine::platform::PreferenceStore store(e.w.dir.path());
             store.DeleteKey(SaveData::GetKey("CacheEscapeData"));
             store.Flush();
         },
         "no save data"},
        {"store of another installation",
         [](Env& e) {
             e.Raw("CacheEscapeID", e.Foreign("ch01", false));
             e.Raw("CacheEscapeData", e.Foreign(R"({"/View1/Lamp1/Lamp1":false})", true));
             e.Raw("ClearEscapes", e.Foreign("ch01", false));
         },
         "can't decrypt save data"},
    };
    return cases;
}

} // namespace

TEST(DamagedInput, TheGameGoesOnAndKeepsWhatItCouldNotRead) {
    size_t run = 0;
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        const bool root = ::geteuid() == 0;
        if ((c.needsRoot && !root) || (c.notForRoot && root)) {
            std::printf("[ SKIPPED  ] %s: %s\n", c.name,
                        c.needsRoot ? "needs root to mount a small file system" : "root reads any file");
            continue;
        }
        Env e;
        c.damage(e);
        if (!e.skip.empty()) {
            std::printf("[ SKIPPED  ] %s: %s\n", c.name, e.skip.c_str());
            continue;
        }
        ++run;
        test::LogCapture log;
        e.w.Boot();
        e.Bind();
        e.w->Step(2); // options load on the first frame
        game::PlayerData::Instance()->LoadClearData();
        e.cache->Load();

        // The game goes on: it saves and reads back what it saves in this run.
        e.cache->Save();
        SaveData::SetString("probe", "still here");
        EXPECT_EQ(SaveData::GetString("probe"), "still here");
        e.w->Step(3);
        if (c.after) c.after(e);
        if (game::Debug::IsEnable() && *c.line) {
            EXPECT_TRUE(log.Has(c.line)) << "log:\n"
                                         << [&] {
                                                std::string all;
                                                for (auto& l : log.lines)
                                                    all += l + "\n";
                                                return all;
                                            }();
        }
        e.w.Shutdown();
        if (e.undo) e.undo();

        // Nothing that could not be read is gone.
        for (const auto& text : e.mustKeep)
            EXPECT_TRUE(e.Kept(text)) << "lost: " << text.substr(0, 64);
        if (!e.mustKeepFile.empty()) {
            bool found = false;
            for (const auto& [path, bytes] : e.AllFiles())
                found = found || bytes == e.mustKeepBytes;
            EXPECT_TRUE(found) << "lost the damaged file " << e.mustKeepFile;
        }
    }
    EXPECT_GE(run, Cases().size() - 2);
}

// A record is kept whole when one of its values cannot be read, before the next save writes over it.
TEST(DamagedInput, AnUnreadableRecordIDKeepsTheReadableRecordAside) {
    for (auto damage : {engine::platform::PreferenceStore::Value(int64_t(7)),
                        engine::platform::PreferenceStore::Value(std::string("00ff00ff"))}) {
        Env e;
        e.KeepRaw("CacheEscapeData");
        ASSERT_FALSE(e.mustKeep.back().empty());
        e.Raw("CacheEscapeID", damage);
        e.w.Boot();
        e.Bind();
        EXPECT_FALSE(e.cache->Load());
        e.cache->Save();
        e.w.Shutdown();
        EXPECT_TRUE(e.Kept(e.mustKeep.front())) << "the readable record was overwritten without a copy";
    }
}

// Out of reach is not damaged: once the key file can be read again, everything is still there.
TEST(DamagedInput, AKeyFileOutOfReachMovesNothingAndWipesNothing) {
    for (const char* kind : {"directory", "dangling link", "fifo"}) {
        SCOPED_TRACE(kind);
        Env e;
        const auto before = e.w.dir.Entries();
        KeyOutOfReach(e, [&](const std::string& p) {
            if (std::string(kind) == "directory") fs::create_directory(p);
            if (std::string(kind) == "dangling link") fs::create_symlink(p + ".nowhere", p);
            if (std::string(kind) == "fifo") ::mkfifo(p.c_str(), 0600);
        });
        e.w.Boot();
        // This run has nothing of the earlier ones, and what it writes lives in memory only.
        EXPECT_EQ(SaveData::GetString("ClearEscapes", "none"), "none");
        SaveData::SetString("ClearEscapes", "ch09");
        EXPECT_EQ(SaveData::GetString("ClearEscapes"), "ch09");
        e.w.Shutdown();
        e.undo();
        auto after = e.w.dir.Entries();
        after.erase(std::remove(after.begin(), after.end(), MD5::GetHash(SaveData::PasswordFile) + ".saved"),
                    after.end());
        EXPECT_EQ(after, before);
        e.w.Boot();
        EXPECT_EQ(SaveData::GetString("ClearEscapes"), "ch01");
        EXPECT_EQ(game::OptionData::GetVolumeBGM(), 30);
        e.w.Shutdown();
    }
}
