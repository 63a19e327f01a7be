// Content parsed ahead, while a fade runs: what is built from it is what a plain load builds, a file
// changed since is read again, and a broken one is still reported where it is broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Content.h"
#include "support/TestWorld.h"
#include "support/ThreadCount.h"

namespace fs = std::filesystem;

namespace {

class Counter : public engine::Component {
  public:
    int number = 0;
    void Fields(engine::FieldVisitor& _v) override { _v("number", number); }
};

class ContentPrefetchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("escape-prefetch-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        Write("Scenes/Room.yaml", "objects:\n  - template: Templates/Box.yaml\n    name: Box\n");
        Write("Scenes/Other.yaml", "objects:\n  - name: Other\n");
        Box(1);
        world = std::make_unique<test::TestWorld>(dir.string());
        world->content().Registry().Register<Counter>();
    }
    void TearDown() override {
        world.reset();
        fs::remove_all(dir);
    }
    void Write(const std::string& _relative, const std::string& _text) {
        fs::create_directories((dir / _relative).parent_path());
        std::ofstream(dir / _relative, std::ios::binary) << _text;
    }
    void Box(int _number) {
        Write("Templates/Box.yaml", "object:\n  name: Box\n  components: [{type: Counter, number: " +
                                        std::to_string(_number) + "}]\n  children: [{name: Lid}]\n");
    }
    int Built() {
        auto* box = world->Find("Box");
        if (!box || !box->FindChild("Lid")) return -1;
        auto* c = box->GetComponent<Counter>();
        return c ? c->number : -1;
    }
    fs::path dir;
    std::unique_ptr<test::TestWorld> world;
};

// Parsed ahead on a thread, and in slices of frames as a build without threads does: the same builds.
class ContentPrefetchModes : public ContentPrefetchTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        ContentPrefetchTest::SetUp();
        world->content().SetAhead({GetParam(), engine::kWorkSliceSeconds});
    }
};
INSTANTIATE_TEST_SUITE_P(OnThreadsAndInSlices, ContentPrefetchModes, ::testing::Bool(),
                         [](const auto& _info) { return _info.param ? "Threads" : "Slices"; });

} // namespace

TEST_P(ContentPrefetchModes, ASceneParsedAheadBuildsWhatIsOnDisk) {
    world->content().Prefetch("Scenes/Room.yaml");
    world->LoadScene("Room");
    EXPECT_EQ(Built(), 1);

    // Parsed ahead (another load waits for it), then the template is rewritten: read again.
    world->content().Prefetch("Scenes/Room.yaml");
    world->LoadScene("Other");
    Box(22);
    world->LoadScene("Room");
    EXPECT_EQ(Built(), 22);

    // A rewrite that keeps the size and the time cannot be told from the file parsed ahead, which is
    // what is built then: proof that the parse ahead is what the build used.
    world->content().Prefetch("Scenes/Room.yaml");
    world->LoadScene("Other");
    auto written = fs::last_write_time(dir / "Templates/Box.yaml");
    Box(33);
    fs::last_write_time(dir / "Templates/Box.yaml", written);
    world->LoadScene("Room");
    EXPECT_EQ(Built(), 22);
    EXPECT_TRUE(world->content().Errors().empty());
}

TEST_P(ContentPrefetchModes, ABrokenFileParsedAheadIsReportedAtItsLine) {
    Write("Templates/Box.yaml", "object:\n  name: Box\n  name: Crate\n");
    world->content().Prefetch("Scenes/Room.yaml");
    world->LoadScene("Room");
    const auto& errors = world->content().Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "Templates/Box.yaml");
    EXPECT_EQ(errors[0].line, 3);
    EXPECT_NE(errors[0].message.find("key given twice"), std::string::npos) << errors[0].message;
}

TEST_F(ContentPrefetchTest, WithoutThreadsTheFramesParseAFileEachAndTheBuildTakesWhatTheyParsed) {
    // A slice too short for any file: one file a frame, however slow the machine.
    world->content().SetAhead({false, 0.0});
    int threads = test::ThreadsOfThisProcess();
    world->content().Prefetch("Scenes/Room.yaml");
    EXPECT_TRUE(world->content().WorkingAhead()) << "nothing is parsed before a frame";
    world->Step(); // the scene file, which names the template
    EXPECT_TRUE(world->content().WorkingAhead());
    world->Step(); // the template
    EXPECT_FALSE(world->content().WorkingAhead());
    EXPECT_EQ(test::ThreadsOfThisProcess(), threads);

    // What the frames parsed is what the build uses: a rewrite it cannot tell from it is not seen.
    auto written = fs::last_write_time(dir / "Templates/Box.yaml");
    Box(4);
    fs::last_write_time(dir / "Templates/Box.yaml", written);
    world->LoadScene("Room");
    EXPECT_EQ(Built(), 1);
    EXPECT_TRUE(world->content().TakenAhead("Templates/Box.yaml"));
    EXPECT_TRUE(world->content().Errors().empty());
}
