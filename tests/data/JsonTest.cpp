#include <gtest/gtest.h>

#include "data/Json.h"
#include "engine/platform/TempDir.h"

using game::Json;
using game::JsonTree;

namespace {
std::string Nested(size_t _depth) {
    return std::string(_depth, '[') + std::string(_depth, ']');
}
} // namespace

TEST(Json, ReadsMembersInOrderWithTheLastOfTwinNamesInTheFirstPlace) {
    auto tree = Json::Parse(R"({"b":1,"a":[2,{"x":null}],"b":3,"big":18446744073709551615,"f":0.5})");
    ASSERT_TRUE(tree);
    EXPECT_EQ(Json::Write(*tree), R"({"b":3,"a":[2,{"x":null}],"big":0,"f":0.5})");
    EXPECT_TRUE((*tree)["b"].is_number_integer());
    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "nul", "{\"a\":1}x"})
        EXPECT_FALSE(Json::Parse(bad)) << bad;
}

TEST(Json, RefusesToReadOrWriteDeeperThanTheLimit) {
    EXPECT_TRUE(Json::Parse(Nested(Json::MaxDepth)));
    EXPECT_FALSE(Json::Parse(Nested(Json::MaxDepth + 1)));
    EXPECT_FALSE(Json::Parse(Nested(300000))); // was a stack overflow
    EXPECT_FALSE(Json::Parse(std::string(Json::MaxTextBytes + 1, ' ')));

    // A tree built in code past the limit is not written (the writer would recurse once per level).
    JsonTree deep = JsonTree::array();
    JsonTree* at = &deep;
    for (int i = 0; i < 50000; ++i) {
        at->push_back(JsonTree::array());
        at = &at->back();
    }
    EXPECT_GT(Json::Depth(deep), Json::MaxDepth);
    test::LogCapture log;
    EXPECT_EQ(Json::Write(deep), "");
    JsonTree shallow = *Json::Parse(Nested(Json::MaxDepth));
    EXPECT_EQ(Json::Write(shallow), Nested(Json::MaxDepth));
}
