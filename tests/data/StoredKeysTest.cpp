#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "data/SaveData.h"
#include "data/SaveWorld.h"
#include "data/StoredKeys.h"
#include "engine/platform/Files.h"
#include "escape/EscSaveCache.h"

using game::SaveData;
namespace files = engine::platform::files;

namespace {

std::vector<std::string> FixtureLines(const std::string& _name) {
    std::vector<std::string> out;
    std::ifstream in(std::string(ESCAPE_TEST_FIXTURES) + "/store-before/" + _name);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

// A store the game wrote before its stored keys were one table (the first walkthrough run: progress,
// options, a record on the second wall with its music) reads as it did, and the same values are
// written back as the same bytes: nothing a player kept changes meaning.
TEST(StoredKeys, AStoreWrittenBeforeReadsTheSameAndIsWrittenTheSame) {
    test::SaveWorld w;
    w.Shutdown();
    ASSERT_TRUE(files::WriteAllText(
        w.KeyFile(), *files::ReadAllText(std::string(ESCAPE_TEST_FIXTURES) + "/store-before/keyfile")));
    std::map<std::string, std::string> hexOf;
    {
        engine::platform::PreferenceStore store(w.dir.path());
        store.DeleteAll();
        for (const auto& row : FixtureLines("rows.txt")) {
            std::istringstream in(row);
            std::string key, kind, value;
            in >> key >> kind >> value;
            if (kind == "int") {
                store.SetInt(key, std::stoll(value));
            } else {
                store.SetString(key, value);
                hexOf[key] = value;
            }
        }
        ASSERT_TRUE(store.Flush());
    }
    w.Boot();
    const auto plain = FixtureLines("plain.txt");
    ASSERT_EQ(plain.size(), 7u);
    for (const auto& line : plain) {
        const std::string name = line.substr(0, line.find('\t'));
        const std::string text = line.substr(line.find('\t') + 1);
        SCOPED_TRACE(name);
        EXPECT_NE(game::FindStoredKey(name), nullptr) << "a stored key the table lacks";
        EXPECT_EQ(SaveData::GetString(name, "<none>"), text);
        SaveData::SetString(name, text);
        EXPECT_EQ(w.Store().GetString(SaveData::GetKey(name)), hexOf[SaveData::GetKey(name)]);
    }
    std::string id;
    int64_t time = 0;
    EXPECT_TRUE(game::EscSaveCache::GetCacheEscapeID(id, time));
    EXPECT_EQ(id, "Vesk.Chapter1");
    EXPECT_EQ(time, 1798895987);
    EXPECT_FALSE(game::EscSaveCache::IsRestartInit());
    EXPECT_EQ(w.Store().GetInt(SaveData::KeySaveVersion), 1);
}

// The record's group is what the cache writes, deletes and keeps aside: a key added to the record
// joins every one of those by its row.
TEST(StoredKeys, TheEscapeRecordIsOneGroupInTheOrderItIsDeleted) {
    EXPECT_EQ(game::StoredKeysOf(game::StoredKey::Group::EscapeRecord),
              (std::vector<std::string>{"CacheEscapeID", "CacheEscapeData", "CacheEscapeActiveView",
                                        "CacheEscapeBGM", "CacheEscapeTime", "CacheEscapeForceInit",
                                        "CacheEscapeVersion"}));
    for (const auto& key : game::stored::Keys)
        EXPECT_NE(game::StoredKeysTable().find(std::string("| \"") + key.name + "\""), std::string::npos);
}

} // namespace
