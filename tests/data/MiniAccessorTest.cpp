/*
 * Checks typed access to JSON trees: casting single values, reading and writing by key or path,
 * turning records into maps and back, and the parser and writer underneath. Text is parsed into a
 * tree and handed to the accessor; then both the result and the lines gathered by a LogCapture are
 * compared. Sample is the record shared by the record tests. Log counts go through Lines, so the
 * same expectations hold in builds where the log is silent.
 */
#include <gtest/gtest.h>

#include "data/Json.h"
#include "data/MiniAccessor.h"
#include "engine/platform/TempDir.h"

using game::Json;
using game::JsonTree;
using game::MiniAccessor;
using game::Vector3Int;
using Path = MiniAccessor::Path;

namespace {

// The facade writes only in development builds; release builds check the values alone.
size_t Lines(const test::LogCapture& _log, std::string_view _part, size_t _expected) {
    // With the log off, the expected count itself comes back, so the comparison at the call passes
    // without looking at the log.
    return game::Debug::IsEnable() ? _log.Count(_part) : _expected;
}

JsonTree Parse(std::string_view _text) {
    // The optional's value() throws when the text does not parse, so pass only well-formed JSON
    // here.
    return Json::Parse(_text).value();
}

enum class Mood { Calm, Angry };

// Every field starts with a value other than zero or empty, so a test can tell a field that was
// left alone from one that was reset.
struct Sample {
    int32_t a = 3;
    float b = 0.5f;
    bool c = true;
    std::string d = "text";
    std::vector<int32_t> e{1, 2};
    Vector3Int v{1, 2, 3};
    uint16_t u = 7;
    Mood mood = Mood::Angry;

    // Hands each field's name and a reference to the visitor, so one list serves both writing and
    // reading. The order of the calls is the order of the keys in the written map.
    template <class V> void Fields(V& _v) {
        _v("a", a);
        _v("b", b);
        _v("c", c);
        _v("d", d);
        _v("e", e);
        _v("v", v);
        _v("u", u);
        _v("mood", mood);
    }
};

} // namespace

TEST(MiniAccessor, DataCastConvertsByTheRulesAndLogsWhatItCannot) {
    struct Case {
        const char* json;
        JsonTree expected; // what DataCast of that target gives
        // Picks the DataCast call below and is also the type name expected in the error line.
        std::string target;
        bool error;
    };
    // A fraction rounds to the nearest whole number and a half goes to the even neighbour: 2.5
    // gives 2, 3.5 gives 4, -2.5 gives -2. Text may carry blanks and a plus sign, but the text
    // "1.5" is no int32, though the number 2.5 is accepted. A number out of range gives 0 and is
    // not clamped: 40000 for int16, -1 for uint16. Null is an error for int32, yet an empty string
    // without an error for string.
    const std::vector<Case> cases = {
        {"7", 7, "int32", false},
        {"\"12\"", 12, "int32", false},
        {"\" +5 \"", 5, "int32", false},
        {"\"abc\"", 0, "int32", true},
        {"2.5", 2, "int32", false},
        {"3.5", 4, "int32", false},
        {"-2.5", -2, "int32", false},
        {"2.51", 3, "int32", false},
        {"4294967296", 0, "int32", true},
        {"true", 1, "int32", false},
        {"null", 0, "int32", true},
        {"[1]", 0, "int32", true},
        {"\"1.5\"", 0, "int32", true},
        {"65535", 65535, "uint16", false},
        {"-1", 0, "uint16", true},
        {"40000", 0, "int16", true},
        {"9007199254740993", 9007199254740993LL, "int64", false},
        {"1", true, "bool", false},
        {"0", false, "bool", false},
        {"[]", false, "bool", true},
        {"\" TRUE \"", true, "bool", false},
        {"\"yes\"", false, "bool", true},
        {"0.0", false, "bool", false},
        {"5", "5", "string", false},
        {"0.5", "0.5", "string", false},
        {"true", "True", "string", false},
        {"null", "", "string", false},
        {"{}", "", "string", true},
        {"\"1.5\"", 1.5, "double", false},
        {"3", 3.0, "double", false},
        {"\"x\"", 0.0, "double", true},
        {"false", 0.0, "double", false},
        {"\" 2.5e-3 \"", 0.0025, "double", false},
        {"\"+0.25\"", 0.25, "double", false},
        {"\"nan\"", 0.0, "double", true},
        {"\"inf\"", 0.0, "double", true},
        {"\"-Infinity\"", 0.0, "double", true},
        {"\"1e400\"", 0.0, "double", true},
        {"1e21", "1e+21", "string", false},
        {"0.1", "0.1", "string", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.json) + " as " + c.target);
        test::LogCapture log;
        JsonTree obj = Parse(c.json);
        // Stays null if a case names a target that no line below handles; no case expects null, so
        // a misspelt target fails.
        JsonTree got;
        if (c.target == "int32") got = MiniAccessor::DataCast<int32_t>(obj);
        if (c.target == "int16") got = MiniAccessor::DataCast<int16_t>(obj);
        if (c.target == "uint16") got = MiniAccessor::DataCast<uint16_t>(obj);
        // The case 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through
        // double would change the value.
        if (c.target == "int64") got = MiniAccessor::DataCast<int64_t>(obj);
        if (c.target == "bool") got = MiniAccessor::DataCast<bool>(obj);
        if (c.target == "string") got = MiniAccessor::DataCast<std::string>(obj);
        if (c.target == "double") got = MiniAccessor::DataCast<double>(obj);
        EXPECT_EQ(got, c.expected);
        size_t errors = c.error ? 1 : 0;
        EXPECT_EQ(Lines(log, "error: DataCast Error obj[", errors), errors);
        if (c.error && game::Debug::IsEnable()) {
            EXPECT_TRUE(log.Has("type[" + c.target + "]")) << log.lines.front();
        }
    }
    test::LogCapture log;
    // A default given by the caller replaces the zero of a failed cast, but the failure is still
    // logged.
    EXPECT_EQ(MiniAccessor::DataCast<int32_t>(Parse("\"abc\""), 42), 42);
    EXPECT_EQ(Lines(log, "DataCast Error obj[abc] type[int32]", 1), 1u);
    EXPECT_EQ(MiniAccessor::DataCast<JsonTree>(Parse("[1,{\"a\":2}]")), Parse("[1,{\"a\":2}]"));
}

TEST(MiniAccessor, ReadsByKeyAndPathWithDefaultsOnlyForWhatIsMissing) {
    const JsonTree dic =
        Parse(R"({"n":7,"s":"abc","deep":{"mid":{"leaf":5}},"num":{"x":1},"list":[1,"x",3]})");
    test::LogCapture log;
    EXPECT_EQ(MiniAccessor::GetValue<int>(dic, "n", 9), 7);
    EXPECT_EQ(MiniAccessor::GetValue<int>(dic, "missing", 9), 9);
    EXPECT_EQ(MiniAccessor::GetValue<int>(dic, "s", 9), 0); // present but not a number: zero, not the default
    EXPECT_EQ(MiniAccessor::GetValue<int>(dic, Path{"deep", "mid", "leaf"}, 9), 5);
    // The default also answers for a path that breaks off halfway and, below, for a root that is
    // null or a list.
    EXPECT_EQ(MiniAccessor::GetValue<int>(dic, Path{"deep", "gone", "leaf"}, 9), 9);
    EXPECT_EQ(MiniAccessor::GetValue<int>(JsonTree(), "n", 9), 9);
    EXPECT_EQ(MiniAccessor::GetValue<int>(Parse("[1]"), "n", 9), 9);

    EXPECT_TRUE(MiniAccessor::IsExist(dic, "n"));
    EXPECT_FALSE(MiniAccessor::IsExist(JsonTree(), "n"));
    EXPECT_TRUE(MiniAccessor::IsExist(dic, Path{"deep", "mid"}));
    EXPECT_FALSE(MiniAccessor::IsExist(dic, Path{"n", "x"})); // a number is no map to walk into
    // An empty path names nothing, so it does not exist even under a valid root.
    EXPECT_FALSE(MiniAccessor::IsExist(dic, Path{}));

    // An element that does not convert becomes zero and keeps its place, so length and indexes
    // stay as they were. A value that is no list, or is absent, gives nullopt instead.
    EXPECT_EQ(MiniAccessor::GetValueArray<int>(dic, "list"), (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(MiniAccessor::GetValueArray<int64_t>(dic, "n"), std::nullopt);
    EXPECT_EQ(MiniAccessor::GetValueArray<int>(dic, "gone"), std::nullopt);
    EXPECT_EQ(MiniAccessor::GetValueArray<std::string>(dic, Path{"list"}),
              (std::vector<std::string>{"1", "x", "3"}));
    EXPECT_EQ(Lines(log, "DataCast Error obj[", 2), 2u); // "abc" and "x"
}

TEST(MiniAccessor, WritesMakeMissingMapsButNeverReplaceAValueOnTheWay) {
    JsonTree dic = JsonTree::object();
    MiniAccessor::SetValue(dic, "n", 5);
    MiniAccessor::SetValue(dic, Path{"a", "b", "c"}, std::string("deep"));
    MiniAccessor::SetValue(dic, Path{"n", "x"}, 1); // n holds a number: nothing changes
    // An empty path has no last key to write under, so the call does nothing.
    MiniAccessor::SetValue(dic, Path{}, 1);
    MiniAccessor::SetValue(dic, "list", std::vector<int>{1, 2});
    MiniAccessor::SetValue(dic, "n", 6); // replaced in place, order kept
    // Keys stand in the order of their first insertion: n leads although its last write came at
    // the end. The blocked path and the empty path left no trace.
    EXPECT_EQ(Json::Write(dic), R"({"n":6,"a":{"b":{"c":"deep"}},"list":[1,2]})");

    // A null root is not turned into a map. A caller has to start from JsonTree::object(), or the
    // write is dropped.
    JsonTree none;
    MiniAccessor::SetValue(none, "n", 5);
    MiniAccessor::SetValue(none, Path{"a"}, 5);
    EXPECT_TRUE(none.is_null());

    // A record is not stored under an empty key, so the size stays at the three keys n, a and
    // list.
    MiniAccessor::SetClass(dic, "", Sample{});
    EXPECT_EQ(dic.size(), 3u);
    EXPECT_EQ(MiniAccessor::ArrayToData(std::vector<float>{0.5f, 2.0f}), Parse("[0.5, 2.0]"));
}

TEST(MiniAccessor, RecordsBecomeMapsInFieldOrderAndComeBackThroughJsonText) {
    Sample s;
    // These four values differ from the initial ones, so a field that is never read back cannot
    // pass by its default.
    s.a = -40000;
    s.b = 2.0f;
    s.e = {4, 5, 6};
    s.v = {7, -8, 9};
    JsonTree map = MiniAccessor::ClassToDictionary(s);
    // The float keeps its ".0" in the text, which lets a reader tell it from a whole number; v
    // becomes a plain list of three.
    EXPECT_EQ(Json::Write(map), R"({"a":-40000,"b":2.0,"c":true,"d":"text","e":[4,5,6],"v":[7,-8,9],"u":7})");
    EXPECT_TRUE(map["a"].is_number_integer());
    EXPECT_TRUE(map["b"].is_number_float());

    test::LogCapture log;
    auto back = MiniAccessor::DictionaryToClass<Sample>(Parse(Json::Write(map)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->a, -40000);
    EXPECT_EQ(back->b, 2.0f);
    EXPECT_EQ(back->e, s.e);
    EXPECT_EQ(back->v, s.v);
    // The enumeration is not a supported kind: passed over when written, reported when read back.
    EXPECT_EQ(Lines(log, "info: not exist key[mood]", 1), 1u);
    auto withMood = MiniAccessor::DictionaryToClass<Sample>(Parse(R"({"mood":0})"));
    ASSERT_TRUE(withMood);
    // A key that cannot be read into its field does not reject the record; the field keeps its
    // initial value.
    EXPECT_EQ(withMood->mood, Mood::Angry);
    EXPECT_EQ(Lines(log, "warning: not found field[mood] type[", 1), 1u);

    // A whole number written by another writer (2, not 2.0) still fills a float field.
    auto fromInteger = MiniAccessor::DictionaryToClass<Sample>(Parse(R"({"b":2,"c":null,"a":null})"));
    ASSERT_TRUE(fromInteger);
    EXPECT_EQ(fromInteger->b, 2.0f);
    // An explicit null resets a field to zero: c goes from true to false and a from 3 to 0.
    EXPECT_FALSE(fromInteger->c);
    EXPECT_EQ(fromInteger->a, 0);
    EXPECT_EQ(fromInteger->d, "text");                      // missing: keeps its initial value
    EXPECT_EQ(Lines(log, "info: not exist key[d]", 2), 2u); // here and in the record with a mood

    // The empty key means that the tree itself is the record. Text in place of the list empties e,
    // which started as {1, 2}, and the record is still given.
    auto empty = MiniAccessor::GetClass<Sample>(Parse(R"({"e":"not a list"})"), "");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->e.empty());
}

TEST(MiniAccessor, ValuesThatFitNoFieldGiveNoRecord) {
    test::LogCapture log;
    // One bad field costs the whole record: text that is no number, two components for v, a
    // negative for an unsigned field, a list for a string, a number past 32 bits. DataCast gives
    // zero in such cases; filling a record does not. A root that is no map is refused as well.
    const std::vector<std::string> bad = {
        R"({"a":"abc"})",      R"({"v":[1,2]})", R"({"u":-1})", R"({"d":[1]})",
        R"({"a":4294967296})", R"([1])",         R"(5)"};
    for (const auto& text : bad)
        EXPECT_FALSE(MiniAccessor::DictionaryToClass<Sample>(Parse(text))) << text;
    EXPECT_EQ(Lines(log, "error: DictionaryToClass Error", bad.size()), bad.size());

    const JsonTree holder = Parse(R"({"one":{"a":1},"many":[{"a":1},{"a":2}],"mixed":[{"a":1},3],"n":4})");
    EXPECT_EQ(MiniAccessor::GetClass<Sample>(holder, "one")->a, 1);
    EXPECT_EQ(MiniAccessor::GetClass<Sample>(holder, Path{"one"})->a, 1);
    EXPECT_FALSE(MiniAccessor::GetClass<Sample>(holder, "n"));
    EXPECT_FALSE(MiniAccessor::GetClass<Sample>(holder, "gone"));
    EXPECT_FALSE(MiniAccessor::GetClass<Sample>(JsonTree(), ""));
    auto many = MiniAccessor::GetClassArray<Sample>(holder, "many");
    ASSERT_TRUE(many);
    EXPECT_EQ(many->size(), 2u);
    EXPECT_EQ((*many)[1].a, 2);
    // A single element that is no record discards the whole list, where GetValueArray would put a
    // zero in its place.
    EXPECT_FALSE(MiniAccessor::GetClassArray<Sample>(holder, "mixed"));
    EXPECT_FALSE(MiniAccessor::GetClassArray<Sample>(holder, Path{"n"}));

    JsonTree out = JsonTree::object();
    // The map "room" does not exist yet and is made on the way, as with SetValue.
    MiniAccessor::SetClassArray(out, Path{"room", "items"}, *many);
    EXPECT_EQ(MiniAccessor::GetClassArray<Sample>(out, Path{"room", "items"})->at(1).a, 2);
}

TEST(Json, ReadsInDocumentOrderWithSignedIntegersAndNeverThrows) {
    // z stands before a to show that keys are not sorted. The value of a is the largest signed
    // 64-bit integer; big is beyond that range and reads as 0, neither wrapped nor turned into a
    // float.
    auto tree = Json::Parse(R"({"z":1,"a":9223372036854775807,"big":18446744073709551615,"f":1.0,"m":-3})");
    ASSERT_TRUE(tree);
    EXPECT_EQ(Json::Write(*tree), R"({"z":1,"a":9223372036854775807,"big":0,"f":1.0,"m":-3})");
    // A positive number is held as signed too, so a reader need not tell two integer kinds apart.
    EXPECT_TRUE((*tree)["z"].is_number_integer() && !(*tree)["z"].is_number_unsigned());
    EXPECT_TRUE((*tree)["f"].is_number_float());
    // Empty text, an unclosed map, a missing value, a trailing comma, a cut word and text after
    // the end all give an empty optional.
    for (const char* broken : {"", "{", "{\"a\":}", "[1,]", "nul", "{\"a\":1}x"}) {
        EXPECT_FALSE(Json::Parse(broken)) << broken;
    }
    // The byte FF cannot occur in UTF-8. The writer puts the replacement character U+FFFD (EF BF
    // BD) in its place instead of failing.
    EXPECT_EQ(Json::Write(JsonTree(std::string("bad \xff byte"))), "\"bad \xEF\xBF\xBD byte\"");
}
