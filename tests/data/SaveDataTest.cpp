/*
 * Checks the encrypted save data both through SaveData and from outside. An entry written through
 * SaveData lies in the preference store under the MD5 of its name, as AES-128-CBC cipher text in
 * hexadecimal; the key and IV come from a key file, which the tests also read on their own.
 * Restart, or Shutdown followed by Boot, makes SaveData start again from what is on disk. The
 * tests cover typed values and defaults, wipes, batches, encrypted files, and what happens to
 * values or key files that cannot be used.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "data/DataConverter.h"
#include "data/MD5.h"
#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "engine/platform/Files.h"
#include "support/RunGame.h"

using game::Bytes;
using game::DataConverter;
using game::MD5;
using game::SaveData;
namespace files = engine::platform::files;

namespace {

// The key and IV as the key file's layout places them, read without SaveData.
struct KeyFileContent {
    std::string key, iv;
};
KeyFileContent ReadKeyFile(const std::string& _path) {
    auto lines = files::ReadAllLines(_path).value();
    // The bytes of this line are line indexes counted from zero: a byte 07 at PositionKey means
    // that lines[7] holds the key. Key and IV are returned as the hexadecimal text found there.
    Bytes positions = DataConverter::HexToByte(lines[SaveData::positionLine]).value();
    return {lines[positions[SaveData::PositionKey]], lines[positions[SaveData::PositionIV]]};
}

// The stored text of an entry, straight from the preference store.
std::string Stored(test::SaveWorld& _w, const std::string& _name) {
    // The fallback is no hexadecimal text, so a missing entry cannot pass for a stored one.
    return _w.Store().GetString(MD5::GetHash(_name), "<none>");
}

// Empty text counts as a failure; otherwise a missing value would pass as good hexadecimal.
bool LowerHex(const std::string& _s) {
    return !_s.empty() && _s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

TEST(SaveData, FirstStartMakesTheKeyFileAndASecondStartReadsItBack) {
    test::SaveWorld w;
    const std::string keyFile = w.KeyFile();
    auto lines = files::ReadAllLines(keyFile);
    ASSERT_TRUE(lines);
    // All lines, the position line included, have the same length and alphabet, so the look of a
    // line does not tell what it holds.
    ASSERT_EQ(lines->size(), 20u);
    for (const auto& line : *lines) {
        EXPECT_EQ(line.size(), 32u);
        EXPECT_TRUE(LowerHex(line)) << line;
    }
    struct stat st {};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    // Only the owner may read and write the key file; the mask strips the bits for the file type.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(files::Exists(w.dir / "_game_cahe"));
    EXPECT_EQ(SaveData::cachePath(), w.dir / "_game_cahe");
    // The version lies under its plain name as a plain integer, so it can be read without the key.
    // The fallback -1 would show that it is missing.
    EXPECT_EQ(w.Store().GetInt("SaveDataVersion", -1), 1);
    // The three secret lines and the position line are four different lines.
    KeyFileContent content = ReadKeyFile(keyFile);
    EXPECT_NE(content.key, content.iv);
    EXPECT_EQ(SaveData::Instance()->LocalKey(), content.key);
    EXPECT_EQ(SaveData::Instance()->LocalIV(), content.iv);

    SaveData::SetString("name", "鍵");
    SaveData::SetLong("time", 1700000000123LL);
    // The key file must stay the same byte for byte across a restart, since a new key would make
    // the earlier entries unreadable.
    const auto before = files::ReadAllBytes(keyFile);
    w.Restart();
    EXPECT_EQ(files::ReadAllBytes(keyFile), before);
    EXPECT_EQ(SaveData::GetString("name"), "鍵");
    EXPECT_EQ(SaveData::GetLong("time"), 1700000000123LL);
    EXPECT_EQ(w.Store().GetInt("SaveDataVersion", -1), 1);
}

TEST(SaveData, EntriesAreHashedKeysAndCipherTextTheOpensslToolDeciphers) {
    test::SaveWorld w;
    const std::string text = R"({"/Views/View1/Lamp1/Lamp1":true,"メモ":"机の下"})";
    SaveData::SetString("CacheEscapeData", text);
    // Padding always adds at least one byte. Fifteen bytes fill one block of 16, which is 32
    // hexadecimal digits; sixteen bytes need a second block, which makes 64.
    SaveData::SetString("fifteen", std::string(15, 'a'));
    SaveData::SetString("sixteen", std::string(16, 'a'));
    EXPECT_FALSE(w.Store().HasKey("CacheEscapeData"));
    const std::string hex = Stored(w, "CacheEscapeData");
    EXPECT_TRUE(LowerHex(hex));
    EXPECT_EQ(Stored(w, "fifteen").size(), 32u);
    EXPECT_EQ(Stored(w, "sixteen").size(), 64u);
    EXPECT_TRUE(SaveData::ExistKey("CacheEscapeData"));
    EXPECT_EQ(SaveData::GetKey("ClearEscapes"), MD5::GetHash("ClearEscapes"));

    const std::string tool = "/usr/bin/openssl";
    // The checks above have already run at this point; only the comparison with the outside tool
    // is skipped.
    if (::access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "no " << tool;
    KeyFileContent key = ReadKeyFile(w.KeyFile());
    // The tool reads raw bytes, so the stored digits are decoded first. The key and IV stay
    // hexadecimal, as -K and -iv expect them.
    ASSERT_TRUE(files::WriteAllBytes(w.dir / "entry.bin", *DataConverter::HexToByte(hex)));
    std::vector<std::string> args = {tool,           "enc",
                                     "-aes-128-cbc", "-d",
                                     "-K",           key.key,
                                     "-iv",          key.iv,
                                     "-in",          w.dir / "entry.bin",
                                     "-out",         w.dir / "entry.txt"};
    ASSERT_EQ(test::Spawn(args), 0);
    // A match shows that the entry is plain cipher text with standard padding, without a header or
    // salt in front.
    EXPECT_EQ(files::ReadAllText(w.dir / "entry.txt"), text);
}

TEST(SaveData, TypedValuesReadBackOrGiveTheirDefault) {
    test::SaveWorld w;
    SaveData::SetInt("five", 5);
    EXPECT_EQ(SaveData::GetInt("five", 9), 5);
    EXPECT_EQ(SaveData::GetInt("never", 9), 9);
    SaveData::SetString("word", "abc");
    // Text that is no number gives the caller's default, unlike MiniAccessor::GetValue, which
    // gives zero for it.
    EXPECT_EQ(SaveData::GetInt("word", 9), 9);
    EXPECT_EQ(SaveData::GetLong("word", 9), 9);
    EXPECT_EQ(SaveData::GetFloat("word", 1.5f), 1.5f);
    SaveData::SetInt("big", 2147483647);
    EXPECT_EQ(SaveData::GetInt("big"), 2147483647);
    // This is 2^32; cut down to 32 bits it would read as 0, so getting the default shows that the
    // range is checked.
    SaveData::SetLong("bigger", 4294967296LL);
    EXPECT_EQ(SaveData::GetInt("bigger", 9), 9); // does not fit 32 bits

    SaveData::SetBool("flag", true);
    EXPECT_EQ(SaveData::GetString("flag"), "1");
    EXPECT_TRUE(SaveData::GetBool("flag"));
    // A stored 2 does not count as true, and because the entry exists the default true is not used
    // either.
    SaveData::SetInt("two", 2);
    EXPECT_FALSE(SaveData::GetBool("two", true));
    EXPECT_TRUE(SaveData::GetBool("never", true));

    // Floats are written with up to seven significant digits, so 0.1f is stored as "0.1" and not
    // with the long tail of its binary value.
    SaveData::SetFloat("third", 1.0f / 3.0f);
    EXPECT_EQ(SaveData::GetString("third"), "0.3333333");
    SaveData::SetFloat("tenth", 0.1f);
    EXPECT_EQ(SaveData::GetString("tenth"), "0.1");
    EXPECT_FLOAT_EQ(SaveData::GetFloat("tenth"), 0.1f);

    // Bytes are stored as lower-case hexadecimal text, two digits each, which is why GetString
    // shows "ab01".
    SaveData::SetByte("bytes", Bytes{0xab, 0x01});
    EXPECT_EQ(SaveData::GetString("bytes"), "ab01");
    EXPECT_EQ(SaveData::GetByte("bytes"), (Bytes{0xab, 0x01}));
    EXPECT_EQ(SaveData::GetByte("never"), std::nullopt);

    SaveData::SetString("kept", "old");
    // Setting an empty text leaves the old value in place; DeleteKey is the way to remove an
    // entry.
    SaveData::SetString("kept", "");
    EXPECT_EQ(SaveData::GetString("kept"), "old");
    SaveData::DeleteKey("kept");
    EXPECT_FALSE(SaveData::ExistKey("kept"));
    EXPECT_EQ(SaveData::GetString("kept", "gone"), "gone");
}

TEST(SaveData, ClearDataAndTheVersionWipeAreCommitted) {
    test::SaveWorld w;
    SaveData::SetString("a", "1");
    SaveData::ClearData();
    // The wipe is committed by ClearData itself, with no flush by the caller.
    EXPECT_FALSE(w.Store().HasPendingWrites());
    EXPECT_EQ(SaveData::GetString("a", "d"), "d");
    // Written after the wipe and read after the restart: ClearData leaves the key in working
    // order.
    SaveData::SetString("b", "2");
    w.Restart();
    EXPECT_FALSE(SaveData::ExistKey("a"));
    EXPECT_EQ(SaveData::GetString("b"), "2");
    EXPECT_EQ(w.Store().GetInt("SaveDataVersion"), 1);

    // A store written by another save version is wiped on start; the key file stays.
    const auto key = files::ReadAllBytes(w.KeyFile());
    // Any entry would still decipher here, since the key is unchanged; the differing version
    // number alone causes the wipe. The flush makes sure that the next start finds it.
    w.Store().SetInt("SaveDataVersion", 0);
    w.Store().Flush();
    w.Restart();
    EXPECT_FALSE(SaveData::ExistKey("b"));
    EXPECT_FALSE(w.Store().HasPendingWrites());
    EXPECT_EQ(w.Store().GetInt("SaveDataVersion"), 1);
    EXPECT_EQ(files::ReadAllBytes(w.KeyFile()), key);
}

TEST(SaveData, AnUndecipherableValueGivesTheDefaultAndIsKeptAsideBeforeItIsOverwritten) {
    test::SaveWorld w;
    test::LogCapture log;
    // Pairs of a case name and the stored text. The first is sound cipher text under a foreign key
    // and IV, "zz00" has digits that are not hexadecimal, and "abc" has an odd number of them. The
    // empty text stands for the cut value made below.
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"wrong key", DataConverter::ByteToHex(*DataConverter::EncodeAesFromMemory(
                          DataConverter::AsBytes("ch01"), Bytes(16, 1), Bytes(16, 2)))},
        {"bad hex", "zz00"},
        {"odd hex", "abc"},
        {"cut short", ""},
    };
    // A real value of two blocks, cut to its first: the padding check fails on plain text.
    SaveData::SetString("long", std::string(20, 'a'));
    const std::string whole = Stored(w, "long");
    for (const auto& [name, text] : damaged) {
        SCOPED_TRACE(name);
        // Twenty letters are padded to two blocks, or 64 digits; the first 32 digits are the first
        // block. It deciphers to sixteen letters a, whose last byte is 97, more than the 16 that
        // padding can reach.
        const std::string stored = text.empty() ? whole.substr(0, 32) : text;
        w.Store().SetString(SaveData::GetKey("ClearEscapes"), stored);
        w.Store().Flush();
        EXPECT_EQ(SaveData::GetString("ClearEscapes", "default"), "default");
        EXPECT_EQ(SaveData::GetInt("ClearEscapes", 4), 4);
        // Has to come before SetString replaces the entry. The copy holds the stored cipher text
        // unchanged, with a line break added.
        auto kept = SaveData::KeepUnreadable("ClearEscapes", "test");
        ASSERT_TRUE(kept);
        EXPECT_EQ(files::ReadAllText(*kept), stored + "\n");
        SaveData::SetString("ClearEscapes", "ch02");
        EXPECT_EQ(SaveData::GetString("ClearEscapes"), "ch02");
    }
    size_t keptFiles = 0;
    for (auto& e : std::filesystem::directory_iterator(w.dir / "_unreadable"))
        keptFiles += e.is_regular_file();
    // The same damaged text is met several times in each round, by two reads and by
    // KeepUnreadable, yet leaves one file and one log line.
    EXPECT_EQ(keptFiles, damaged.size());
    if (game::Debug::IsEnable()) {
        EXPECT_TRUE(log.Has("error: can't decrypt save data [ClearEscapes]"));
        EXPECT_EQ(log.Count("warning: kept save data [ClearEscapes]"), damaged.size());
    }
}

// What garbage deciphered under a foreign key looks like once its padding passed: bytes that are not
// text, or text of a shape its key never holds. Both read as unreadable, kept aside, the default given.
TEST(SaveData, ADecipheredTextOfTheWrongShapeIsUnreadable) {
    test::SaveWorld w;
    // Shapes from the table of stored keys: a line, an integer; a name the table lacks holds any text.
    struct Case {
        const char* key;
        std::string text;
        const char* why; // none: read as written
    };
    // shape.any only has to be UTF-8, so line breaks and tabs pass. ClearEscapes has to be one
    // line: letters of several bytes pass, the control bytes 02 and 7F do not. AdBannerStatus has
    // to be an integer: a minus sign passes, while a leading blank, a trailing letter or a number
    // past the signed 64-bit range does not.
    const std::vector<Case> cases = {
        {"shape.any", "\x93\xff\x01garbage", "not UTF-8 text"},
        {"shape.any", "two\nlines\tand \xE3\x83\x86", nullptr},
        {"ClearEscapes", "Vesk.Chapter1,\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88", nullptr},
        {"ClearEscapes", "ch01\x02", "not a line of text"},
        {"ClearEscapes", "ch01\x7f", "not a line of text"},
        {"AdBannerStatus", "-1700000000", nullptr},
        {"AdBannerStatus", "17x", "not an integer"},
        {"AdBannerStatus", " 1", "not an integer"},
        {"AdBannerStatus", "99999999999999999999", "not an integer"},
    };
    // The texts are encrypted with this world's own key, so deciphering and padding succeed and
    // the shape check alone decides.
    const auto own = ReadKeyFile(w.KeyFile());
    for (const auto& c : cases) {
        // The text is traced in hexadecimal because some cases hold bytes that cannot be printed.
        SCOPED_TRACE(std::string(c.key) + " " + DataConverter::ByteToHex(DataConverter::AsBytes(c.text)));
        test::LogCapture log;
        // Written straight to the store, as a foreign key's garbage would be found there.
        const std::string stored = DataConverter::ByteToHex(
            *DataConverter::EncodeAesFromMemory(DataConverter::AsBytes(c.text), own.key, own.iv));
        w.Store().SetString(MD5::GetHash(c.key), stored);
        w.Store().Flush();
        EXPECT_EQ(SaveData::GetString(c.key, "default"), c.why ? "default" : c.text);
        if (!c.why) continue;
        // Reading alone has put the copy aside. Its name joins the hash of the key and the hash of
        // the stored text, so a different damaged value of the same key gets a file of its own.
        EXPECT_TRUE(files::Exists(
            w.dir / ("_unreadable/" + MD5::GetHash(c.key) + "-" + MD5::GetHash(stored) + ".hex")));
        if (game::Debug::IsEnable()) {
            EXPECT_TRUE(log.Has(std::string("error: can't decrypt save data [") + c.key + "]: " + c.why));
        }
    }
    // What SetInt and SetBool write is always of the integer shape.
    SaveData::SetInt("AdBannerStatus", -5);
    EXPECT_EQ(SaveData::GetInt("AdBannerStatus"), -5);
    SaveData::SetBool("AdBannerStatus", true);
    EXPECT_TRUE(SaveData::GetBool("AdBannerStatus"));
}

TEST(SaveData, AKeyFileThatCannotBeUsedIsMovedAsideWithACopyOfTheStore) {
    // A kind of damage to the key file; apply receives the file's path and runs while the game is
    // shut down.
    struct Damage {
        const char* name;
        std::function<void(const std::string&)> apply;
    };
    const std::vector<Damage> damages = {
        {"cut before its position line",
         [](const std::string& _p) {
             auto lines = *files::ReadAllLines(_p);
             // Keeps the indexes from 0 to positionLine - 1, so the position line is the first one
             // lost.
             lines.resize(SaveData::positionLine);
             files::WriteAllLines(_p, lines);
         }},
        {"a line number out of range",
         [](const std::string& _p) {
             auto lines = *files::ReadAllLines(_p);
             Bytes positions = *DataConverter::HexToByte(lines[SaveData::positionLine]);
             // 200 fits into one byte but points far past the twenty lines of the file.
             positions[SaveData::PositionIV] = 200;
             lines[SaveData::positionLine] = DataConverter::ByteToHex(positions);
             files::WriteAllLines(_p, lines);
         }},
        {"a key line that is not hexadecimal",
         [](const std::string& _p) {
             auto lines = *files::ReadAllLines(_p);
             Bytes positions = *DataConverter::HexToByte(lines[SaveData::positionLine]);
             // The length of 32 stays right, so only the digits themselves can give the damage
             // away.
             lines[positions[SaveData::PositionKey]] = std::string(32, 'x');
             files::WriteAllLines(_p, lines);
         }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        test::SaveWorld w;
        test::LogCapture log;
        SaveData::SetString("progress", "ch01,ch02");
        const std::string keyFile = w.KeyFile();
        // The damage is done between Shutdown and Boot, so that Boot is the first to meet the
        // changed file.
        w.Shutdown();
        damage.apply(keyFile);
        const auto entriesBefore = w.dir.Entries();
        w.Boot();

        // A fresh key of its own, and the old key file beside it.
        auto lines = files::ReadAllLines(keyFile);
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->size(), 20u);
        size_t asideKeys = 0;
        std::vector<std::string> storeCopies;
        for (const auto& name : w.dir.Entries()) {
            // rfind with position 0 compares the start of the name only; the part after the prefix
            // is left open.
            asideKeys += name.rfind(MD5::GetHash(SaveData::PasswordFile) + ".damaged-", 0) == 0;
            if (name.rfind("prefs.sqlite3.old-key-", 0) == 0) storeCopies.push_back(name);
        }
        EXPECT_GE(asideKeys, 1u);
        ASSERT_EQ(storeCopies.size(), 1u);
        {
            // The copy still holds the value the old key locked.
            engine::platform::PreferenceStore copy(w.dir.path(), storeCopies.front());
            // Names are hashed without the key, so the entry can be found in the copy even though
            // the new key cannot decipher it.
            EXPECT_TRUE(copy.HasKey(SaveData::GetKey("progress")));
        }
        if (game::Debug::IsEnable()) {
            EXPECT_TRUE(log.Has("error: local key file is unusable"));
        }

        // The old value went with the copy; the live store starts clean and works under the new key.
        EXPECT_EQ(SaveData::GetString("progress", "none"), "none");
        SaveData::SetString("progress", "ch03");
        // This second start has to accept the new key file as it was written; another fresh key
        // would lose "ch03".
        w.Restart();
        EXPECT_EQ(SaveData::GetString("progress"), "ch03");
        EXPECT_EQ(w.Store().GetInt("SaveDataVersion"), 1);
    }
}

TEST(SaveData, FilesHoldRawCipherTextAndBatchesCommitOnce) {
    test::SaveWorld w;
    const std::string path = SaveData::cachePath() + "/talk.bin";
    ASSERT_TRUE(SaveData::WriteFile(path, "会話ログ"));
    auto raw = files::ReadAllBytes(path);
    ASSERT_TRUE(raw);
    // Padded cipher text fills whole blocks of 16 bytes, whatever the length of the text.
    EXPECT_EQ(raw->size() % 16, 0u);
    EXPECT_EQ(SaveData::ReadFile(path), "会話ログ");
    test::LogCapture log;
    EXPECT_EQ(SaveData::ReadFile(path + ".missing"), std::nullopt);
    // These are 15 bytes, not a whole block, so the file cannot be cipher text. The result is
    // nullopt, the same as for a missing file.
    files::WriteAllText(path, "not cipher text");
    EXPECT_EQ(SaveData::ReadFile(path), std::nullopt);

    const uint64_t before = w.Store().CommitCount();
    {
        // While the batch lives, sets and deletes gather without a commit; the end of the scope
        // destroys it and commits them together. Deleting "c", which was never set, does no harm
        // to the batch.
        SaveData::Batch batch;
        SaveData::SetString("a", "1");
        SaveData::SetInt("b", 2);
        SaveData::DeleteKey("c");
        EXPECT_EQ(w.Store().CommitCount(), before);
    }
    EXPECT_EQ(w.Store().CommitCount(), before + 1);
}
