/*
 * Checks that a log sink gets each line with its level until it is removed by its id, so the later
 * warning is absent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

using engine::Log;
using engine::LogLevel;

TEST(Log, SinksSeeEveryLineUntilRemoved) {
    Log::SetConsole(false);
    std::vector<std::string> lines;
    int id = Log::AddSink([&](LogLevel _l, std::string_view _t) {
        lines.push_back(std::string(Log::LevelName(_l)) + ":" + std::string(_t));
    });
    Log::Info("one");
    Log::Error("two");
    Log::RemoveSink(id);
    Log::Warning("three");
    EXPECT_EQ(lines, (std::vector<std::string>{"info:one", "error:two"}));
}
