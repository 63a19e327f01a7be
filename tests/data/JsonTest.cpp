#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <compare>
#include <numeric>
#include <random>
#include <thread>
#include <utility>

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

// Each map takes its members when it closes: twins whose values are containers, maps inside maps and
// arrays closing while their parents go on, maps past the size where names are indexed.
TEST(Json, NestedMapsAndTwinContainersReadAsTheyAreWritten) {
    std::string wide = "{", wideOut = "{";
    for (int i = 0; i < 40; ++i) {
        wide += "\"m" + std::to_string(i) + "\":{\"v\":" + std::to_string(i) +
                ",\"in\":[{\"k\":" + std::to_string(i) + "}]},";
        wideOut += "\"m" + std::to_string(i) + "\":{\"v\":" + std::to_string(i == 3 ? 99 : i) +
                   ",\"in\":[{\"k\":" + std::to_string(i) + "}]},";
    }
    wide += "\"m3\":{\"v\":99,\"in\":[{\"k\":3}]}}";
    wideOut.back() = '}';
    struct Case {
        std::string in, out;
    } cases[] = {
        {R"({"a":{"x":1},"b":2,"a":{"y":[1,{"z":2}]}})", R"({"a":{"y":[1,{"z":2}]},"b":2})"},
        {R"({"a":[{"p":1,"p":2},{"q":{"r":{"s":3,"s":4}}}],"t":{}})",
         R"({"a":[{"p":2},{"q":{"r":{"s":4}}}],"t":{}})"},
        {R"([{"a":1},{"a":{"a":{"a":1,"a":2}}},[{"b":[]}]])", R"([{"a":1},{"a":{"a":{"a":2}}},[{"b":[]}]])"},
        {R"({"k":1,"k":[1],"k":{"k":"k"}})", R"({"k":{"k":"k"}})"},
        {wide, wideOut},
    };
    for (const auto& c : cases) {
        auto tree = Json::Parse(c.in);
        ASSERT_TRUE(tree) << c.in;
        EXPECT_EQ(Json::Write(*tree), c.out);
        // Lookups agree with the order: every member of every map is found where it stands.
        std::vector<const JsonTree*> todo{&*tree};
        while (!todo.empty()) {
            const JsonTree* node = todo.back();
            todo.pop_back();
            if (node->is_object()) {
                for (const auto& [key, value] : node->items())
                    EXPECT_EQ(&node->find(key).value(), &value) << key << " in " << c.in;
            }
            if (node->is_structured()) {
                for (const auto& child : *node)
                    todo.push_back(&child);
            }
        }
    }
}

TEST(Json, WritingIntoAKeptTextReplacesWhatItHeld) {
    std::string text = std::string(5000, 'x');
    for (const char* json :
         {R"({"a":[1,2.5,"\u00e9"],"b":{"c":null}})", "[]", "\"short\"", R"({"k":true})"}) {
        auto tree = Json::Parse(json);
        ASSERT_TRUE(tree) << json;
        EXPECT_TRUE(Json::Write(*tree, text));
        EXPECT_EQ(text, Json::Write(*tree));
    }
}

TEST(Json, ASizeHintChangesNothingButTheRoomMadeAhead) {
    for (const char* json : {R"({"b":1,"a":{"c":2},"b":3})", R"([{"a":1}])", "7", "{}"}) {
        for (size_t hint : {size_t(0), size_t(1), size_t(100), size_t(1) << 40}) {
            auto tree = Json::Parse(json, hint);
            ASSERT_TRUE(tree) << json;
            EXPECT_EQ(*tree, *Json::Parse(json)) << json << " " << hint;
            EXPECT_EQ(Json::Write(*tree), Json::Write(*Json::Parse(json))) << json << " " << hint;
        }
    }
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
    std::string kept = "earlier";
    EXPECT_FALSE(Json::Write(deep, kept));
    EXPECT_EQ(kept, "");
    JsonTree shallow = *Json::Parse(Nested(Json::MaxDepth));
    EXPECT_EQ(Json::Write(shallow), Nested(Json::MaxDepth));
}

// The map behind every JSON object, driven against a plain list of members: a fault in its name index
// shows as a member lost, found at the wrong place or found twice, so every step compares the whole map.
TEST(OrderedMap, KeepsFirstInsertionOrderAndFindsEveryMemberThroughGrowthReplacementAndErasure) {
    using Map = game::OrderedMap<std::string, JsonTree>;
    // Grown member by member, and with a table made ahead for more members than come.
    for (size_t reserved : {0, 20, 1000}) {
        Map map;
        map.reserve(reserved);
        std::vector<std::pair<std::string, int64_t>> model;
        auto modelFind = [&](const std::string& _k) {
            return std::find_if(model.begin(), model.end(), [&](const auto& _m) { return _m.first == _k; });
        };
        std::mt19937 random(7);
        // Few enough names that inserts hit existing members often; enough to cross the index's threshold
        // and grow it several times.
        auto name = [&] { return "/View/Part" + std::to_string(random() % 300); };
        for (int step = 0; step < 4000; ++step) {
            const std::string k = name();
            const int64_t v = step;
            switch (random() % 6) {
            case 0:
            case 1: // set: a new name goes last, a known one keeps its place
                map[k] = v;
                if (auto it = modelFind(k); it != model.end())
                    it->second = v;
                else
                    model.emplace_back(k, v);
                break;
            case 2: { // emplace: a known name is left as it is
                auto [it, fresh] = map.emplace(k, v);
                EXPECT_EQ(fresh, modelFind(k) == model.end()) << k;
                if (fresh) model.emplace_back(k, v);
                EXPECT_EQ(it->first, k);
                break;
            }
            case 3: // erase by name, rarely enough that the map still grows
                if (random() % 4 == 0) {
                    EXPECT_EQ(map.erase(k), modelFind(k) != model.end() ? 1u : 0u) << k;
                    if (auto it = modelFind(k); it != model.end()) model.erase(it);
                }
                break;
            case 4: // erase by position
                if (!model.empty() && random() % 4 == 0) {
                    const size_t at = random() % model.size();
                    auto next = map.erase(map.begin() + long(at));
                    model.erase(model.begin() + long(at));
                    EXPECT_EQ(next - map.begin(), long(at));
                }
                break;
            default: // look up
                EXPECT_EQ(map.count(k), modelFind(k) != model.end() ? 1u : 0u) << k;
                break;
            }
            ASSERT_EQ(map.size(), model.size()) << "step " << step << ", reserved " << reserved;
            for (size_t i = 0; i < model.size(); ++i) {
                ASSERT_EQ(map.begin()[long(i)].first, model[i].first) << "step " << step;
                ASSERT_EQ(map.begin()[long(i)].second, model[i].second) << "step " << step;
                auto found = map.find(std::string_view(model[i].first));
                ASSERT_EQ(found - map.begin(), long(i)) << model[i].first << " step " << step;
            }
        }
        EXPECT_GT(model.size(), 100u);

        // A copy finds its own members, not the original's, and each changes alone.
        Map copy;
        copy = map;
        copy["/new"] = 1;
        copy[model.front().first] = "changed";
        EXPECT_EQ(map.count("/new"), 0u);
        EXPECT_EQ(map.find(model.front().first)->second, model.front().second);
        EXPECT_EQ(copy.find("/new") - copy.begin(), long(copy.size()) - 1);
        copy.clear();
        EXPECT_EQ(copy.find("/new"), copy.end());
    }
}

// A lookup tries the member after the one found last first: whatever order names come in, and whatever
// happened to the map since, each is found where it is, and an absent one is not found.
TEST(OrderedMap, FindsEachMemberWhereItIsInEveryOrderOfLookups) {
    using Map = game::OrderedMap<std::string, int>;
    Map map;
    for (int i = 0; i < 50; ++i)
        map["/V/P" + std::to_string(i)] = i;
    auto expectAll = [&](const std::vector<int>& _order, const std::string& _why) {
        for (int i : _order) {
            const std::string name = "/V/P" + std::to_string(i);
            auto it = map.find(name);
            if (i >= 50 || map.count(name) == 0) {
                EXPECT_EQ(it, map.end()) << name << " " << _why;
            } else {
                ASSERT_NE(it, map.end()) << name << " " << _why;
                EXPECT_EQ(it->first, name) << _why;
            }
        }
    };
    std::vector<int> inOrder(50), reversed(50);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    std::iota(reversed.rbegin(), reversed.rend(), 0);
    expectAll(inOrder, "in order");
    expectAll(reversed, "reversed");
    expectAll({3, 3, 3, 4, 60, 5, 61, 5}, "repeated and absent names");
    // The member that would be tried next is erased, then the one after it takes its place.
    map.find("/V/P9");
    map.erase("/V/P10");
    expectAll({10, 11, 12}, "after erasing the next member");
    EXPECT_EQ(map.find("/V/P11") - map.begin(), 10);
    // A copy and a swapped map guess afresh.
    Map copy = map;
    copy.erase(copy.begin());
    expectAll(inOrder, "after copying");
    EXPECT_EQ(copy.find("/V/P1") - copy.begin(), 0);
    Map other;
    other.swap(copy);
    EXPECT_EQ(other.find("/V/P2") - other.begin(), 1);
    EXPECT_EQ(copy.find("/V/P2"), copy.end());
    // Several readers at once, each in its own order.
    std::vector<std::thread> readers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round)
                for (int i = 0; i < 50; ++i) {
                    const int k = t % 2 ? 49 - i : i;
                    const std::string name = "/V/P" + std::to_string(k);
                    auto it = std::as_const(map).find(name);
                    if (k == 10 ? it != map.cend() : it == map.cend() || it->second != k) ++wrong;
                }
        });
    for (auto& r : readers)
        r.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Members set all at once end as they would set one by one: a name given twice (within the range, or
// already in the map) keeps its first place and its last value, and every member's place is reported.
TEST(OrderedMap, MembersSetAllAtOnceEndAsSetOneByOne) {
    using Map = game::OrderedMap<std::string, int>;
    using Members = std::vector<std::pair<std::string, int>>;
    auto names = [](int _n, int _every) {
        Members m;
        for (int i = 0; i < _n; ++i)
            m.emplace_back("/V/P" + std::to_string(_every ? i % _every : i), i);
        return m;
    };
    const std::vector<std::pair<Members, Members>> cases = {
        {{}, names(5, 0)},            // small, no table
        {{}, names(5, 3)},            // small, twins
        {{}, names(300, 0)},          // with a table
        {{}, names(300, 120)},        // twins far apart
        {names(20, 0), names(40, 0)}, // onto members already there
        {{{"/a", 1}}, {{"/b", 2}, {"/a", 3}, {"/b", 4}}},
    };
    for (const auto& [start, added] : cases) {
        Map expected, map;
        for (const auto& [k, v] : start) {
            expected[k] = v;
            map[k] = v;
        }
        for (const auto& [k, v] : added)
            expected[k] = v;
        Members moved = added;
        std::vector<size_t> places;
        map.assign_each(moved.begin(), moved.end(), &places);
        ASSERT_EQ(map.size(), expected.size());
        EXPECT_TRUE(std::equal(map.begin(), map.end(), expected.begin()));
        ASSERT_EQ(places.size(), added.size());
        for (size_t i = 0; i < added.size(); ++i) {
            EXPECT_EQ(map.begin()[long(places[i])].first, added[i].first);
            EXPECT_EQ(map.find(added[i].first) - map.begin(), long(places[i]));
        }
        EXPECT_EQ(map.find("/absent"), map.end());
    }
}

TEST(Json, ObjectsCompareInMemberOrderAndLargeRecordsKeepTheirText) {
    EXPECT_EQ(*Json::Parse(R"({"a":1,"b":2})"), *Json::Parse(R"({"a":1,"b":2})"));
    EXPECT_NE(*Json::Parse(R"({"a":1,"b":2})"), *Json::Parse(R"({"b":2,"a":1})"));
    // Ordered member by member, names before values; a shorter record before the one it begins.
    using Map = game::OrderedMap<std::string, double>;
    const struct {
        Map a, b;
        std::partial_ordering order;
    } orders[] = {
        {{{"a", 1}}, {{"a", 2}}, std::partial_ordering::less},
        {{{"a", 1}}, {{"a", 1}, {"b", 0}}, std::partial_ordering::less},
        {{{"b", 0}}, {{"a", 5}}, std::partial_ordering::greater},
        {{{"a", 1}, {"b", 2}}, {{"a", 1}, {"b", 2}}, std::partial_ordering::equivalent},
        {{{"a", 1}, {"b", 2}}, {{"a", 1}, {"b", 1}}, std::partial_ordering::greater},
        {{{"a", NAN}, {"b", 2}}, {{"a", NAN}, {"b", 1}}, std::partial_ordering::unordered},
        {{}, {}, std::partial_ordering::equivalent},
    };
    for (auto& o : orders)
        EXPECT_EQ(o.a <=> o.b, o.order);
    EXPECT_LT(*Json::Parse(R"({"a":1})"), *Json::Parse(R"({"a":1,"b":0})"));

    // A record far past the index's threshold, with a name given twice late in it and names that differ
    // only in their last character, written back as it was read.
    std::string text = "{";
    for (int i = 0; i < 2000; ++i)
        text += "\"/V/P" + std::to_string(i) + "/P" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    std::string expected = text;
    text += "\"/V/P7/P7\":{\"count\":3,\"selected\":true}}";
    expected.replace(expected.find("\"/V/P7/P7\":7"), 12, "\"/V/P7/P7\":{\"count\":3,\"selected\":true}");
    expected.back() = '}';
    auto tree = Json::Parse(text);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->size(), 2000u);
    EXPECT_EQ(Json::Write(*tree), expected);
    EXPECT_EQ((*tree)["/V/P1999/P1999"], 1999);
    EXPECT_EQ(tree->find("/V/P7/P7").value()["count"], 3);
    EXPECT_FALSE(tree->contains("/V/P2000/P2000"));
}
