/*
 * Checks that key names and key codes map onto each other both ways: many spellings may lead to
 * one key, while each key has one name that reads back to it.
 */
#include "engine/core/Keys.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace engine;

TEST(Keys, NamesReadInAnyCase) {
    // The last row gives its length of 1 explicitly, because a plain "\0" literal would become an
    // empty view and only repeat the "" row.
    struct Case {
        std::string_view name;
        Key key;
    } cases[] = {
        {"Return", KeyReturn}, {"return", KeyReturn}, {"ENTER", KeyReturn},
        {"space", KeySpace},   {"Space", KeySpace},   {"Escape", KeyEscape},
        {"esc", KeyEscape},    {"Left", KeyLeft},     {"Right", KeyRight},
        {"Up", KeyUp},         {"down", KeyDown},     {"Backspace", KeyBackspace},
        {"Delete", KeyDelete}, {"f11", KeyF11},       {"Tab", KeyTab},
        {"a", KeyA},           {"Z", KeyZ},           {"0", Key0},
        {"9", Key9},           {"", KeyNone},         {"Spacebar", KeyNone},
        {"Ret", KeyNone},      {"AA", KeyNone},       {"F1", KeyNone},
        {"!", KeyNone},        {"Return ", KeyNone},  {std::string_view("\0", 1), KeyNone},
    };
    for (auto& c : cases)
        EXPECT_EQ(KeyFromName(c.name), c.key) << "'" << c.name << "'";
}

TEST(Keys, EveryKeyHasANameThatReadsBack) {
    // KeyNone and KeyCount fence the real keys, so a key added between them without a readable
    // name fails here.
    for (int k = KeyNone + 1; k < KeyCount; ++k) {
        auto name = KeyName(k);
        ASSERT_FALSE(name.empty()) << k;
        EXPECT_EQ(KeyFromName(name), k) << name;
    }
    EXPECT_TRUE(KeyName(KeyNone).empty());
    EXPECT_TRUE(KeyName(KeyCount).empty());
    EXPECT_TRUE(KeyName(-1).empty());
    EXPECT_EQ(KeyName(KeyReturn), "Return");
}
