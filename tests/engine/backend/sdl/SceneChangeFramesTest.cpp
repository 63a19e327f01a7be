// The game's scene changes as a player sees them: screens taken every 0.1 s, headless, around each.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlLibraries.h"
#include "support/RunGame.h"

namespace {

namespace fs = std::filesystem;

// One screenshot's colour channels, row after row from the top; empty when it could not be read.
struct Frame {
    double at = 0;
    int width = 0;
    std::vector<uint8_t> rgb;
    bool Black() const {
        if (rgb.empty()) return false;
        for (const uint8_t *p = rgb.data(), *end = p + rgb.size(); p != end; ++p)
            if (*p) return false;
        return true;
    }
    double Sum() const {
        double s = 0;
        for (const uint8_t *p = rgb.data(), *end = p + rgb.size(); p != end; ++p)
            s += *p;
        return s;
    }
    double Mean() const { return rgb.empty() ? 0 : Sum() / double(rgb.size()); }
};

Frame Read(const std::string& _path, double _at) {
    Frame f;
    f.at = _at;
    const auto* image = engine::sdl::ImageLib();
    if (!image) return f;
    SDL_Surface* read = image->Load(_path.c_str());
    if (!read) return f;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(read);
    if (!rgba) return f;
    SDL_LockSurface(rgba);
    f.width = rgba->w;
    // Plain pointers: hundreds of frames are read, and a debug build does not inline vector calls.
    f.rgb.resize(size_t(rgba->w) * size_t(rgba->h) * 3);
    uint8_t* out = f.rgb.data();
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + ptrdiff_t(y) * rgba->pitch;
        for (const uint8_t* p = row; p != row + 4 * rgba->w; p += 4) {
            *out++ = p[0];
            *out++ = p[1];
            *out++ = p[2];
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return f;
}

// The share of channels in which _b is _a scaled by one factor, as a uniform fade over a scene that does
// not change gives (within the rounding of 8-bit channels). The top eighth is left out: the advertising
// banner stands there, drawn above the fade and shown on its own time.
double Proportional(const Frame& _a, const Frame& _b) {
    if (_a.rgb.size() != _b.rgb.size() || _a.rgb.empty()) return 0;
    const size_t from = size_t(_a.width) * 3 * (_a.rgb.size() / (size_t(_a.width) * 3) / 8);
    const uint8_t *a = _a.rgb.data(), *b = _b.rgb.data();
    const size_t n = _a.rgb.size();
    double sa = 0, sb = 0;
    for (size_t i = from; i < n; ++i) {
        sa += a[i];
        sb += b[i];
    }
    if (sa <= 0) return 0;
    const double k = sb / sa;
    size_t near = 0;
    for (size_t i = from; i < n; ++i)
        if (std::abs(double(b[i]) - k * double(a[i])) <= 4 + k) ++near;
    return double(near) / double(n - from);
}

std::string Seconds(int _tenths) {
    char b[16];
    std::snprintf(b, sizeof b, "%.1f", _tenths / 10.0);
    return b;
}

// The input steps' times of a walkthrough script, and the time of its last step.
std::vector<double> InputTimes(const std::string& _script, double& _last) {
    std::ifstream in(_script);
    const std::regex step(R"(^- \{at: ([0-9.]+), (tap|key|text):)"), any(R"(^- \{at: ([0-9.]+),)");
    std::vector<double> times;
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, step)) times.push_back(std::stod(m[1]));
        if (std::regex_search(line, m, any)) _last = std::max(_last, std::stod(m[1]));
    }
    return times;
}

// The walkthrough's whole path as the player sees it, around every change of scene: each pause of 4 s or
// more between the player's inputs is one (title to opening, opening to home, home to the chapter, ...,
// the chapter's end, whose last talk fades the screen out, to the interlude), and so is the end of the
// second run (the interlude to home, where the chapter is now cleared). In each, the old scene fades to
// black, the screen stays black while the next is built, and the next fades in as it is from its first
// visible frame. No frame shows the old scene, dimmed, before or under the new one.
TEST(SceneChangeFrames, NoFrameShowsTheOldSceneDimmedUnderTheNew) {
    struct Change {
        std::string what;
        int run;
        int from, to; // tenths of a second of the run
    };
    std::vector<Change> changes;
    const char* scripts[] = {"first-run.yaml", "second-run.yaml"};
    for (int r = 0; r < 2; ++r) {
        double last = 0;
        auto times = InputTimes(ESCAPE_TEST_FIXTURES "/walkthrough/" + std::string(scripts[r]), last);
        ASSERT_FALSE(times.empty()) << scripts[r];
        for (size_t i = 0; i + 1 < times.size(); ++i)
            if (times[i + 1] - times[i] >= 4)
                changes.push_back(
                    {std::string(scripts[r]) + " after " + Seconds(int(std::lround(times[i] * 10))) + " s", r,
                     int(std::lround(times[i] * 10)) + 1, int(std::lround(times[i + 1] * 10)) - 1});
        if (r == 1)
            changes.push_back({"the end of the second run", r, int(std::lround(times.back() * 10)) + 1,
                               int(std::lround(last * 10))});
    }
    ASSERT_GE(changes.size(), 3u);
    fs::path dir = fs::temp_directory_path() / ("escape-fades-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto shot = [&](int _run, int _t) {
        return (dir / (std::to_string(_run) + "-" + std::to_string(_t) + ".png")).string();
    };
    for (int r = 0; r < 2; ++r) {
        std::string args = "--headless --device 480x270 --data-dir " + (dir / "data").string() +
                           " --script " ESCAPE_TEST_FIXTURES "/walkthrough/" + scripts[r] +
                           (r == 0 ? " --offline" : "");
        for (auto& c : changes)
            for (int t = c.from; t <= c.to && c.run == r; ++t)
                args += " --screenshot " + Seconds(t) + ":" + shot(r, t);
        auto run = test::RunGame(args);
        ASSERT_EQ(run.code, 0) << run.out;
    }

    for (auto& c : changes) {
        std::vector<Frame> frames;
        for (int t = c.from; t <= c.to; ++t) {
            frames.push_back(Read(shot(c.run, t), t / 10.0));
            ASSERT_FALSE(frames.back().rgb.empty()) << c.what << ": no screenshot at " << Seconds(t);
        }
        auto black = [](const Frame& _f) { return _f.Black(); };
        auto first = std::find_if(frames.begin(), frames.end(), black);
        ASSERT_NE(first, frames.end())
            << c.what << ": no frame is black, the old scene shows through the fade";
        auto last = std::find_if(frames.rbegin(), frames.rend(), black).base() - 1;
        for (auto f = first; f <= last; ++f)
            EXPECT_TRUE(f->Black()) << c.what << ": at " << f->at
                                    << " s, between the fade-out and the fade-in, "
                                    << "something shows (mean " << f->Mean() << ")";
        // The next scene's first frames: each the one before it, brighter, and nothing else.
        auto in = last + 1;
        ASSERT_GE(frames.end() - in, 5) << c.what << ": the next scene does not fade in within the frames";
        EXPECT_GT(in->Mean(), 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_GT(Proportional(in[i], in[i + 1]), 0.995)
                << c.what << ": from " << in[i].at << " s to " << in[i + 1].at
                << " s the picture under the fade changed";
    }
    fs::remove_all(dir);
}

} // namespace
