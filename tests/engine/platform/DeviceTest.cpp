/*
 * Checks the static functions of Device: the mapping from a locale to a language name, the check
 * and opening of links, and the shake that stands in for vibration. OpenUrl first puts a link
 * through the check, then hands it to the link opener if one is set, or else to the opener
 * program. The opener, the link opener, the shake and the console switch belong to the process,
 * not to a test. A test that changes one of the first two or the console switch therefore puts it
 * back before it ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"

using engine::platform::Device;
namespace fs = std::filesystem;

TEST(Device, SystemLanguageNames) {
    // The cases cover a codeset after a dot, a modifier after @, a bare language, and zh, where
    // the region decides between two names.
    const std::pair<const char*, const char*> cases[] = {{"ja_JP.UTF-8", "Japanese"},
                                                         {"en_US.UTF-8", "English"},
                                                         {"en", "English"},
                                                         {"zh_CN.UTF-8", "ChineseSimplified"},
                                                         {"zh_TW.UTF-8", "ChineseTraditional"},
                                                         {"de_DE@euro", "German"},
                                                         {"C", "Unknown"},
                                                         {"POSIX", "Unknown"},
                                                         {"", "Unknown"}};
    for (auto [locale, name] : cases)
        EXPECT_EQ(Device::LanguageOfLocale(locale), name) << locale;
    // The values depend on the machine, so no more than their presence can be checked.
    EXPECT_FALSE(Device::OperatingSystem().empty());
    EXPECT_FALSE(Device::Model().empty());
}

TEST(Device, OnlyWebAndMailLinksAreOpened) {
    // The scheme is compared without regard to case. A space or line break refuses even an https
    // link, and "--help" is a text the opener program could take for an option.
    const std::pair<const char*, bool> cases[] = {{"https://example.com/policy", true},
                                                  {"HTTP://example.com", true},
                                                  {"mailto:support@example.com?subject=&body=%0A%0A", true},
                                                  {"file:///etc/passwd", false},
                                                  {"javascript:alert(1)", false},
                                                  {"--help", false},
                                                  {"/usr/bin/xterm", false},
                                                  {"https://example.com/ x", false},
                                                  {"https://example.com/\nx", false},
                                                  {"", false}};
    for (auto [url, ok] : cases)
        EXPECT_EQ(Device::IsOpenableUrl(url), ok) << url;
}

TEST(Device, OpenerGetsTheLinkAsOneArgumentWithoutAShell) {
    fs::path dir = fs::temp_directory_path() / ("opener-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path script = dir / "opener", out = dir / "args";
    {
        // The stream has to be closed before the script is run: Linux won't execute a file that is
        // still open for writing.
        std::ofstream s(script);
        // The script writes the number of its arguments and the first one to a side file, then
        // renames it. The loop below waits for the final name, so it can't read a half-written
        // file.
        s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << ".tmp' && mv '" << out.string()
          << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    Device::SetOpener(script.string());
    // Characters a shell would act on arrive as they are.
    const std::string url = "https://example.com/?q=$(touch%20x);a&b|c`d`";
    ASSERT_TRUE(Device::OpenUrl(url));
    // OpenUrl may return before the script has finished; this waits at most 200 times 10 ms, about
    // 2 s.
    for (int i = 0; i < 200 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1|" + url);

    engine::Log::SetConsole(false);
    EXPECT_FALSE(Device::OpenUrl("file:///etc/passwd"));
    // A path inside the test's own folder that was never created, so there is no program to start.
    Device::SetOpener((dir / "missing").string());
    EXPECT_FALSE(Device::OpenUrl("https://example.com"));
    engine::Log::SetConsole(true);
    Device::SetOpener("xdg-open");
    fs::remove_all(dir);
}

// The browser opens links itself: the platform's opener gets each link that passes the check, and
// nothing else; taking it away gives the opener program back.
TEST(Device, APlatformsLinkOpenerTakesTheCheckedLinksInsteadOfTheProgram) {
    std::vector<std::string> opened;
    // The lambda holds a reference to a local vector, so it must be taken out again before the
    // test returns. Its result becomes that of OpenUrl, which the link with "fail" in it shows.
    Device::SetLinkOpener([&](const std::string& _url) {
        opened.push_back(_url);
        return _url.find("fail") == std::string::npos;
    });
    // With no such program, a true from OpenUrl can come from the link opener alone.
    Device::SetOpener("/nonexistent/opener");
    engine::Log::SetConsole(false);
    EXPECT_TRUE(Device::OpenUrl("https://example.com/a"));
    EXPECT_FALSE(Device::OpenUrl("mailto:fail@example.com"));
    EXPECT_FALSE(Device::OpenUrl("javascript:alert(1)"));
    Device::SetLinkOpener(nullptr);
    EXPECT_FALSE(Device::OpenUrl("https://example.com/b")); // the program again, which is missing
    engine::Log::SetConsole(true);
    Device::SetOpener("xdg-open");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/a", "mailto:fail@example.com"}));
}

TEST(Device, VibrationIsAShortShakeThatDiesAway) {
    EXPECT_EQ(Device::ShakeOffset(), engine::Vec2(0, 0));
    Device::Vibrate();
    float moved = 0;
    // Six frames are 0.1 s. The largest offset is kept, since a shake may pass near zero in a
    // single frame.
    for (int i = 0; i < 6; ++i) {
        Device::Advance(1.0 / 60);
        moved = std::max(moved, std::abs(Device::ShakeOffset().x) + std::abs(Device::ShakeOffset().y));
    }
    EXPECT_GT(moved, 2.f);
    // With the six before, 19 frames or about 0.317 s have passed, just beyond the 0.3 s.
    for (int i = 0; i < 13; ++i)
        Device::Advance(1.0 / 60);
    EXPECT_EQ(Device::ShakeOffset(), engine::Vec2(0, 0)) << "gone after 0.3 s";
}
