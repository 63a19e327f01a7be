#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/Reference.h"
#include "escape/EscObject.h"
#include "support/TestWorld.h"

namespace {

// The component reference is written from the field declarations; the checked-in page must be what
// the program writes today, or authors read about fields that no longer are. Every type and every field
// says what it does: a new field without its note fails here, at its type and name.
TEST(ContentReference, TheCheckedInPageIsCurrentAndEveryTypeAndFieldIsDescribed) {
    test::TestWorld tw;
    auto& registry = tw.content().Registry();
    // A class that writes no description of its own would show its base's.
    std::map<std::string, std::string> described;
    for (auto& name : registry.TypeNames()) {
        const std::string& d = registry.Description(name);
        EXPECT_FALSE(d.empty()) << name << " has no description";
        auto [at, fresh] = described.emplace(d, name);
        EXPECT_TRUE(fresh || d.empty()) << name << " has the description of " << at->second;
    }
    std::string written = engine::ComponentReference(registry, game::SavedStateReference());
    std::istringstream rows(written);
    std::string type;
    for (std::string l; std::getline(rows, l);) {
        if (l.rfind("## ", 0) == 0) type = l.substr(3);
        if (l.rfind("| `", 0) != 0) continue;
        // | field | kind | default | range or values | note |
        std::vector<std::string> cells;
        std::stringstream cut(l.substr(1));
        for (std::string c; std::getline(cut, c, '|');)
            cells.push_back(c);
        ASSERT_GE(cells.size(), 5u) << l;
        EXPECT_NE(cells[4].find_first_not_of(' '), std::string::npos)
            << type << "." << cells[0] << "has no note: give its declaration FieldHint{}.Note(\"...\")";
    }
    std::ifstream in(ESCAPE_DEFAULT_CONTENT "/../docs/reference.md", std::ios::binary);
    std::stringstream checkedIn;
    checkedIn << in.rdbuf();
    EXPECT_TRUE(written == checkedIn.str())
        << "docs/reference.md is out of date: run escape-game --reference docs/reference.md";
}

TEST(ContentReference, FieldsShowTheirKindDefaultAndRange) {
    test::TestWorld tw;
    std::string page = engine::ComponentReference(tw.content().Registry());
    for (const char* row : {
             "| `delayTime` | number | 0.1 | ≥ 0 |",
             "| `mode` | enumeration | Action | Action, Branch |",
             "| `solvedSE` | sound name | empty |",
             "| `spriteNumbers` | list of asset path | 10 entries |",
             "| `maxValue` | number | 1 | finite; not below minValue |",
             "| `onStartView` | reference to EscActionView | none |",
             "| `talks[].face` | enumeration | Normal1 |",
         })
        EXPECT_NE(page.find(row), std::string::npos) << row;
    EXPECT_NE(page.find("only TopToBottom scrolls"), std::string::npos);
    // A note reaches the page whatever the field's kind: a reference, a flag, a list of records.
    for (const char* row : {
             "| `falseAction` | reference to EscAction | none |  | run on a tap while gimmick is unsolved",
             "| `autoFadeIn` | boolean | false |  | the escape scene fades in from black",
             "| `switches` | list of records | empty |  | the dials, in order |",
         })
        EXPECT_NE(page.find(row), std::string::npos) << row;
    EXPECT_NE(page.find("Methods that calls can name: `Execute`"), std::string::npos);
}

} // namespace
