#include <gtest/gtest.h>

#include "data/Json.h"
#include "data/StateVisitor.h"
#include "engine/platform/TempDir.h"
#include "frame/Debug.h"

using game::Json;
using game::StateValue;
using game::StateVisitor;

namespace {

// A component-like owner of a list of sections, declared the way a talk log is saved: each section's
// read talks and their times side by side, numbered by section.
struct Sections {
    struct Section {
        int32_t talks = 3;
        std::vector<int32_t> read;
        std::vector<int64_t> times;
        bool timesSaved = true;
    };
    std::vector<Section> list = std::vector<Section>(2);
    int32_t versionRead = 0;

    void State(StateVisitor& _s) {
        versionRead = _s.Version();
        _s.Records(list.size(), [&](StateVisitor& _r, size_t _i) {
            auto& section = list[_i];
            _r.Indices("log", section.read, section.talks);
            section.timesSaved = _r.Has("logtime");
            _r.Integers("logtime", section.times, 0, INT64_MAX);
        });
    }
    StateValue Written() {
        auto w = StateVisitor::Writer();
        State(w);
        return w.Result();
    }
    StateValue Read(const std::string& _json, int32_t _version = 1) {
        const StateValue saved = *Json::Parse(_json);
        auto r = StateVisitor::Reader(
            saved, [] { return std::string("Sections"); }, _version);
        State(r);
        return r.Unknown();
    }
};

TEST(StateVisitor, AListOfRecordsIsWrittenNumberedAndReadBack) {
    Sections s;
    s.list[0].read = {0, 2};
    s.list[0].times = {1700000000, 1700000100};
    EXPECT_EQ(Json::Write(s.Written()),
              R"({"log_0":[0,2],"logtime_0":[1700000000,1700000100],"log_1":[],"logtime_1":[]})");

    Sections back;
    // Records beyond the content's sections (a section removed later) are kept for the next write.
    auto unknown = back.Read(R"({"log_0":[1],"logtime_0":[5],"log_1":[2],"logtime_1":[6],"log_2":[0]})");
    EXPECT_EQ(back.list[0].read, std::vector<int32_t>{1});
    EXPECT_EQ(back.list[1].times, std::vector<int64_t>{6});
    EXPECT_EQ(Json::Write(unknown), R"({"log_2":[0]})");
    EXPECT_EQ(back.versionRead, 1);
}

TEST(StateVisitor, AMissingOrDamagedRecordMemberReadsAsItsFallbackAndSaysSo) {
    test::LogCapture log;
    Sections s;
    // Section 0 without its times, section 1 with a time that is not an integer: both read as none,
    // and the owner can tell a missing list from a saved one.
    s.Read(R"({"log_0":[0,1],"log_1":[2],"logtime_1":[3,"x"]})");
    EXPECT_EQ(s.list[0].read, (std::vector<int32_t>{0, 1}));
    EXPECT_FALSE(s.list[0].timesSaved);
    EXPECT_TRUE(s.list[0].times.empty());
    EXPECT_TRUE(s.list[1].timesSaved);
    EXPECT_TRUE(s.list[1].times.empty());
    if (game::Debug::IsEnable()) {
        EXPECT_TRUE(log.Has("saved state is damaged, default [] used. [Sections] logtime_0: missing"));
        EXPECT_TRUE(log.Has("[Sections] logtime_1: [3,\"x\"]"));
    }
}

TEST(StateVisitor, ARecordsVersionReachesTheDeclarationAndRecordsAreDescribedOnce) {
    Sections s;
    s.Read(R"({"log_0":[]})", 2);
    EXPECT_EQ(s.versionRead, 2);
    EXPECT_EQ(s.Written().size(), 4u); // the writer writes this build's shape whatever it read

    auto d = StateVisitor::Describer();
    s.State(d);
    ASSERT_EQ(d.Members().size(), 2u);
    EXPECT_EQ(d.Members()[0].name, "log_{i}");
    EXPECT_EQ(d.Members()[1].name, "logtime_{i}");
    EXPECT_TRUE(d.Members()[1].perRecord);
    EXPECT_EQ(d.Members()[1].kind, StateVisitor::Kind::Integers);
}

} // namespace
