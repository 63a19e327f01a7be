#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/Debug.h"
#include "support/RunGame.h"

namespace {

namespace fs = std::filesystem;

// A fenced block of the docs: its info string's second word ("room", "chapter") and its text.
struct Fenced {
    std::string page;
    int line;
    std::string kind;
    std::string text;
};

std::vector<Fenced> FencedYaml(const fs::path& _page) {
    std::vector<Fenced> out;
    std::ifstream in(_page);
    std::string l;
    int n = 0;
    Fenced* open = nullptr;
    while (std::getline(in, l)) {
        ++n;
        if (open) {
            if (l.rfind("```", 0) == 0)
                open = nullptr;
            else
                open->text += l + "\n";
        } else if (l.rfind("```yaml ", 0) == 0) {
            out.push_back({_page.filename().string(), n, l.substr(8), {}});
            open = &out.back();
        } else if (l.rfind("```", 0) == 0 && l.size() > 3) {
            // Another language's block: skip to its end so its lines are not read as fences.
            while (std::getline(in, l) && l.rfind("```", 0) != 0)
                ++n;
            ++n;
        }
    }
    return out;
}

// The room file an example names on its first line ("# Rooms/MyRoom.yaml").
std::string NamedFile(const std::string& _text) {
    const std::string lead = "# Rooms/";
    if (_text.rfind(lead, 0) != 0) return {};
    auto end = _text.find_first_of(" \n", 2);
    return _text.substr(2, end - 2);
}

// Every room example in the docs, as an author would paste it: into the content (a copy), its chapter
// entry into the catalogue, its save keys written; then the whole content must check clean, the solver
// must find the room's way out with no fault, and the way it writes must play to the room's end.
TEST(DocExamples, EveryRoomInTheDocsChecksAndPlaysToItsEnd) {
    std::vector<Fenced> rooms, chapters;
    for (const auto& page : fs::directory_iterator(fs::path(ESCAPE_SOURCE_DIR) / "docs")) {
        if (page.path().extension() != ".md") continue;
        for (auto& f : FencedYaml(page.path())) {
            if (f.kind == "room") rooms.push_back(f);
            if (f.kind == "chapter") chapters.push_back(f);
        }
    }
    ASSERT_FALSE(rooms.empty()) << "no ```yaml room example in docs/";

    const fs::path dir = fs::temp_directory_path() / ("escape-docs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path content = dir / "content";
    fs::copy(ESCAPE_DEFAULT_CONTENT, content, fs::copy_options::recursive);
    {
        // The catalogue's chapter list is its file's last entry: an example's entry goes at its end.
        std::ofstream catalogue(content / "Catalogue/Chapters.yaml", std::ios::app);
        for (const auto& c : chapters) {
            std::istringstream lines(c.text);
            for (std::string l; std::getline(lines, l);)
                catalogue << "        " << l << "\n";
        }
    }
    std::vector<std::string> files;
    for (const auto& r : rooms) {
        const std::string file = NamedFile(r.text);
        ASSERT_FALSE(file.empty()) << r.page << ":" << r.line
                                   << ": a room example starts with the file it is (# Rooms/X.yaml)";
        std::ofstream(content / file) << r.text;
        files.push_back(file);
    }
    const std::string in = " --content " + content.string();
    for (const auto& file : files) {
        auto keys = test::RunGame("--save-keys " + file + in);
        EXPECT_EQ(keys.code, 0) << keys.out;
    }
    auto check = test::RunGame("--check" + in);
    EXPECT_EQ(check.code, 0) << check.out;

    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(rooms[i].page + ":" + std::to_string(rooms[i].line) + " " + files[i]);
        const fs::path way = dir / ("way" + std::to_string(i) + ".yaml");
        auto solve = test::RunGame("--solve " + files[i] + in + " --write-script " + way.string());
        EXPECT_EQ(solve.code, 0) << solve.out;
        EXPECT_NE(solve.out.find("way out:"), std::string::npos) << solve.out;
        auto play =
            test::RunGame("--headless --offline --quiz-seed 1 --room " + files[i] + in + " --data-dir " +
                          (dir / ("data" + std::to_string(i))).string() + " --script " + way.string());
        EXPECT_EQ(play.code, 0) << play.out;
        // The way's last step expects the preview's end panel; a development build also says why.
        if (game::Debug::IsEnable()) {
            EXPECT_NE(play.out.find("the preview's room ended cleared"), std::string::npos) << play.out;
        }
    }
    fs::remove_all(dir);
}

} // namespace
