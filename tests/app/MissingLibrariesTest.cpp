// The game goes on without each library it opens when first needed, saying so once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "support/OggFile.h"
#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

size_t Count(const std::string& _text, const std::string& _what) {
    size_t n = 0;
    for (size_t at = _text.find(_what); at != std::string::npos; at = _text.find(_what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(MissingLibraries, TheGameGoesOnWithoutEachWithOneLineForIt) {
    fs::path dir = fs::temp_directory_path() / ("escape-nolib-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The shipped content, with its music as Ogg long enough to be streamed, so that libvorbisfile is
    // asked for too.
    fs::copy(ESCAPE_DEFAULT_CONTENT, dir / "content", fs::copy_options::recursive);
    for (const auto& e : fs::directory_iterator(dir / "content/Sounds/BGM"))
        if (e.path().extension() == ".wav")
            testsupport::WriteOgg(fs::path(e.path()).replace_extension(".ogg"), 6.0, 8000);
    fs::path script = dir / "script.yaml";
    {
        std::ofstream s(script);
        // Two seconds to spare after the title takes taps (about 2.5 s): six games starting at once on
        // a busy machine read their content on threads slower than the game's clock runs.
        s << "- {at: 5.0, tap: /SceneTitle/Canvas/TouchScreen}\n"
             "- {at: 5.3, expect: {shown: /SystemRoot/GeneralRoot/DialogYesNo/Panel}}\n";
    }
    struct Case {
        const char* library;
        const char* line;
    } cases[] = {
        {"libcrypto", "no cipher: libcrypto can't be used"},
        {"libsqlite3", "preference store: libsqlite3 can't be used"},
        {"libvorbisfile", "no Ogg Vorbis music: libvorbisfile can't be used"},
        {"libSDL2_image", "no pictures: SDL_image can't be used"},
        {"libSDL2_ttf", "no text: SDL_ttf can't be used"},
        {"libSDL2_mixer", "no sound: SDL_mixer can't be used"},
    };
    // A window on SDL's dummy drivers: the window's own libraries are asked for, no display needed.
    // Each run plays seconds of real time, mostly waiting for its frames: the six go side by side.
    std::vector<std::future<test::GameRun>> runs;
    for (const Case& c : cases)
        runs.push_back(std::async(std::launch::async, [&dir, &script, c] {
            return test::RunGame("--window 640x360 --software --offline --seconds 5.6 --content " +
                                     (dir / "content").string() + " --data-dir " +
                                     (dir / c.library).string() + " --script " + script.string() +
                                     " < /dev/null",
                                 std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") +
                                     "ESCAPE_REFUSE_LIBRARIES=" + c.library);
        }));
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].library);
        auto r = runs[i].get();
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(Count(r.out, cases[i].line), 1u) << r.out;
        EXPECT_EQ(Count(r.out, "can't be used"), 1u) << "only the refused library is missing\n" << r.out;
    }
    fs::remove_all(dir);
}
